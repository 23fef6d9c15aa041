/*
 * Deals the boards of bubble pop, lays them out and judges the taps. Words and bubbles come from
 * chooseTargets() and makeBubbles(), or from a round through readRound(), and go into start(),
 * which resets the board. A match in tap() records the word at once, but its bubbles stay unpopped
 * until finishPop() is called with the two indexes from the result. Finds from other players join
 * the same found list, so allFound() counts both. Draws share one random source, so their order is
 * part of what a seed fixes.
 */
#include "app/custom_code/games/bubble_pop/bubble_pop_rules.h"

#include "app/custom_code/games/data/word_game_words.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kMargin = 16;
constexpr double kGap = 12;
constexpr double kSmallest = 48;
constexpr double kLargest = 80;

// The first `count` items of the list.
template <class T>
QList<T> firstOf(QList<T> list, int count) {
    if (list.size() > count) list.resize(count);
    return list;
}

}  // namespace

// The column count follows the board's shape. For 16 bubbles in 360 x 500 the inner area is 328 x
// 468, the root of 16 * 328 / 468 is about 3.35, and so there are 4 columns and 4 rows. The width
// allows 73 per bubble and the height 108, so the size is 73.
BubbleGrid BubbleGrid::layout(int n, double w, double h) {
    BubbleGrid g;
    // A short or narrow board still measures at least one bubble, so nothing divides by zero or less.
    const double innerW = std::max(w - 2 * kMargin, kSmallest);
    const double innerH = std::max(h - 2 * kMargin, kSmallest);
    g.columns = std::clamp(int(std::ceil(std::sqrt(std::max(0, n) * innerW / innerH))), 3, 6);
    g.rows = n <= 0 ? 0 : (n + g.columns - 1) / g.columns;
    const double byWidth = (innerW - (g.columns - 1) * kGap) / g.columns;
    const double byHeight = g.rows > 0 ? (innerH - (g.rows - 1) * kGap) / g.rows : kLargest;
    // The lower limit wins over the space available, so a crowded board keeps bubbles of 48 and
    // the block may be larger than the board.
    g.size = std::clamp(std::min(byWidth, byHeight), kSmallest, kLargest);
    // Rows that wrap, each centred; the block centred in the board.
    const double blockH = g.rows * g.size + std::max(0, g.rows - 1) * kGap;
    // A block taller than the board starts at the margin instead of at a negative offset.
    const double top = std::max(kMargin, (h - blockH) / 2);
    for (int i = 0; i < n; ++i) {
        const int row = i / g.columns, column = i % g.columns;
        // The last row may be short: 10 bubbles in 4 columns leave 2 for the third row, which is
        // centred by its own width.
        const int inRow = std::min(g.columns, n - row * g.columns);
        const double rowW = inRow * g.size + (inRow - 1) * kGap;
        const double left = std::max(kMargin, (w - rowW) / 2);
        g.cells.append(QPointF(left + column * (g.size + kGap), top + row * (g.size + kGap)));
    }
    return g;
}

BubblePopRules::BubblePopRules(RandomSource& random) : random_(random) {}

QList<CiData> BubblePopRules::builtInWords() {
    static const QList<CiData> words = [] {
        QList<CiData> list;
        const std::pair<const char16_t*, const char16_t*> rows[] = {
            {u"学生", u"xué shēng"}, {u"老师", u"lǎo shī"}, {u"朋友", u"péng yǒu"}, {u"中国", u"zhōng guó"},
            {u"学校", u"xué xiào"},  {u"读书", u"dú shū"},  {u"大家", u"dà jiā"},   {u"电话", u"diàn huà"},
        };
        for (const auto& [ci, pinyin] : rows) list.append(ciDataOf(QString::fromUtf16(ci), QString::fromUtf16(pinyin)));
        return list;
    }();
    return words;
}

