/*
 * Keeps the state of a crossword game and applies moves to it. In solo play a shuffled word list
 * is cut into slices of four, and each slice becomes a board with its pool; in a room the lead's
 * board is written out as JSON and read back into the same fields. Local picks and other players'
 * notes both solve puzzles, after which the selection is worked out again. The selection is an
 * index into the current board, or -1 when nothing is left to solve, so it has to be renewed
 * whenever the board is replaced.
 */
#include "app/custom_code/games/ci_crossword/ci_crossword_rules.h"

#include "app/custom_code/games/data/word_game_words.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

QList<CiData> wordsOf(const QList<std::pair<const char16_t*, const char16_t*>>& list) {
    QList<CiData> words;
    for (const auto& [word, pinyin] : list) words << ciDataOf(QString::fromUtf16(word), QString::fromUtf16(pinyin));
    return words;
}

// An item of a round's list as text: a text as it stands, a number written out; none otherwise.
std::optional<QString> itemText(const Json& item) {
    QString text;
    if (item.is_string())
        text = QString::fromStdString(item.get<std::string>());
    else if (item.is_number())
        text = QString::fromStdString(item.dump());
    else
        return std::nullopt;
    // The limit counts UTF-16 units. A text over it is left out, not cut short, so the list it
    // belonged to gets one entry shorter.
    if (text.size() > kMostRoundTextUnits) return std::nullopt;
    return text;
}

}  // namespace

CiCrosswordRules::CiCrosswordRules(RandomSource& random) : random_(random) {}

QList<CiData> CiCrosswordRules::soloFallbackWords() {
    return wordsOf({{u"学生", u"xué shēng"},
                    {u"老师", u"lǎo shī"},
                    {u"朋友", u"péng yǒu"},
                    {u"中国", u"zhōng guó"},
                    {u"学校", u"xué xiào"},
                    {u"读书", u"dú shū"}});
}

QList<CiData> CiCrosswordRules::roomFallbackWords() {
    return wordsOf({{u"学生", u"xué shēng"},
                    {u"老师", u"lǎo shī"},
                    {u"朋友", u"péng yǒu"},
                    {u"学校", u"xué xiào"},
                    {u"中国", u"zhōng guó"}});
}

QStringList CiCrosswordRules::fallbackPoolCharacters() {
    return {QStringLiteral("大"), QStringLiteral("小"), QStringLiteral("人"), QStringLiteral("口"),
            QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("水"), QStringLiteral("火"),
            QStringLiteral("山"), QStringLiteral("木")};
}

QList<CiData> CiCrosswordRules::soloWords(const QList<CiData>& lesson) {
    QList<CiData> words = lesson;
    // Two rounds of four make 8 words. A lesson of 3 words that shares none with the built-in list
    // gets 5 more; an empty lesson ends with all 6 built-in words, so a second round has at least
    // two. Words are compared by their text alone, not by pinyin, and a longer lesson is kept
    // whole.
    const int twoRounds = CiCrossword::kMinRounds * CiCrossword::kWordsPerRound;
    for (const CiData& w : soloFallbackWords()) {
        if (words.size() >= twoRounds) break;
        if (std::none_of(words.begin(), words.end(), [&w](const CiData& o) { return o.ci == w.ci; })) words << w;
    }
    return words;
}

int CiCrosswordRules::soloRounds(int words) {
    // Adding 3 before the division rounds up: 9 words give 12 / 4 = 3 rounds. 25 words would give
    // 7, which is held to 5, so only the first 20 of the shuffled list are played.
    const int rounds = (words + CiCrossword::kWordsPerRound - 1) / CiCrossword::kWordsPerRound;
    return std::clamp(rounds, CiCrossword::kMinRounds, CiCrossword::kMaxRounds);
}

QList<CiPuzzle> CiCrosswordRules::makePuzzles(const QList<CiData>& words) {
    QList<CiPuzzle> puzzles;
    QStringList answers;
    for (const CiData& w : words) {
        // A word without characters has no place for a blank, and positions.first() below needs a
        // list that is not empty. The board simply gets one puzzle fewer.
        if (w.chars.isEmpty()) continue;
        QList<int> positions;
        for (int i = 0; i < w.chars.size(); ++i) positions << i;
        shuffleWith(random_, positions);
        int blank = positions.first();
        // Takes the first shuffled position whose character is not yet an answer on this board. If
        // 学生 was blanked at 学, then 学校 must be blanked at 校. When every character is already
        // taken, the first shuffled position stands and two puzzles share an answer. Earlier
        // blanks are not changed to avoid this.
        for (int p : positions)
            if (!answers.contains(w.chars.at(p))) {
                blank = p;
                break;
            }
        CiPuzzle puzzle;
        puzzle.word = w;
        puzzle.blankIndex = blank;
        puzzle.answer = w.chars.at(blank);
        answers << puzzle.answer;
        puzzles << puzzle;
    }
    return puzzles;
}

