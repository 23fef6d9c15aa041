/*
 * Keeps the state of one game, solo or room, and converts room messages to and from JSON.
 * Characters are picked first, then either queued for solo play or turned into a payload that is
 * read back and applied on the devices. After that play alternates: nextDrop sets the target and
 * opens the drop, and catchEgg scores one egg and closes it until the next drop. Ending is a
 * separate step for the caller, since losing the last life does not set the end flags by itself.
 */
#include "app/custom_code/games/egg_catch/egg_catch_rules.h"

#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

QString filler() { return QString::fromUtf16(EggCatch::kFiller); }

// A missing key or a value that is not a string gives an empty string, so readers need no type
// checks of their own.
QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::optional<int> wholeAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned values are limited in their own type, because one beyond the long long range would
    // turn negative if converted first. The limit of 2^30 fits an int.
    if (it->is_number_unsigned()) return int(std::min<std::uint64_t>(it->get<std::uint64_t>(), 1u << 30));
    return int(std::clamp<long long>(it->get<long long>(), -(1ll << 30), 1ll << 30));
}

}  // namespace

// ---------------------------------------------------------------- reading the room

EggRoundPayload readEggRoundPayload(const Json& payload) {
    EggRoundPayload out;
    if (!payload.is_object()) return out;
    if (const auto rounds = payload.find("rounds"); rounds != payload.end() && rounds->is_array()) {
        for (const Json& item : *rounds) {
            // Counts the questions accepted so far, so skipped items do not use up the limit.
            if (out.rounds.size() >= EggCatch::kMostRounds) break;
            if (!item.is_object()) continue;
            EggRoundQuestion q;
            q.zi = textAt(item, "zi");
            q.pinyin = textAt(item, "pinyin");
            if (const auto options = item.find("options"); options != item.end() && options->is_array())
                for (const Json& o : *options) {
                    if (q.options.size() >= EggCatch::kOptions) break;
                    if (o.is_string()) q.options.append(QString::fromStdString(o.get<std::string>()));
                }
            while (q.options.size() < EggCatch::kOptions) q.options.append(filler());
            // Every round can be answered: a round without its right label gets it
            // in place of the last wrong one.
            const QString right = convertPinyinTone(q.pinyin);
            // last() is valid here because the options were just padded to their full number.
            if (!q.options.contains(right)) q.options.last() = right;
            out.rounds.append(q);
        }
    }
    // The questions that were read decide the length; the payload's own total counts only when
    // there are none.
    if (!out.rounds.isEmpty())
        out.totalRounds = int(out.rounds.size());
    else if (const std::optional<int> total = wholeAt(payload, "totalRounds"))
        out.totalRounds = std::clamp(*total, 0, EggCatch::kMostRounds);
    // At least one life, since end() would otherwise report a game over for a player who made no
    // mistake.
    if (const std::optional<int> lives = wholeAt(payload, "lives"))
        out.lives = std::clamp(*lives, 1, EggCatch::kMostLives);
    return out;
}

std::optional<EggProgressNote> readEggProgressNote(const QString& action, const Json& payload) {
    EggProgressNote note;
    if (action == QLatin1String(EggCatch::kAdvance))
        note.advance = true;
    else if (action != QLatin1String(EggCatch::kRetry))
        return std::nullopt;
    if (!payload.is_object()) return std::nullopt;
    const std::optional<int> round = wholeAt(payload, "round");
    const std::optional<int> next = wholeAt(payload, "nextRound");
    // Both round numbers are required and may not be negative, or the whole note is dropped.
    if (!round || !next || *round < 0 || *next < 0) return std::nullopt;
    const auto zi = payload.find("zi");
    // A note may leave out the character, but one of the wrong type rejects it.
    if (zi != payload.end() && !zi->is_string()) return std::nullopt;
    note.round = *round;
    note.nextRound = *next;
    note.zi = textAt(payload, "zi");
    return note;
}

QList<ZiDataStruct> eggFallbackCharacters() {
    static const QList<ZiDataStruct> chars = [] {
        QList<ZiDataStruct> list;
        const std::pair<const char16_t*, const char*> rows[] = {
            {u"中", "zhong1"}, {u"国", "guo2"}, {u"学", "xue2"}, {u"习", "xi2"},
            {u"好", "hao3"},   {u"大", "da4"},  {u"小", "xiao3"}, {u"人", "ren2"},
        };
        for (const auto& [zi, pinyin] : rows)
            list.append(ZiDataStruct({.zi = QString::fromUtf16(zi), .pinyin = QString::fromLatin1(pinyin)}));
        return list;
    }();
    return chars;
}