QList<CiData> BubblePopRules::chooseTargets(const QList<CiData>& lesson) {
    QList<CiData> words = twoCharacterWordsPadded(lesson, builtInWords(), BubblePop::kPadBelow);
    // Shuffling comes before the cut, so a long lesson can give any of its words and not just the
    // first 8.
    shuffleWith(random_, words);
    return firstOf(std::move(words), BubblePop::kMostTargets);
}

Bubble BubblePopRules::bubbleOf(const QString& character, const QString& pinyin, const QString& source) {
    Bubble b;
    b.character = character;
    b.pinyin = pinyin;
    b.sourceWord = source;
    // The phase is drawn before the hue; swapping them changes the board a seed gives.
    b.phase = drawReal(random_) * 2 * std::numbers::pi;
    b.hue = drawReal(random_) * 360;
    return b;
}

QList<Bubble> BubblePopRules::makeBubbles(const QList<CiData>& targets) {
    QList<Bubble> bubbles;
    for (const CiData& word : targets) {
        const QStringList chars = codePointsOf(word.ci);
        const QStringList syllables = word.pinyin.split(QLatin1Char(' '));
        for (int k = 0; k < 2; ++k) {
            // value() gives an empty string past the end, so a word with too few characters or
            // syllables still yields two bubbles.
            const QString syllable = syllables.value(k);
            bubbles.append(bubbleOf(chars.value(k), syllable.isEmpty() ? QString() : convertPinyinTone(syllable),
                                    word.ci));
        }
    }
    shuffleWith(random_, bubbles);
    return bubbles;
}

// The order of the bubbles is the board's order. Phase and hue are left out, since readRound()
// draws them afresh for each device.
Json BubblePopRules::roundPayload(const QList<CiData>& targets, const QList<Bubble>& bubbles) {
    Json words = Json::array();
    for (const CiData& w : targets) words.push_back(ciDataToMap(w));
    Json items = Json::array();
    for (const Bubble& b : bubbles) {
        Json item = Json::object();
        item["char"] = b.character.toStdString();
        item["pinyin"] = b.pinyin.toStdString();
        item["ciSource"] = b.sourceWord.toStdString();
        items.push_back(std::move(item));
    }
    Json payload = Json::object();
    payload["targetCi"] = std::move(words);
    payload["bubbles"] = std::move(items);
    return payload;
}

std::pair<QList<CiData>, QList<Bubble>> BubblePopRules::readRound(const Json& round, const QList<CiData>& lesson) {
    QList<CiData> targets;
    const auto words = round.is_object() ? round.find("targetCi") : round.end();
    if (round.is_object() && words != round.end() && words->is_array()) {
        QStringList seen;
        int read = 0;
        for (const Json& item : *words) {
            // The limit counts the entries read, not those kept: 8 entries with one repeated word
            // give 7 targets.
            if (++read > BubblePop::kMostTargets) break;
            const CiData word = ciDataFromMap(item);
            // One target per word: a second one could never be found.
            if (seen.contains(word.ci)) continue;
            seen.append(word.ci);
            targets.append(word);
        }
    } else {
        // A lesson without two-character words leaves no targets, and allFound() then holds from
        // the start.
        targets = twoCharacterWords(lesson);
        shuffleWith(random_, targets);
        targets = firstOf(std::move(targets), BubblePop::kMostTargets);
    }
    const auto items = round.is_object() ? round.find("bubbles") : round.end();
    if (!round.is_object() || items == round.end() || !items->is_array()) return {targets, makeBubbles(targets)};
    QList<Bubble> bubbles;
    int read = 0;
    for (const Json& item : *items) {
        if (++read > BubblePop::kMostBubbles) break;
        // The bubbles keep the order they arrive in; a shuffle here would give each device a
        // different board.
        bubbles.append(bubbleOf(roundText(item, "char"), roundText(item, "pinyin"), roundText(item, "ciSource")));
    }
    return {targets, bubbles};
}