QStringList CiCrosswordRules::makePool(const QList<CiPuzzle>& puzzles, const QStringList& lessonCharacters,
                                       bool fallback) {
    QStringList answers;
    for (const CiPuzzle& p : puzzles)
        if (!answers.contains(p.answer)) answers << p.answer;
    QStringList candidates;
    for (const QString& c : lessonCharacters)
        if (!c.isEmpty() && !answers.contains(c)) candidates << c;
    // Repeats stay in the list through the shuffle and are skipped only while picking, so a
    // character that occurs often in the lesson is more likely to be among the four.
    shuffleWith(random_, candidates);
    QStringList others;
    for (const QString& c : candidates) {
        if (others.size() >= CiCrossword::kOtherCharacters) break;
        if (!others.contains(c)) others << c;
    }
    // These fill the remaining places in their fixed order, without a draw. Without the fallback,
    // a short lesson gives a pool with fewer than four other characters.
    if (fallback)
        for (const QString& c : fallbackPoolCharacters()) {
            if (others.size() >= CiCrossword::kOtherCharacters) break;
            if (!answers.contains(c) && !others.contains(c)) others << c;
        }
    QStringList pool = answers + others;
    // Without this second shuffle the answers would stand at the front of the pool.
    shuffleWith(random_, pool);
    return pool;
}

void CiCrosswordRules::resetScores() {
    roundIndex_ = 0;
    score_ = rights_ = mistakes_ = 0;
    finished_ = false;
}

void CiCrosswordRules::startSolo(const QList<CiData>& lesson, const QStringList& lessonCharacters) {
    words_ = soloWords(lesson);
    // The shuffle has to come before the first board is loaded, because rounds are consecutive
    // slices of this list. The reset has to come before it too, as it sets the round index the
    // slice is taken from.
    shuffleWith(random_, words_);
    resetScores();
    totalRounds_ = soloRounds(int(words_.size()));
    started_ = true;
    loadRound(lessonCharacters);
}

bool CiCrosswordRules::loadRound(const QStringList& lessonCharacters) {
    // Round index 1 starts at word 4. The last slice may be short: 6 words give a board of four
    // and a board of two.
    const int start = roundIndex_ * CiCrossword::kWordsPerRound;
    if (start >= words_.size()) return false;
    puzzles_ = makePuzzles(words_.mid(start, CiCrossword::kWordsPerRound));
    pool_ = makePool(puzzles_, lessonCharacters, true);
    selectFirstUnsolved();
    return true;
}

bool CiCrosswordRules::nextRound(const QStringList& lessonCharacters) {
    // Score and mistakes carry over from round to round. A room board has a total of 1, so this
    // returns false there.
    if (roundIndex_ + 1 >= totalRounds_) return false;
    ++roundIndex_;
    return loadRound(lessonCharacters);
}

Json CiCrosswordRules::roundPayload(const QList<CiData>& lesson, const QStringList& lessonCharacters) {
    QList<CiData> words = lesson;
    // With 3 lesson words the list grows to 8, and the shuffle decides which four are used, so a
    // lesson word can give way to a built-in one.
    if (words.size() < CiCrossword::kWordsPerRound) words += roomFallbackWords();
    shuffleWith(random_, words);
    // The board is made from local lists; this device's own puzzles, pool and scores stay as they
    // are until applyRound is called.
    const QList<CiPuzzle> puzzles = makePuzzles(words.mid(0, CiCrossword::kWordsPerRound));
    Json list = Json::array();
    for (const CiPuzzle& p : puzzles) {
        Json chars = Json::array();
        for (const QString& c : p.word.chars) chars.push_back(c.toStdString());
        Json item = Json::object();
        item["chars"] = chars;
        item["pinyin"] = p.word.pinyin.toStdString();
        item["blankIndex"] = p.blankIndex;
        item["answer"] = p.answer.toStdString();
        list.push_back(item);
    }
    Json pool = Json::array();
    for (const QString& c : makePool(puzzles, lessonCharacters, false)) pool.push_back(c.toStdString());
    Json round = Json::object();
    round["puzzles"] = list;
    round["pool"] = pool;
    round["totalRounds"] = 1;
    return round;
}

