/*
 * Plays the pairs game on plain data, without widgets or timers: it sizes and deals boards, judges
 * taps, scores, and turns cards and finds into JSON and back. A board comes either from deal() or,
 * for a peer's round, from readRoundCards() and takeBoard(); both reset the play state. Taps then
 * fill a selection of at most two board indexes. A mismatch locks the board until turnBack() is
 * called, so the caller owns the delay. The rotation of used characters sits outside the board and
 * carries over from one deal to the next.
 */
#include "app/custom_code/games/flip_memory/flip_game_rules.h"

#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/widgets/achievements/achievement_catalog.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

// A missing key or a value that is not a string gives an empty text, so a malformed card does not
// throw here.
QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A whole number of the card map; 0 when absent or of another kind.
int intAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    // Read wide first, so that a number beyond int becomes 0 instead of being cut to some other
    // id.
    const long long v = it->get<long long>();
    return v < INT_MIN || v > INT_MAX ? 0 : int(v);
}

ZiDataStruct ziOf(const QString& zi, const QString& pinyin) { return ZiDataStruct({.zi = zi, .pinyin = pinyin}); }

// A peer's character: its map form, or its text and pinyin when the map does not read.
ZiDataStruct readCharacter(const Json& card) {
    // An absent, empty or non-object map skips to the card's own "zi" and "pinyin" at the end.
    const auto data = card.find("ziData");
    if (data != card.end() && data->is_object() && !data->empty()) {
        ZiDataStruct zi;
        try {
            zi = ZiDataStruct::fromMap(*data);
        } catch (const std::exception&) {
            // A map that throws while being read still yields its text, so one bad card does not
            // lose the round.
            zi = ziOf(textAt(*data, "zi"), textAt(*data, "pinyin"));
        }
        // Stroke data this large is no character's: the face shows the text.
        if (zi.strokes().toUtf8().size() + zi.medians().toUtf8().size() > FlipMemory::kMostStrokeBytes) {
            zi.setStrokes(QString());
            zi.setMedians(QString());
        }
        return zi;
    }
    return ziOf(textAt(card, "zi"), textAt(card, "pinyin"));
}

}  // namespace

// ---------------------------------------------------------------- board sizes

const QList<GameLevel>& FlipMemory::levels() {
    static const QList<GameLevel> all{GameLevel::level2x2, GameLevel::level4x4, GameLevel::level6x6};
    return all;
}

// Half the cells of gridOf() for the same level: 4×5 is 20 cells, so 10 pairs. The two must change
// together. The enum names do not give the size; level6x6 is not 36 cards.
int FlipMemory::pairsOf(GameLevel level) {
    switch (level) {
    case GameLevel::level2x2: return 2;
    case GameLevel::level4x4: return 6;
    case GameLevel::level6x6: return 10;
    }
    return 6;
}

QString FlipMemory::labelOf(GameLevel level) {
    switch (level) {
    case GameLevel::level2x2: return QStringLiteral("2×2");
    case GameLevel::level4x4: return QStringLiteral("3×4");
    case GameLevel::level6x6: return QStringLiteral("4×5");
    }
    return {};
}

std::optional<GameLevel> FlipMemory::levelNamed(const QString& name) {
    if (name == QLatin1String("level2x2")) return GameLevel::level2x2;
    if (name == QLatin1String("level4x4")) return GameLevel::level4x4;
    if (name == QLatin1String("level6x6")) return GameLevel::level6x6;
    return std::nullopt;
}

// Landscape swaps columns and rows, so the cell count, and with it the number of pairs, stays the
// same.
FlipGrid FlipMemory::gridOf(GameLevel level, bool landscape) {
    switch (level) {
    case GameLevel::level2x2: return {2, 2};
    case GameLevel::level4x4: return landscape ? FlipGrid{4, 3} : FlipGrid{3, 4};
    case GameLevel::level6x6: return landscape ? FlipGrid{5, 4} : FlipGrid{4, 5};
    }
    return {3, 4};
}

// The cell is square: the smaller of what the width and the height allow after padding and gaps.
// With 90 by width and 120 by height it is 90. The lower bound of 40 wins over the space, so in a
// very small area the grid can be larger than the area given.
double FlipMemory::cellSizeFor(GameLevel level, bool landscape, QSizeF space, double shortestScreenSide) {
    const FlipGrid g = gridOf(level, landscape);
    const double byWidth = (space.width() - 2 * kGridPadding - kCardGap * (g.columns - 1)) / g.columns;
    const double byHeight = (space.height() - 2 * kGridPadding - kCardGap * (g.rows - 1)) / g.rows;
    const double cap = level == GameLevel::level2x2 ? (shortestScreenSide >= 600 ? 280 : 200) : 150;
    return std::clamp(std::min(byWidth, byHeight), 40.0, cap);
}