// ---------------------------------------------------------------- characters

QSet<QString>& EggCatchRules::usedCharacters() {
    // One set for the whole process, so a new game also knows which characters earlier games took.
    static QSet<QString> used;
    return used;
}

QList<ZiDataStruct> EggCatchRules::availableCharacters(const QList<ZiDataStruct>& lesson) {
    const QList<ZiDataStruct> all = lesson.isEmpty() ? eggFallbackCharacters() : lesson;
    QSet<QString>& used = usedCharacters();
    QList<ZiDataStruct> fresh, old;
    // Splits the characters by whether an earlier game took them; the conditional picks the list
    // to append to.
    for (const ZiDataStruct& z : all) (used.contains(z.zi()) ? old : fresh).append(z);
    // The two lists are shuffled apart so that unused characters stay in front. With a limit of 8,
    // 6 fresh and 4 used ones give the 6 fresh and 2 of the used.
    shuffleWith(random_, fresh);
    shuffleWith(random_, old);
    QList<ZiDataStruct> kept = fresh + old;
    kept = kept.mid(0, std::min<qsizetype>(kept.size(), EggCatch::kMostRounds));
    // Characters count as used once picked, even if the game ends before they fall.
    for (const ZiDataStruct& z : kept) used.insert(z.zi());
    return kept;
}

// ---------------------------------------------------------------- games

void EggCatchRules::resetCounters(int lives) {
    score_ = 0;
    lives_ = lives;
    combo_ = maxCombo_ = roundIndex_ = 0;
    complete_ = gameOver_ = awaitingNext_ = false;
    target_.reset();
    lastDrop_.clear();
}

void EggCatchRules::startSolo(QList<ZiDataStruct> characters) {
    characters_ = std::move(characters);
    // The queue is used up drop by drop, while characters_ stays whole as the source of wrong
    // labels and of repeat targets.
    queue_ = characters_;
    shuffleWith(random_, queue_);
    // Questions left from a room must go, or nextDrop could still serve them when asked for room
    // rounds.
    roomQuestions_.clear();
    totalRounds_ = int(std::min<qsizetype>(characters_.size(), EggCatch::kMostRounds));
    resetCounters(EggCatch::kLives);
}

Json EggCatchRules::roundPayload(const QList<ZiDataStruct>& characters) {
    Json rounds = Json::array();
    for (const ZiDataStruct& target : characters.mid(0, EggCatch::kMostRounds)) {
        QStringList wrong;
        for (const ZiDataStruct& other : characters) {
            // Characters that sound like the target are left out too, as their label would equal
            // the right one.
            if (other.zi() == target.zi() || other.pinyin() == target.pinyin() || other.pinyin().isEmpty()) continue;
            const QString toned = convertPinyinTone(other.pinyin());
            if (!wrong.contains(toned)) wrong.append(toned);
        }
        shuffleWith(random_, wrong);
        QStringList options{convertPinyinTone(target.pinyin())};
        options += wrong.mid(0, EggCatch::kOptions - 1);
        while (options.size() < EggCatch::kOptions) options.append(filler());
        // The right label was put in first so the cut could not drop it; the shuffle then hides
        // its place.
        shuffleWith(random_, options);
        Json labels = Json::array();
        for (const QString& o : options) labels.push_back(o.toStdString());
        rounds.push_back(Json{{"zi", target.zi().toStdString()},
                              {"pinyin", target.pinyin().toStdString()},
                              {"options", std::move(labels)}});
    }
    // Taken before the return, because the braces are evaluated left to right and rounds is
    // already moved from when the total is written.
    const auto count = rounds.size();
    return Json{{"rounds", std::move(rounds)}, {"totalRounds", count}, {"lives", EggCatch::kLives}};
}

void EggCatchRules::applyRoundPayload(const EggRoundPayload& payload, const QList<ZiDataStruct>& lesson) {
    // Fills the local characters once, so nextDrop has something to fall back on if a payload
    // brings no questions. Later rounds keep them.
    if (characters_.isEmpty()) {
        characters_ = availableCharacters(lesson);
        queue_ = characters_;
        shuffleWith(random_, queue_);
    }
    roomQuestions_ = payload.rounds;
    totalRounds_ = payload.totalRounds;
    resetCounters(payload.lives);
}

