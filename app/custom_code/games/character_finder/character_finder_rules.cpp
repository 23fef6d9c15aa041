/*
 * Builds a 6 by 6 board of hidden words, turns it into a room round's JSON and back, and keeps the
 * play of one board. buildBoard places the words first and fills the empty cells last;
 * roundPayload and readRound are the two ends of one format, and start takes a board from either
 * source. After that tap and takeFoundByOther both add to found_, which stars and cellFound read,
 * but only tap adds to the score. Words are matched by their text, not by their place.
 */
#include "app/custom_code/games/character_finder/character_finder_rules.h"

#include "app/custom_code/games/data/word_game_words.h"
#include "app/custom_code/games/frame/game_draws.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kSide = CharacterFinder::kSide;

// How many cells a word takes: its characters (two at the least, as the tap rule reads a pair).
int lengthOf(const CiData& word) {
    // Without a chars list the text is counted in code points, so a character stored as two UTF-16
    // units still takes one cell.
    const int n = int(word.chars.isEmpty() ? codePointCount(word.ci) : word.chars.size());
    return std::max(2, n);
}

// The last cell must fit as well as the first: a two-character word across from column 4 ends at 5
// and fits, from column 5 it would end at 6 and does not.
bool liesOnGrid(const PlacedWord& w) {
    if (w.startRow < 0 || w.startCol < 0 || w.startRow >= kSide || w.startCol >= kSide) return false;
    const int last = lengthOf(w.word) - 1;
    return w.horizontal ? w.startCol + last < kSide : w.startRow + last < kSide;
}

// A missing key and a value that is no integer both give the fallback.
int intAt(const Json& object, const char* key, int missing) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return missing;
    const long long v = it->get<long long>();
    // Far off the grid either way; kept small so no sum overflows.
    return int(std::clamp<long long>(v, -1000, 1000));
}

}  // namespace

// The range stops before start + n: a two-character word across from column 3 covers columns 3 and
// 4.
bool PlacedWord::covers(int row, int col) const {
    const int n = lengthOf(word);
    if (horizontal) return row == startRow && col >= startCol && col < startCol + n;
    return col == startCol && row >= startRow && row < startRow + n;
}

CharacterFinderRules::CharacterFinderRules(RandomSource& random) : random_(random) {}

QList<CiData> CharacterFinderRules::builtInWords() {
    // Built on the first call and kept; the order matters, since buildBoard takes the first
    // builtIn entries.
    static const QList<CiData> words = [] {
        QList<CiData> list;
        const std::pair<const char16_t*, const char16_t*> rows[] = {
            {u"学生", u"xué shēng"}, {u"老师", u"lǎo shī"}, {u"朋友", u"péng yǒu"}, {u"中国", u"zhōng guó"},
            {u"学校", u"xué xiào"},  {u"读书", u"dú shū"},  {u"大家", u"dà jiā"},
        };
        for (const auto& [ci, pinyin] : rows) list.append(ciDataOf(QString::fromUtf16(ci), QString::fromUtf16(pinyin)));
        return list;
    }();
    return words;
}

QStringList CharacterFinderRules::fillerCharacters() {
    return codePointsOf(QStringLiteral("人大小上下中日月水火木金土山石田"));
}

FinderBoard CharacterFinderRules::buildBoard(const QList<CiData>& lessonWords, const QStringList& lessonCharacters,
                                             int builtIn) {
    // mid stops at the list's end, so a builtIn above 7 simply offers all seven words.
    QList<CiData> words = twoCharacterWordsPadded(lessonWords, builtInWords().mid(0, builtIn), CharacterFinder::kPadBelow);
    // Shuffled before the cap below, so with more than 8 words the draw also decides which ones
    // get a try. Changing the order of the draws would change the board a seeded source gives.
    shuffleWith(random_, words);
    FinderBoard board;
    for (int r = 0; r < kSide; ++r) board.grid.append(QStringList(kSide, QString()));
    // A word that finds no room is left out and the board goes on with fewer, so code after this
    // must count board.placed, not the words passed in.
    for (qsizetype i = 0; i < words.size() && i < CharacterFinder::kMostWords; ++i) tryPlaceWord(board, words.at(i));
    QStringList fillers;
    // Empty texts are dropped because readRound refuses a cell that is not exactly one character.
    // Repeats stay, so a character listed twice is drawn more often.
    for (const QString& c : lessonCharacters)
        if (!c.isEmpty()) fillers.append(c);
    if (fillers.isEmpty()) fillers = fillerCharacters();
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            if (board.grid[r][c].isEmpty()) board.grid[r][c] = fillers.at(drawBelow(random_, int(fillers.size())));
    return board;
}

