// The piece randomiser of TetrisFlameGame: the pending piece's type, the
// character all its blocks carry and its kind. It prefers characters that
// form a lesson word with blocks on the field; a high stack brings helper
// pieces aimed at the fullest row and, near the top, a golden block; at
// levels 1 to 3 a piece is sometimes aimed at a nearly finished row. Every
// character handed out is counted as practised.

#include "app/custom_code/games/tetris/tetris_flame_game.h"

#include <array>

namespace quillon {

namespace {

// The bounds are tested before the grid is read, so callers may probe neighbours off the edge of
// the field; those count as not filled.
bool filled(const Grid& grid, int row, int col) {
    return row >= 0 && row < Tetris::kRows && col >= 0 && col < Tetris::kCols && grid[size_t(row)][size_t(col)];
}

int emptyCells(const GridRow& row) {
    int n = 0;
    for (const auto& cell : row)
        if (!cell) ++n;
    return n;
}

}  // namespace

// Row 0 is the top, so a smaller result means a higher stack. An empty field gives kRows, one past
// the last row.
int TetrisFlameGame::topRow() const {
    for (int r = 0; r < Tetris::kRows; ++r)
        for (int k = 0; k < Tetris::kCols; ++k)
            if (_grid[size_t(r)][size_t(k)]) return r;
    return Tetris::kRows;
}

// The cases run from most to least urgent, and the first to succeed returns. A draw is made only
// when its height or level test holds, so the field's state decides how many draws a piece uses;
// reordering the tests changes the sequence a seeded source yields.
void TetrisFlameGame::_generateNext() {
    // With no source set, 0.99 lies above every threshold used here, so each chance fails and the
    // plain pick at the end is reached.
    auto real = [this] { return draws_.real ? draws_.real() : 0.99; };
    auto below = [this](int bound) { return draws_.below ? draws_.below(bound) : 0; };
    // A row of -1 means no target and goes straight to the general pick, as does a row for which
    // no word can be formed.
    auto charsFor = [this](int row) {
        if (row >= 0) {
            if (const std::optional<QString> c = _pickWordFormingCharForRow(row)) return QStringList(4, *c);
        }
        return _pickPieceChars();
    };
    _nextSpecial = BlockSpecial::normal;
    const int top = topRow();

    if (top <= 2 && real() < 0.75) {
        _nextType = PieceType::G;
        _nextChars = _pickChars(1);
        _nextSpecial = BlockSpecial::golden;
        return;
    }
    // A failed golden draw also lands here, with a fresh draw: at top <= 2 a helper comes with
    // 0.25 * 0.55, about 14%.
    if (top <= 5 && real() < 0.55) {
        int target = -1;
        int best = 0;
        // Scanning upwards with a strict comparison keeps the lowest of equally full rows. Full
        // rows are passed over, and empty ones never beat the starting best of 0.
        for (int r = Tetris::kRows - 1; r >= 0; --r) {
            const int count = Tetris::kCols - emptyCells(_grid[size_t(r)]);
            if (count > best && count < Tetris::kCols) {
                best = count;
                target = r;
            }
        }
        static constexpr std::array<PieceType, 4> helpers = {PieceType::I, PieceType::I, PieceType::S, PieceType::Z};
        _nextType = helpers[size_t(below(4))];
        _nextChars = charsFor(target);
        _nextSpecial = BlockSpecial::helper;
        return;
    }
    const int level = levelOf(linesCleared);
    // The chance falls with the level: 0.55 at level 1, 0.40 at 2, 0.25 at 3. If no row qualifies,
    // the loop ends and the plain pick follows.
    if (level <= 3 && real() < 0.55 - 0.15 * (level - 1)) {
        for (int r = Tetris::kRows - 1; r >= 0; --r) {
            const int empty = emptyCells(_grid[size_t(r)]);
            // The lowest row with 1 to 4 gaps wins, even if a higher one is fuller.
            if (empty < 1 || empty > 4) continue;
            static constexpr std::array<PieceType, 5> wide = {PieceType::T, PieceType::S, PieceType::Z, PieceType::L,
                                                              PieceType::J};
            static constexpr std::array<PieceType, 3> narrow = {PieceType::I, PieceType::L, PieceType::J};
            _nextType = empty >= 3 ? wide[size_t(below(5))] : narrow[size_t(below(3))];
            _nextChars = charsFor(r);
            _nextSpecial = BlockSpecial::normal;
            return;
        }
    }
    // The draw of 0 to 6 is cast directly, so the order of PieceType's enumerators decides which
    // type each number gives.
    _nextType = PieceType(below(7));
    _nextChars = _pickPieceChars();
    _nextSpecial = BlockSpecial::normal;
}

QStringList TetrisFlameGame::_pickPieceChars() {
    const double draw = draws_.real ? draws_.real() : 0.99;
    if (draw < 0.7) {
        if (const std::optional<QString> c = _pickWordFormingChar()) return QStringList(4, *c);
    }
    return _pickChars(4);
}

// A character qualifies if it makes a word before or after some neighbour. Candidates are gathered
// in pool order and once each, so repeats in the pool add no weight and the set's unspecified
// iteration order cannot alter the result of a draw.
std::optional<QString> TetrisFlameGame::pickWordFormingFrom(const QSet<QString>& neighbours) {
    if (neighbours.isEmpty()) return std::nullopt;
    QStringList candidates;
    for (const QString& c : characterPool) {
        if (candidates.contains(c)) continue;
        for (const QString& n : neighbours) {
            if (validCi.contains(c + n) || validCi.contains(n + c)) {
                candidates.append(c);
                break;
            }
        }
    }
    if (candidates.isEmpty()) return std::nullopt;
    const QString pick = candidates.at(draws_.below ? draws_.below(int(candidates.size())) : 0);
    _practicedChars.insert(pick);
    return pick;
}

std::optional<QString> TetrisFlameGame::_pickWordFormingChar() {
    if (validCi.isEmpty() || characterPool.isEmpty()) return std::nullopt;
    QSet<QString> onField;
    for (const GridRow& row : _grid)
        for (const auto& cell : row)
            if (cell) onField.insert(cell->character);
    return pickWordFormingFrom(onField);
}

// Gathers the characters touching the row's gaps on all four sides, including blocks in the rows
// above and below. A row without such neighbours gives an empty set and so no pick.
std::optional<QString> TetrisFlameGame::_pickWordFormingCharForRow(int row) {
    if (validCi.isEmpty() || characterPool.isEmpty() || row < 0 || row >= Tetris::kRows) return std::nullopt;
    QSet<QString> around;
    for (int k = 0; k < Tetris::kCols; ++k) {
        if (_grid[size_t(row)][size_t(k)]) continue;
        static constexpr std::array<std::array<int, 2>, 4> sides = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
        for (const auto& d : sides) {
            const int r = row + d[0];
            const int c = k + d[1];
            if (filled(_grid, r, c)) around.insert(_grid[size_t(r)][size_t(c)]->character);
        }
    }
    return pickWordFormingFrom(around);
}

// Walks the pool in turn, wrapping at its end, and returns n copies of one character. Word-forming
// picks leave the cursor alone, so they don't skip anyone's turn.
QStringList TetrisFlameGame::_pickChars(int n) {
    QString c;
    if (!characterPool.isEmpty()) {
        c = characterPool.at(qsizetype(_charCursor % characterPool.size()));
        ++_charCursor;
    } else {
        const QStringList& numerals = fallbackCharacters();
        c = numerals.at(draws_.below ? draws_.below(int(numerals.size())) : 0);
    }
    _practicedChars.insert(c);
    return QStringList(n, c);
}

}  // namespace quillon