// May return fewer labels than a drop needs, or none for a tiny lesson; nextDrop fills the gap.
QStringList EggCatchRules::wrongLabelsFor(const ZiDataStruct& target) {
    QList<ZiDataStruct> candidates;
    for (const ZiDataStruct& c : characters_)
        if (c.zi() != target.zi() && c.pinyin() != target.pinyin() && !c.pinyin().isEmpty()) candidates.append(c);
    shuffleWith(random_, candidates);
    QStringList labels;
    for (const ZiDataStruct& c : candidates.mid(0, EggCatch::kOptions - 1)) labels.append(convertPinyinTone(c.pinyin()));
    return labels;
}

QList<EggData> EggCatchRules::nextDrop(bool useRoomRounds) {
    awaitingNext_ = false;
    QList<EggData> eggs;
    if (useRoomRounds && !roomQuestions_.isEmpty()) {
        // After the last right egg roundIndex_ equals the number of questions, so the index is
        // held at the last one.
        const EggRoundQuestion& q = roomQuestions_.at(std::clamp<qsizetype>(roundIndex_, 0, roomQuestions_.size() - 1));
        target_ = ZiDataStruct({.zi = q.zi, .pinyin = q.pinyin});
        const QString right = convertPinyinTone(q.pinyin);
        for (const QString& o : q.options) eggs.append({o, o == right});
    } else {
        // Once the queue is empty, which wrong catches can bring about early, targets are drawn at
        // random and may repeat.
        if (!queue_.isEmpty())
            target_ = queue_.takeFirst();
        else
            target_ = pickFrom(random_, characters_.isEmpty() ? eggFallbackCharacters() : characters_);
        eggs.append({convertPinyinTone(target_->pinyin()), true});
        for (const QString& label : wrongLabelsFor(*target_)) eggs.append({label, false});
        while (eggs.size() < EggCatch::kOptions) eggs.append({filler(), false});
        shuffleWith(random_, eggs);
    }
    lastDrop_ = eggs;
    return eggs;
}

// The limits are inclusive: 900 ms earns 8 and 901 ms earns 4.
int EggCatchRules::speedBonusFor(long long reactionMs) {
    if (reactionMs <= 900) return 8;
    if (reactionMs <= 1500) return 4;
    if (reactionMs <= 2300) return 2;
    return 0;
}

EggCatchResult EggCatchRules::catchEgg(bool isCorrect, std::optional<long long> reactionMs) {
    EggCatchResult r;
    // Only the first egg of a drop counts. A second one, or one after the end, returns a result
    // with counted unset and changes nothing.
    if (awaitingNext_ || ended()) return r;
    r.counted = true;
    r.right = isCorrect;
    r.roundBefore = roundIndex_;
    r.zi = target_ ? target_->zi() : QString();
    if (isCorrect) {
        // An unknown reaction time is treated as 9999 ms and so earns no bonus.
        r.speedBonus = speedBonusFor(reactionMs.value_or(9999));
        combo_ += 1;
        maxCombo_ = std::max(maxCombo_, combo_);
        // The third right egg in a row, caught after 1200 ms, gives 10 + 10 + 4 = 24 points.
        r.points = 10 + 5 * (combo_ - 1) + r.speedBonus;
        score_ += r.points;
        roundIndex_ += 1;
    } else {
        combo_ = 0;
        // A wrong egg leaves the score and the round index alone, so a room player gets the same
        // question again.
        lives_ -= 1;
    }
    awaitingNext_ = true;
    return r;
}

void EggCatchRules::followAdvance(int nextRound) {
    // Moves at most one round forward and never back: at round 3, a note for 5 gives 4 and a note
    // for 2 leaves 3.
    roundIndex_ = std::clamp(nextRound, roundIndex_, roundIndex_ + 1);
}

void EggCatchRules::end() {
    // Lives alone decide the outcome, so exactly one of the two flags is set.
    complete_ = lives_ >= 1;
    gameOver_ = lives_ < 1;
    awaitingNext_ = false;
}

int EggCatchRules::stars() const {
    if (gameOver_) return 1;
    if (lives_ >= 3) return 3;
    return lives_ == 2 ? 2 : 1;
}

int EggCatchRules::shownRound() const {
    // An open drop counts as the round in play. The first drop shows 1; after a right catch the
    // index is 1 and the drop closed, so it still shows 1 until the next drop makes it 2.
    const bool open = target_.has_value() && !awaitingNext_ && !ended();
    return roundIndex_ + (open ? 1 : 0);
}

}  // namespace quillon