bool CharacterFinderRules::tryPlaceWord(FinderBoard& board, const CiData& word) {
    // Taken from the text itself, so the number of cells tested and written is the true one,
    // without the minimum of two in lengthOf.
    const QStringList chars = codePointsOf(word.ci);
    const int n = int(chars.size());
    if (n < 1 || n > kSide) return false;
    for (int attempt = 0; attempt < CharacterFinder::kAttempts; ++attempt) {
        const bool horizontal = drawBelow(random_, 2) == 0;
        int row = 0, col = 0;
        if (horizontal) {
            row = drawBelow(random_, kSide);
            // Only starts that leave room for the whole word are drawn: n = 2 gives 5 choices, 0
            // to 4. The other axis has all 6.
            col = drawBelow(random_, kSide - n + 1);
        } else {
            row = drawBelow(random_, kSide - n + 1);
            col = drawBelow(random_, kSide);
        }
        bool fits = true;
        // All cells are checked before any is written, so a failed attempt leaves the grid as it
        // was.
        for (int k = 0; k < n && fits; ++k) {
            const QString& cell = board.grid[horizontal ? row : row + k][horizontal ? col + k : col];
            fits = cell.isEmpty() || cell == chars.at(k);
        }
        if (!fits) continue;
        for (int k = 0; k < n; ++k) board.grid[horizontal ? row : row + k][horizontal ? col + k : col] = chars.at(k);
        PlacedWord placed;
        placed.word = word;
        // The split just written into the grid is stored with the word, so covers measures the
        // same cells.
        placed.word.chars = chars;
        placed.startRow = row;
        placed.startCol = col;
        placed.horizontal = horizontal;
        board.placed.append(placed);
        return true;
    }
    return false;
}

Json CharacterFinderRules::roundPayload(const FinderBoard& board) {
    Json grid = Json::array();
    for (const QStringList& row : board.grid) {
        Json cells = Json::array();
        for (const QString& c : row) cells.push_back(c.toStdString());
        grid.push_back(std::move(cells));
    }
    Json placed = Json::array();
    for (const PlacedWord& w : board.placed) {
        // The word's own fields and its position share one flat object, which is why readRound
        // hands the whole item to ciDataFromMap.
        Json item = ciDataToMap(w.word);
        item["startRow"] = w.startRow;
        item["startCol"] = w.startCol;
        item["horizontal"] = w.horizontal;
        placed.push_back(std::move(item));
    }
    Json payload = Json::object();
    payload["grid"] = std::move(grid);
    payload["placedWords"] = std::move(placed);
    return payload;
}

std::optional<FinderBoard> CharacterFinderRules::readRound(const Json& round) {
    if (!round.is_object()) return std::nullopt;
    const auto grid = round.find("grid");
    const auto placed = round.find("placedWords");
    if (grid == round.end() || placed == round.end() || !grid->is_array() || !placed->is_array()) return std::nullopt;
    if (grid->size() != size_t(kSide)) return std::nullopt;
    FinderBoard board;
    for (const Json& row : *grid) {
        if (!row.is_array() || row.size() != size_t(kSide)) return std::nullopt;
        QStringList cells;
        for (const Json& cell : row) {
            // The length here is in UTF-8 bytes and is tested before the conversion; one code
            // point needs at most 4, so 8 refuses no single character.
            if (!cell.is_string() || cell.get_ref<const std::string&>().size() > 8) return std::nullopt;
            const QString text = QString::fromStdString(cell.get<std::string>());
            if (codePointCount(text) != 1) return std::nullopt;
            cells.append(text);
        }
        board.grid.append(cells);
    }
    QStringList seen;
    int read = 0;
    for (const Json& item : *placed) {
        // Entries past the eighth are ignored rather than refused. Skipped repeats count too, so 8
        // entries with one repeat leave 7 words.
        if (++read > CharacterFinder::kMostWords) break;
        if (!item.is_object()) return std::nullopt;
        PlacedWord w;
        w.word = ciDataFromMap(item);
        w.startRow = intAt(item, "startRow", 0);
        w.startCol = intAt(item, "startCol", 0);
        const auto horizontal = item.find("horizontal");
        // Only an explicit false makes the word run downwards; a missing or non-boolean value
        // reads as across.
        w.horizontal = horizontal == item.end() || !horizontal->is_boolean() || horizontal->get<bool>();
        if (!liesOnGrid(w)) return std::nullopt;
        // One hidden word per word: a second one could never be found.
        if (seen.contains(w.word.ci)) continue;
        seen.append(w.word.ci);
        board.placed.append(w);
    }
    return board;
}