void BubblePopRules::start(QList<CiData> targets, QList<Bubble> bubbles) {
    targets_ = std::move(targets);
    bubbles_ = std::move(bubbles);
    found_.clear();
    byOthers_.clear();
    selected_.reset();
    score_ = combo_ = bestCombo_ = 0;
    secondsLeft_ = BubblePop::kSeconds;
    over_ = false;
    started_ = true;
}

BubblePopRules::TapResult BubblePopRules::tap(int index, bool watching, bool popping) {
    TapResult r;
    if (watching || popping || over_ || !started_ || index < 0 || index >= bubbles_.size()) return r;
    if (bubbles_.at(index).popped) return r;
    if (!selected_) {
        selected_ = index;
        r.kind = Tap::selected;
        return r;
    }
    const int first = *selected_;
    // The second tap uses up the selection whatever its outcome, so the next tap starts a new
    // pair.
    selected_.reset();
    if (first == index) {
        r.kind = Tap::deselected;
        return r;
    }
    // The match compares characters, not source words, so a 学 dealt for 学校 can also complete 学生.
    const QString a = bubbles_.at(first).character + bubbles_.at(index).character;
    const QString b = bubbles_.at(index).character + bubbles_.at(first).character;
    for (const CiData& word : std::as_const(targets_)) {
        if (found_.contains(word.ci) || (word.ci != a && word.ci != b)) continue;
        // Recording the word before its pop ends makes takeFoundByOther() refuse the same word in
        // the meantime.
        found_.append(word.ci);
        r.kind = Tap::matched;
        r.word = word.ci;
        // The combo is raised after the points are worked out, so matches in a row give 100, 150,
        // 200. After a wrong pair the next match gives 100 again.
        r.points = 100 + 50 * combo_;
        r.first = first;
        r.second = index;
        ++combo_;
        bestCombo_ = std::max(bestCombo_, combo_);
        score_ += r.points;
        return r;
    }
    r.kind = Tap::wrong;
    combo_ = 0;
    score_ = std::max(0, score_ - BubblePop::kPenalty);
    return r;
}

bool BubblePopRules::finishPop(int first, int second) {
    // Indexes outside the board, such as the -1 of a result without a match, are skipped.
    for (int i : {first, second})
        if (i >= 0 && i < bubbles_.size()) bubbles_[i].popped = true;
    return allFound();
}

// Score and combo stay as they are, since the find is not this player's. The bubbles are picked by
// source word and need no finishPop().
bool BubblePopRules::takeFoundByOther(const QString& word) {
    if (over_ || word.isEmpty() || found_.contains(word)) return false;
    const bool target = std::any_of(targets_.cbegin(), targets_.cend(), [&](const CiData& t) { return t.ci == word; });
    if (!target) return false;
    found_.append(word);
    byOthers_.append(word);
    for (qsizetype i = 0; i < bubbles_.size(); ++i) {
        if (bubbles_.at(i).sourceWord != word) continue;
        bubbles_[i].popped = true;
        // tap() checks only the newly tapped bubble for being popped, so a selection left on this
        // one could still be paired.
        if (selected_ == int(i)) selected_.reset();
    }
    return true;
}

// Reaching 0 does not end the board by itself; that takes end(). A board ended early keeps its
// remaining seconds and returns false, and the count never goes below 0.
bool BubblePopRules::tick() {
    if (over_ || secondsLeft_ <= 0) return secondsLeft_ <= 0;
    --secondsLeft_;
    return secondsLeft_ <= 0;
}

int BubblePopRules::stars() const {
    if (!allFound()) return 1;
    // The best combo outlasts a wrong pair, so three matches in a row at any point are enough for
    // 3 stars. A board of two words can give at most 2.
    return bestCombo_ < 3 ? 2 : 3;
}

QString BubblePopRules::popLabel(const CiData& word) {
    return word.ci + QStringLiteral(" (") + word.pinyin + QLatin1Char(')');
}

QString BubblePopRules::pinyinOf(const QString& word) const {
    for (const CiData& t : targets_)
        if (t.ci == word) return t.pinyin;
    return {};
}

}  // namespace quillon