void CiCrosswordRules::applyRound(const Json& round) {
    // Clearing first means that a malformed round leaves an empty board instead of the previous
    // one. Nothing is selected then, and boardFull() stays false.
    puzzles_.clear();
    pool_.clear();
    const Json* list = round.is_object() && round.contains("puzzles") ? &round["puzzles"] : nullptr;
    if (list && list->is_array())
        for (const Json& item : *list) {
            if (puzzles_.size() >= CiCrossword::kMostPuzzles) break;
            if (!item.is_object()) continue;
            QStringList chars;
            if (item.contains("chars") && item["chars"].is_array())
                for (const Json& c : item["chars"])
                    if (const std::optional<QString> text = itemText(c)) chars << *text;
            // A missing index, or one that is not a number, counts as 0 and blanks the first
            // character.
            const Json blank = item.value("blankIndex", Json(0));
            const double at = blank.is_number() ? blank.get<double>() : 0;
            const QString answer = roundText(item, "answer");
            // The range is checked on the double, before the conversion to int, because converting
            // a value that int cannot hold is undefined. A fraction is cut off: 1.9 means index 1.
            // The limit is the number of characters that were kept, not the number sent.
            if (!std::isfinite(at) || std::trunc(at) < 0 || std::trunc(at) >= chars.size()) continue;
            // Counts code points, not QString units, so a rare character stored as a surrogate
            // pair still passes as one.
            if (codePointCount(answer) != 1) continue;
            CiPuzzle p;
            p.word = CiData{chars.join(QString()), chars, roundText(item, "pinyin")};
            p.blankIndex = int(std::trunc(at));
            p.answer = answer;
            puzzles_ << p;
        }
    const Json* pool = round.is_object() && round.contains("pool") ? &round["pool"] : nullptr;
    if (pool && pool->is_array())
        for (const Json& c : *pool) {
            if (pool_.size() >= CiCrossword::kMostPool) break;
            if (const std::optional<QString> text = itemText(c)) pool_ << *text;
        }
    resetScores();
    totalRounds_ = 1;
    started_ = true;
    // Has to follow the filling of the board, since it searches the new puzzles.
    selectFirstUnsolved();
}

Json CiCrosswordRules::fillNote(int puzzle, const QString& character) {
    Json note = Json::object();
    note["puzzle"] = puzzle;
    note["char"] = character.toStdString();
    return note;
}

// The puzzle is named by its position, which works because all devices play the same board. Only
// the exact answer to a word still open is accepted, so a repeated note returns false. Score,
// right picks and mistakes are left alone: they count this device's own picks.
bool CiCrosswordRules::takeFill(const QString& action, const Json& payload) {
    if (action != QLatin1String(CiCrossword::kFillAction) || !payload.is_object()) return false;
    if (!payload.contains("puzzle") || !payload["puzzle"].is_number()) return false;
    if (!payload.contains("char") || !payload["char"].is_string()) return false;
    const double at = payload["puzzle"].get<double>();
    if (!std::isfinite(at) || std::trunc(at) < 0 || std::trunc(at) >= puzzles_.size()) return false;
    CiPuzzle& p = puzzles_[int(std::trunc(at))];
    const QString character = QString::fromStdString(payload["char"].get<std::string>());
    if (p.solved || character != p.answer) return false;
    p.placed = character;
    p.solved = true;
    selectFirstUnsolved();
    return true;
}

void CiCrosswordRules::selectFirstUnsolved() {
    // Stays -1 when the board is empty or fully solved, and pick() then ignores every character.
    selected_ = -1;
    for (int i = 0; i < puzzles_.size(); ++i)
        if (!puzzles_.at(i).solved) {
            selected_ = i;
            return;
        }
}

bool CiCrosswordRules::select(int index) {
    if (index < 0 || index >= puzzles_.size() || puzzles_.at(index).solved || index == selected_) return false;
    selected_ = index;
    return true;
}

// The character is checked against the selected word only, so one that would solve another open
// word still counts as wrong. After one right pick the score is 100; five wrong ones bring it to 0
// and a sixth leaves it there, but all six count as mistakes.
CiCrosswordRules::Pick CiCrosswordRules::pick(const QString& character) {
    if (finished_ || selected_ < 0 || selected_ >= puzzles_.size() || puzzles_.at(selected_).solved)
        return Pick::ignored;
    CiPuzzle& p = puzzles_[selected_];
    if (character == p.answer) {
        p.placed = character;
        p.solved = true;
        ++rights_;
        score_ += CiCrossword::kRightPoints;
        selectFirstUnsolved();
        return Pick::right;
    }
    ++mistakes_;
    score_ = std::max(0, score_ - CiCrossword::kWrongPoints);
    return Pick::wrong;
}

bool CiCrosswordRules::boardFull() const {
    // The check for an empty board is needed because all_of is true for an empty list, which would
    // make a board without puzzles count as completed.
    return !puzzles_.isEmpty() &&
           std::all_of(puzzles_.begin(), puzzles_.end(), [](const CiPuzzle& p) { return p.solved; });
}

bool CiCrosswordRules::isTileDimmed(const QString& character) const {
    bool solvedOne = false;
    for (const CiPuzzle& p : puzzles_) {
        if (p.answer != character) continue;
        // One open word that needs the character settles it. If two words share an answer, the
        // tile stays bright after the first is solved; a character that answers no word is not
        // dimmed at all.
        if (!p.solved) return false;
        solvedOne = true;
    }
    return solvedOne;
}

int CiCrosswordRules::stars() const { return mistakes_ == 0 ? 3 : mistakes_ <= 3 ? 2 : 1; }

}  // namespace quillon