// Everything from the last board is reset here, so one rules object can play several boards in
// turn.
void CharacterFinderRules::start(FinderBoard board) {
    board_ = std::move(board);
    found_.clear();
    byOthers_.clear();
    selected_.reset();
    score_ = 0;
    secondsLeft_ = CharacterFinder::kSeconds;
    over_ = false;
    started_ = true;
}

CharacterFinderRules::TapResult CharacterFinderRules::tap(int row, int col) {
    TapResult r;
    if (over_ || !started_ || row < 0 || col < 0 || row >= kSide || col >= kSide) {
        r.kind = Tap::ignored;
        return r;
    }
    if (!selected_) {
        selected_ = std::pair(row, col);
        r.kind = Tap::selected;
        return r;
    }
    const auto [r0, c0] = *selected_;
    // The first cell is forgotten whatever the pair turns out to be, so the next tap starts a new
    // pair.
    selected_.reset();
    // Tapping the same cell twice gives a difference of 0 both ways, so it is no pair and just
    // clears the selection.
    const bool horizontalPair = r0 == row && std::abs(c0 - col) == 1;
    const bool verticalPair = c0 == col && std::abs(r0 - row) == 1;
    if (!horizontalPair && !verticalPair) {
        r.kind = Tap::cleared;
        return r;
    }
    // The smaller row and column give the start for either tap order: (2,4) then (2,3) looks for a
    // word across from (2,3).
    const int startRow = std::min(r0, row), startCol = std::min(c0, col);
    for (const PlacedWord& w : std::as_const(board_.placed)) {
        if (found_.contains(w.word.ci) || w.startRow != startRow || w.startCol != startCol ||
            w.horizontal != horizontalPair)
            continue;
        found_.append(w.word.ci);
        score_ += CharacterFinder::kPoints;
        r.kind = Tap::found;
        r.word = w.word.ci;
        return r;
    }
    r.kind = Tap::noWord;
    return r;
}

// The word joins found_ without points, so a later tap on it here scores nothing, and a repeated
// note returns false.
bool CharacterFinderRules::takeFoundByOther(const QString& word) {
    if (over_ || found_.contains(word)) return false;
    const bool hidden = std::any_of(board_.placed.cbegin(), board_.placed.cend(),
                                    [&](const PlacedWord& w) { return w.word.ci == word; });
    if (!hidden) return false;
    found_.append(word);
    byOthers_.append(word);
    return true;
}

bool CharacterFinderRules::tick() {
    // A board that is over no longer counts down; the answer still tells whether the time had run
    // out. Reaching 0 does not set over_, so the caller has to call end.
    if (over_ || secondsLeft_ <= 0) return secondsLeft_ <= 0;
    --secondsLeft_;
    return secondsLeft_ <= 0;
}

int CharacterFinderRules::stars() const {
    const qsizetype f = found_.size(), p = board_.placed.size();
    if (f >= p) return 3;
    // Doubling avoids rounding: of 5 words, 3 found give 6 >= 5 and 2 stars, 2 found give 4 and 1
    // star. A board with no words has already returned 3.
    return 2 * f >= p ? 2 : 1;
}

bool CharacterFinderRules::cellFound(int row, int col, bool* byOther) const {
    bool any = false, other = false;
    // The loop does not stop at the first match, because a crossing cell can belong to two found
    // words and either may be another player's.
    for (const PlacedWord& w : board_.placed) {
        if (!w.covers(row, col) || !found_.contains(w.word.ci)) continue;
        any = true;
        other = other || byOthers_.contains(w.word.ci);
    }
    if (byOther) *byOther = other;
    return any;
}

}  // namespace quillon