QList<ZiDataStruct> FlipMemory::builtInCharacters() {
    static const QList<ZiDataStruct> chars = [] {
        QList<ZiDataStruct> list;
        // One character per UTF-16 unit, which holds for the characters listed; one outside the
        // basic plane would be split in two. There are 18, enough for the 10 pairs of the largest
        // board without a repeat.
        for (const QChar c : QStringLiteral("中国学习好大小人山水日月火木土金天地"))
            list.append(ZiDataStruct({.zi = QString(c)}));
        return list;
    }();
    return chars;
}

// Rates pairs per move. With 6 pairs, 7 moves give 0.86 and three stars, 8 to 12 moves give two,
// and 13 give 0.46 and one.
int FlipMemory::starsFor(int pairs, int moves) {
    if (moves < 1) return 3;
    const double r = double(pairs) / moves;
    if (r >= 0.8) return 3;
    if (r >= 0.5) return 2;
    return 1;
}

// Whole-number division: 7 moves score 142, and more than 1000 moves score 0.
int FlipMemory::movesScore(int moves) { return moves < 1 ? 0 : 1000 / moves; }

int FlipMemory::roomScore(int moves, int ownPairs, int pairs) {
    if (pairs < 1 || ownPairs < 1) return 0;
    // Multiplies before dividing to keep the fraction: 8 moves score 125, and 4 of 6 pairs make
    // 500 / 6 = 83. The product is widened to long long, and the share is capped at the whole
    // board.
    return int((long long)movesScore(moves) * std::min(ownPairs, pairs) / pairs);
}

bool FlipMemory::hasStrokeDrawing(const ZiDataStruct& zi) {
    // Tested first so that a character without stroke data costs no parse.
    if (zi.strokes().isEmpty() || zi.medians().isEmpty()) return false;
    const HanZiStrokeData data = HanZiStrokeData::parse(zi);
    return data.strokes && data.medians && !data.strokes->isEmpty();
}

// One rotation for the whole process, so characters stay marked as used after the rules object
// that dealt them is gone.
FlipRotation& FlipRotation::shared() {
    static FlipRotation rotation;
    return rotation;
}

// ---------------------------------------------------------------- dealing

FlipGameRules::FlipGameRules(RandomSource& random, FlipRotation& rotation) : random_(random), rotation_(rotation) {}

// Returns the characters in dealing order: unused ones shuffled, then used ones. deal() reads from
// the front, so it reaches the used ones only if the unused run out, which the reset below
// prevents. The result is never empty, because the built-in characters stand in for a lesson with
// nothing usable.
QList<ZiDataStruct> FlipGameRules::availableCharacters(const QList<ZiDataStruct>& lesson, int pairs) {
    QList<ZiDataStruct> all;
    for (const ZiDataStruct& z : lesson)
        if (!z.zi().isEmpty() && !z.strokes().isEmpty()) all.append(z);
    if (all.isEmpty()) all = FlipMemory::builtInCharacters();
    QList<ZiDataStruct> fresh, used;
    for (const ZiDataStruct& z : std::as_const(all)) (rotation_.used.contains(z.zi()) ? used : fresh).append(z);
    // Too few unused characters for a board starts the rotation again. With the 18 built-in ones
    // and 10 pairs, the first board leaves 8, so the second deal resets. This path returns the
    // list in its given order, without a shuffle.
    if (fresh.size() < pairs) {
        qDebug().noquote() << QStringLiteral("FlipGame: Not enough unused chars (%1/%2), resetting used list")
                                  .arg(fresh.size())
                                  .arg(pairs);
        rotation_.used.clear();
        return all;
    }
    shuffleWith(random_, fresh);
    return fresh + used;
}

void FlipGameRules::deal(GameLevel level, const QList<ZiDataStruct>& lesson, const QString& lessonName) {
    // Must come before the characters are chosen, or the new lesson would be filtered by the old
    // one's used list.
    if (rotation_.lastLesson != lessonName) {
        rotation_.used.clear();
        rotation_.lastLesson = lessonName;
        qDebug().noquote() << QStringLiteral("FlipGame: Lesson changed to ") + lessonName +
                                  QStringLiteral(" – reset used chars");
    }
    const int pairs = FlipMemory::pairsOf(level);
    const QList<ZiDataStruct> candidates = availableCharacters(lesson, pairs);
    QList<FlipCard> cards;
    QList<ZiDataStruct> dealt;
    QSet<QString> dealtTexts;
    for (int i = 0; i < pairs; ++i) {
        // Wraps round when there are fewer characters than pairs: with 4 characters and 6 pairs,
        // pairs 4 and 5 repeat characters 0 and 1 under their own pairId.
        const ZiDataStruct& zi = candidates.at(i % candidates.size());
        cards.append(FlipCard{.id = 2 * i, .pairId = i, .ziData = zi});
        cards.append(FlipCard{.id = 2 * i + 1, .pairId = i, .ziData = zi});
        if (!dealtTexts.contains(zi.zi())) {
            dealtTexts.insert(zi.zi());
            dealt.append(zi);
        }
    }
    // Marked only after the choice, since availableCharacters() may just have cleared the set;
    // after a reset, only this board's characters count as used.
    for (const ZiDataStruct& z : std::as_const(dealt)) rotation_.used.insert(z.zi());
    qDebug().noquote() << QStringLiteral("FlipGame: Marked %1 chars as used. Total used: %2")
                              .arg(dealt.size())
                              .arg(rotation_.used.size());
    // From here a card's position in the list is its board index, which taps and the selection
    // use; id and pairId no longer follow the order.
    shuffleWith(random_, cards);
    cards_ = std::move(cards);
    pairs_ = pairs;
    resetPlay();
}

// Keeps the order received, so the same list gives the same layout on each device. An odd last
// card is not counted as a pair: 5 cards give 2 pairs.
void FlipGameRules::takeBoard(QList<FlipCard> cards) {
    cards_ = std::move(cards);
    for (FlipCard& c : cards_) c.isFlipped = c.isMatched = false;
    pairs_ = int(cards_.size() / 2);
    resetPlay();
}

// Has to follow each replacement of cards_, because selection_ holds indexes into the old list.
void FlipGameRules::resetPlay() {
    selection_.clear();
    checking_ = false;
    moves_ = matched_ = ownPairs_ = 0;
    lastAttempt_ = -1;
    finished_ = false;
}

// ---------------------------------------------------------------- play

FlipGameRules::Tap FlipGameRules::tap(int index, bool blocked) {
    if (blocked || checking_ || index < 0 || index >= cards_.size() || selection_.size() >= 2) return Tap::ignored;
    FlipCard& card = cards_[index];
    if (card.isFlipped || card.isMatched) return Tap::ignored;
    card.isFlipped = true;
    selection_.append(index);
    if (selection_.size() < 2) return Tap::turned;
    ++moves_;
    checking_ = true;
    // Stays set after the selection is cleared, so the attempt's first card can still be looked up
    // after a match.
    lastAttempt_ = selection_.at(0);
    FlipCard& first = cards_[selection_.at(0)];
    FlipCard& second = cards_[selection_.at(1)];
    // Compares the characters, not pairId, so two cards of different pairs that show the same
    // character match. On a mismatch the selection and checking_ stay set, which blocks further
    // taps until turnBack().
    if (first.ziData.zi() != second.ziData.zi()) return Tap::mismatch;
    first.isMatched = second.isMatched = true;
    ++matched_;
    ++ownPairs_;
    selection_.clear();
    checking_ = false;
    return Tap::match;
}

void FlipGameRules::turnBack() {
    // Skips cards matched in the meantime, so a find from another device stays face up. With
    // nothing selected this changes no card.
    for (const int i : std::as_const(selection_))
        if (i >= 0 && i < cards_.size() && !cards_[i].isMatched) cards_[i].isFlipped = false;
    selection_.clear();
    checking_ = false;
}

// Marks a pair found elsewhere, leaving ownPairs_ and moves_ alone.
void FlipGameRules::applyOthersMatch(int pairId) {
    int matchedCards = 0;
    for (FlipCard& c : cards_) {
        if (c.pairId == pairId) c.isFlipped = c.isMatched = true;
        if (c.isMatched) ++matchedCards;
    }
    // A card of the attempt under judgement may just have been matched: it leaves the selection.
    selection_.removeIf([this](int i) { return cards_.at(i).isMatched; });
    if (selection_.isEmpty()) checking_ = false;
    // Recounted from the flags rather than increased, so a note that arrives twice, or for a pair
    // already found here, does not count again.
    matched_ = matchedCards / 2;
}

// True for the first call on a board only, so the ending runs once even when several paths reach
// it. It does not check that the board is cleared; a new board rearms it.
bool FlipGameRules::finishOnce() {
    if (finished_) return false;
    finished_ = true;
    return true;
}

// ---------------------------------------------------------------- room

Json FlipGameRules::roundPayload(const QList<FlipCard>& cards) {
    Json list = Json::array();
    for (const FlipCard& c : cards) {
        Json card = Json::object();
        card["id"] = c.id;
        card["pairId"] = c.pairId;
        card["ziData"] = c.ziData.toMap();
        list.push_back(std::move(card));
    }
    Json payload = Json::object();
    payload[FlipMemory::kCardsKey] = std::move(list);
    return payload;
}

// No value means the payload has the wrong shape; an array without usable items gives an empty
// list instead. Items that are not objects are skipped, and reading stops at the card limit.
std::optional<QList<FlipCard>> FlipGameRules::readRoundCards(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto it = payload.find(FlipMemory::kCardsKey);
    if (it == payload.end() || !it->is_array()) return std::nullopt;
    QList<FlipCard> cards;
    for (const Json& item : *it) {
        if (cards.size() >= FlipMemory::kMostRoundCards) break;
        if (!item.is_object()) continue;
        cards.append(FlipCard{.id = intAt(item, "id"), .pairId = intAt(item, "pairId"), .ziData = readCharacter(item)});
    }
    return cards;
}

Json FlipGameRules::matchNote(const FlipCard& card) {
    Json note = Json::object();
    note["pairId"] = card.pairId;
    note["zi"] = card.ziData.zi().toStdString();
    return note;
}

// Stricter than the card reader: a key of the wrong kind or range rejects the whole note, so a bad
// pairId cannot pass as pair 0. A missing key leaves the field at its default.
std::optional<FlipMatchNote> FlipGameRules::readMatchNote(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    FlipMatchNote note;
    if (const auto it = payload.find("pairId"); it != payload.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        const long long v = it->get<long long>();
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        note.pairId = int(v);
    }
    if (const auto it = payload.find("zi"); it != payload.end()) {
        if (!it->is_string()) return std::nullopt;
        note.zi = QString::fromStdString(it->get<std::string>());
    }
    return note;
}

// ---------------------------------------------------------------- the end

QList<CompletionStatStruct> FlipGameRules::completionRows(const QString& timeText, int moves, int stars,
                                                          const GameReward& reward, bool chinese) {
    const auto t = [chinese](const char16_t* en, const char16_t* zh) {
        return QString::fromUtf16(chinese ? zh : en);
    };
    const auto row = [](QString icon, QString label, QString value) {
        return CompletionStatStruct({.iconName = std::move(icon), .label = std::move(label), .value = std::move(value)});
    };
    QList<CompletionStatStruct> rows;
    rows.append(row(QStringLiteral("timer"), t(u"Time", u"用时"), timeText));
    rows.append(row(QStringLiteral("touch_app"), t(u"Moves", u"步数"), QString::number(moves)));
    rows.append(row(QStringLiteral("star"), t(u"Score", u"评分"), QStringLiteral("⭐").repeated(std::clamp(stars, 1, 3))));
    if (reward.xp > 0)
        rows.append(row(QStringLiteral("emoji_events"), t(u"XP Earned", u"获得经验"),
                        QStringLiteral("+%1 XP").arg(reward.xp)));
    if (reward.coins > 0)
        rows.append(row(QStringLiteral("monetization_on"), t(u"Coins", u"金币"),
                        QStringLiteral("+%1 🪙").arg(reward.coins)));
    if (reward.newHighScore)
        rows.append(row(QStringLiteral("military_tech"), t(u"New Record!", u"新纪录！"), QStringLiteral("🏅")));
    for (const QString& id : reward.newAchievements) {
        const AchievementDef* def = findAchievement(id);
        // An id the catalog does not know gets no row.
        if (!def) continue;
        rows.append(row(QStringLiteral("workspace_premium"), def->emoji + QLatin1Char(' ') + (chinese ? def->titleZh : def->title),
                        chinese ? def->descriptionZh : def->description));
    }
    return rows;
}

}  // namespace quillon
