/*
 * Runs the game as a state machine stepped by update(): a piece falls, rests through a lock delay,
 * is written into the grid, and is followed either by the next piece or by a row-clearing phase
 * that may lead into a level-up pause. _grid holds the placed blocks and _activePiece the falling
 * one, which stays empty during the clearing and level-up phases, so player moves do nothing then.
 * Moves, turns, gravity and the ghost all test positions with _isValid before anything changes.
 * onLoad must run before update() has any effect, and start() begins each game.
 */
#include "app/custom_code/games/tetris/tetris_flame_game.h"

#include "app/custom_code/games/frame/game_draws.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <set>

namespace quillon {

TetrisDraws TetrisDraws::from(RandomSource& random) {
    TetrisDraws d;
    d.real = [&random] { return drawReal(random); };
    d.below = [&random](int bound) { return drawBelow(random, bound); };
    return d;
}

TetrisFlameGame::TetrisFlameGame(QStringList pool, Callbacks callbacks, TetrisDraws draws,
                                 QHash<QString, QString> pinyin, QSet<QString> words)
    : characterPool(std::move(pool)),
      pinyinMap(std::move(pinyin)),
      validCi(std::move(words)),
      callbacks_(std::move(callbacks)),
      draws_(std::move(draws)) {
    // Gives _grid its full set of rows at once, since _isValid indexes it without checking its
    // size.
    _initGrid();
}

// Whole-number division makes steps of four: 3 lines give level 1, 4 give level 2, and 36 or more
// stay at 10. A negative count is treated as 0.
int TetrisFlameGame::levelOf(int lines) { return std::min(std::max(lines, 0) / 4 + 1, 10); }

const QStringList& TetrisFlameGame::fallbackCharacters() {
    static const QStringList numerals = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                         QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                         QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"),
                                         QStringLiteral("十")};
    return numerals;
}

// ---------------------------------------------------------------- field

void TetrisFlameGame::onLoad() {
    // Later calls stop here, so they cannot wipe the field of a running game.
    if (loaded_) return;
    _initGrid();
    loaded_ = true;
    layout_ = fieldLayoutFor(size_);
}

void TetrisFlameGame::onGameResize(QSizeF size) {
    // The size is kept even before loading, because onLoad computes the first layout from it.
    size_ = size;
    if (loaded_) layout_ = fieldLayoutFor(size_);
}

void TetrisFlameGame::_initGrid() { _grid.assign(Tetris::kRows, GridRow{}); }

// Takes the position as arguments instead of reading the active piece, so callers can test a
// candidate before committing to it. Bounds come first, as the grid lookup is only valid inside
// them; a cell above row 0 is rejected like one past the floor.
bool TetrisFlameGame::_isValid(PieceType type, int rotation, int row, int col) const {
    for (const ShapeCell& c : shapeAt(type, rotation)) {
        const int r = row + c.row;
        const int k = col + c.col;
        if (r < 0 || r >= Tetris::kRows || k < 0 || k >= Tetris::kCols) return false;
        if (_grid[size_t(r)][size_t(k)]) return false;
    }
    return true;
}

// Cells come out in shape-table order, which _lockPiece relies on to match cell i with character
// i.
std::vector<Cell> TetrisFlameGame::_getActiveCells() const {
    std::vector<Cell> cells;
    if (!_activePiece) return cells;
    for (const ShapeCell& c : shapeAt(_activePiece->type, _activePiece->rotation))
        cells.push_back({_activePiece->row + c.row, _activePiece->col + c.col});
    return cells;
}

// Steps down from the piece's own row until the next row is blocked. The loop must end because
// _isValid rejects rows past the floor. With no piece the answer is 0, which is also a real row,
// so check for a piece first.
int TetrisFlameGame::_ghostRow() const {
    if (!_activePiece) return 0;
    const ActivePiece& p = *_activePiece;
    int row = p.row;
    while (_isValid(p.type, p.rotation, row + 1, p.col)) ++row;
    return row;
}

double TetrisFlameGame::dropInterval() const {
    // Soft drop replaces the level's speed altogether. Otherwise 0 to 3 lines give 1.5 s per row,
    // 8 lines give 1.0 s, and from 36 lines on it stays at 0.2 s.
    if (_softDrop) return kSoftDropSeconds;
    static constexpr std::array<double, 10> intervals = {1.5, 1.2, 1.0, 0.85, 0.7, 0.55, 0.45, 0.35, 0.28, 0.2};
    return intervals[size_t(std::min(linesCleared / 4, 9))];
}

// ---------------------------------------------------------------- game

bool TetrisFlameGame::isActing() const {
    // Before the view's first load the field is empty and play has begun; an
    // area with no room for a cell waits as if paused.
    return isPlaying && !isPaused && !isGameOver && (!loaded_ || layout_.hasRoom());
}

// The level-up pause needs no test of its own: the lock that led to it has already emptied
// _activePiece.
bool TetrisFlameGame::canAct() const { return isActing() && _activePiece && !_clearingRows; }

void TetrisFlameGame::start() {
    _initGrid();
    linesCleared = 0;
    isGameOver = false;
    isPaused = false;
    isPlaying = true;
    _isLocking = false;
    _softDrop = false;
    _clearingRows.reset();
    _clearTimer = 0;
    // The starting cursor is drawn at random when a source is set; without one it is 0.
    _charCursor = draws_.below ? draws_.below(100) : 0;
    _practicedChars.clear();
    _pinyinFloats.clear();
    _wordHighlights.clear();
    _level = 1;
    _levelUpActive = false;
    _levelUpTimer = 0;
    _nextSpecial = BlockSpecial::normal;
    _pulsePhase = 0;
    _wordFlash = 0;
    _lastWord.clear();
    _activePiece.reset();
    // Must come before _spawnPiece, which takes its piece from the next-piece fields; those may
    // still hold one from the previous game.
    _generateNext();
    _spawnPiece();
}

void TetrisFlameGame::_spawnPiece() {
    // The waiting piece is copied out before _generateNext draws the one after it.
    const PieceType type = _nextType;
    const QStringList chars = _nextChars;
    const BlockSpecial special = _nextSpecial;
    _generateNext();
    int widest = 0;
    for (const ShapeCell& c : shapeAt(type, 0)) widest = std::max(widest, c.col);
    ActivePiece p = pieceOf(type, QString(), special, 0, (9 - widest) / 2);
    p.chars = chars;
    _dropTimer = 0;
    _isLocking = false;
    _lockTimer = 0;
    // Soft drop does not carry over: the new piece falls at normal speed until softDropStart is
    // called again.
    _softDrop = false;
    // The final state is set before the callback, which runs synchronously and may read it.
    if (!_isValid(p.type, p.rotation, p.row, p.col)) {
        isGameOver = true;
        isPlaying = false;
        _activePiece.reset();
        if (callbacks_.onGameOver) callbacks_.onGameOver();
        return;
    }
    _activePiece = p;
}

// False means that the piece rests on something or that there is none. Gravity and hardDrop share
// this step, and each decides for itself what a false result leads to.
bool TetrisFlameGame::_moveDown() {
    if (!_activePiece) return false;
    ActivePiece& p = *_activePiece;
    if (!_isValid(p.type, p.rotation, p.row + 1, p.col)) return false;
    ++p.row;
    return true;
}

void TetrisFlameGame::afterShift() {
    if (!_isLocking || !_activePiece) return;
    const ActivePiece& p = *_activePiece;
    if (_isValid(p.type, p.rotation, p.row + 1, p.col)) {
        // Slid off its ledge: it falls again instead of locking in the air.
        _isLocking = false;
        _lockTimer = 0;
        // The piece waits a full drop interval before its next step down.
        _dropTimer = 0;
    } else {
        // Still supported: the lock delay starts over, giving another kLockSeconds after each
        // successful shift.
        _lockTimer = 0;
    }
}

void TetrisFlameGame::moveLeft() {
    if (!canAct()) return;
    ActivePiece& p = *_activePiece;
    // A blocked move returns before afterShift, so pushing against a wall does not prolong the
    // lock delay.
    if (!_isValid(p.type, p.rotation, p.row, p.col - 1)) return;
    --p.col;
    afterShift();
}

void TetrisFlameGame::moveRight() {
    if (!canAct()) return;
    ActivePiece& p = *_activePiece;
    if (!_isValid(p.type, p.rotation, p.row, p.col + 1)) return;
    ++p.col;
    afterShift();
}

void TetrisFlameGame::rotateCW() {
    if (!canAct() || _activePiece->type == PieceType::O) return;
    const int n = rotationCount(_activePiece->type);
    _tryRotation((_activePiece->rotation + 1) % n);
}

void TetrisFlameGame::rotateCCW() {
    if (!canAct() || _activePiece->type == PieceType::O) return;
    const int n = rotationCount(_activePiece->type);
    // Adding n - 1 instead of subtracting 1 keeps the index from going negative: state 0 of 4
    // turns to 3.
    _tryRotation((_activePiece->rotation + n - 1) % n);
}

void TetrisFlameGame::_tryRotation(int target) {
    ActivePiece& p = *_activePiece;
    // [column, row] shifts of the origin, in the order tried after the turn in place.
    static constexpr std::array<std::array<int, 2>, 6> kicks = {{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {-2, 0}, {2, 0}}};
    for (const auto& k : kicks) {
        if (_isValid(p.type, target, p.row + k[1], p.col + k[0])) {
            p.rotation = target;
            p.row += k[1];
            p.col += k[0];
            afterShift();
            return;
        }
    }
}

void TetrisFlameGame::hardDrop() {
    if (!canAct()) return;
    while (_moveDown()) {
    }
    // Locks at once, skipping the lock delay.
    _lockPiece();
}

// Decorations advance first, even while the game is paused or over. The rules after them run one
// phase per call, in the order clearing, level-up, lock delay, falling; each of the first three
// returns so that the later ones wait.
void TetrisFlameGame::update(double dt) {
    if (!loaded_) return;
    _pulsePhase = std::fmod(_pulsePhase + dt, 2 * M_PI);
    // Expired labels are removed before ageing, so one that reaches zero in this call is still in
    // the list until the next. At 0.5 per second a label lives 2 s and rises about 60 pixels.
    std::erase_if(_pinyinFloats, [](const PinyinFloat& f) { return f.life <= 0; });
    for (PinyinFloat& f : _pinyinFloats) {
        f.y -= 30 * dt;
        f.life -= 0.5 * dt;
    }
    std::erase_if(_wordHighlights, [](const WordHighlight& h) { return h.life <= 0; });
    for (WordHighlight& h : _wordHighlights) h.life -= 0.35 * dt;
    // Fades from 1 to 0 in roughly 0.45 s; the clamp stops it from going below zero.
    if (_wordFlash > 0) _wordFlash = std::clamp(_wordFlash - 2.2 * dt, 0.0, 1.0);
    // From here on the timers stand still during a pause and continue from the same value
    // afterwards.
    if (!isActing()) return;

    if (_clearingRows) {
        _clearTimer += dt;
        if (_clearTimer >= kClearSeconds) {
            const std::vector<int> rows = *_clearingRows;
            // The rows leave the grid only when the delay is over, so the drawing can still show
            // them until then. linesCleared was already raised in _lockPiece, so the level below
            // counts them.
            _removeRows(rows);
            _clearingRows.reset();
            _clearTimer = 0;
            const int level = levelOf(linesCleared);
            if (level > _level) {
                _level = level;
                _levelUpActive = true;
                _levelUpTimer = 0;
                // Replaces the waiting piece, which was drawn before the level rose. Nothing
                // spawns yet; that happens when the pause below runs out.
                _generateNext();
                if (callbacks_.onLevelUp) callbacks_.onLevelUp();
            } else {
                _spawnPiece();
            }
        }
        return;
    }
    if (_levelUpActive) {
        _levelUpTimer += dt;
        if (_levelUpTimer >= kLevelUpSeconds) {
            _levelUpActive = false;
            _levelUpTimer = 0;
            // The leftover blocks stay in the grid throughout the pause and are dropped just
            // before the new piece enters, so that piece meets an empty field.
            _initGrid();
            _spawnPiece();
        }
        return;
    }
    if (!_activePiece) return;
    if (_isLocking) {
        _lockTimer += dt;
        // Gravity is suspended during the lock delay; only afterShift can send the piece back to
        // falling.
        if (_lockTimer >= kLockSeconds) _lockPiece();
        return;
    }
    _dropTimer += dt;
    if (_dropTimer >= dropInterval()) {
        // The timer restarts at zero and drops any excess, so one call moves the piece by at most
        // one row however large dt is.
        _dropTimer = 0;
        // Landing is noticed only when a step fails. At the first speed a piece that reaches the
        // floor therefore rests 1.5 s before the 0.5 s delay even begins.
        if (!_moveDown()) {
            _isLocking = true;
            _lockTimer = 0;
        }
    }
}

void TetrisFlameGame::_lockPiece() {
    if (!_activePiece) return;
    // Piece and cells are copied because _activePiece is emptied below while both are still
    // needed.
    const ActivePiece piece = *_activePiece;
    const std::vector<Cell> cells = _getActiveCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell c = cells[i];
        if (c.row < 0 || c.row >= Tetris::kRows || c.col < 0 || c.col >= Tetris::kCols) continue;
        // value() yields an empty string if there are fewer characters than cells, where plain
        // indexing would be out of range.
        _grid[size_t(c.row)][size_t(c.col)] = GridCell{piece.chars.value(qsizetype(i)), piece.color};
    }
    // Runs after the blocks are written, since the scan reads the characters of both neighbours
    // from the grid.
    _scanForWordsNear(cells);
    _activePiece.reset();
    _isLocking = false;
    if (callbacks_.onPieceLocked) callbacks_.onPieceLocked();

    std::vector<int> full;
    if (piece.special == BlockSpecial::golden && !cells.empty()) {
        // The golden block clears the row it landed in, full or not.
        full.push_back(cells.front().row);
    } else {
        for (int r = 0; r < Tetris::kRows; ++r) {
            const GridRow& row = _grid[size_t(r)];
            if (std::all_of(row.begin(), row.end(), [](const auto& cell) { return cell.has_value(); }))
                full.push_back(r);
        }
    }
    if (full.empty()) {
        // With nothing to clear, the next piece enters within the same call, which can also end
        // the game.
        _spawnPiece();
        return;
    }
    // Reads the characters from the grid, so it has to run while the full rows are still there.
    _createPinyinFloats(full);
    // Hands over to the clearing phase of update(), which removes the rows and then spawns a piece
    // or starts the level-up pause. A golden block's row counts as one line.
    _clearingRows = full;
    _clearTimer = 0;
    linesCleared += int(full.size());
    if (callbacks_.onLinesClear) callbacks_.onLinesClear(int(full.size()));
}

// Looks at the four direct neighbours of each newly placed block. One lock can score several
// words, each with its own highlight and callback.
void TetrisFlameGame::_scanForWordsNear(const std::vector<Cell>& cells) {
    if (validCi.isEmpty()) return;
    auto inField = [](Cell c) { return c.row >= 0 && c.row < Tetris::kRows && c.col >= 0 && c.col < Tetris::kCols; };
    auto at = [this](Cell c) -> const std::optional<GridCell>& { return _grid[size_t(c.row)][size_t(c.col)]; };
    std::set<std::pair<int, int>> placed;
    for (const Cell c : cells) placed.insert({c.row, c.col});
    std::set<QString> seen;
    for (const Cell c : cells) {
        if (!inField(c) || !at(c)) continue;
        static constexpr std::array<std::array<int, 2>, 4> around = {{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
        for (const auto& d : around) {
            const Cell n{c.row + d[0], c.col + d[1]};
            if (!inField(n) || !at(n)) continue;
            // Both blocks of this lock: a piece's equal characters never score among themselves.
            if (placed.count({n.row, n.col})) continue;
            // Orders the pair by row, then column, so that it has the same key from either side:
            // (5,3) and (5,4) always give "5,3-5,4".
            const bool cFirst = c.row < n.row || (c.row == n.row && c.col < n.col);
            const Cell first = cFirst ? c : n;
            const Cell second = cFirst ? n : c;
            const QString key = QStringLiteral("%1,%2-%3,%4").arg(first.row).arg(first.col).arg(second.row).arg(second.col);
            if (!seen.insert(key).second) continue;
            const QString a = at(c)->character;
            const QString b = at(n)->character;
            QString word;
            // Both orders are tried wherever the blocks lie, the placed one's character first. If
            // 天 lands beside 今 and only 今天 is a lesson word, the second test finds it. A pair
            // scores at most once, even if both orders are words.
            if (validCi.contains(a + b)) word = a + b;
            else if (validCi.contains(b + a)) word = b + a;
            else continue;
            WordHighlight h;
            h.row1 = std::min(c.row, n.row);
            h.col1 = std::min(c.col, n.col);
            h.row2 = std::max(c.row, n.row);
            h.col2 = std::max(c.col, n.col);
            h.word = word;
            h.life = 1.0;
            _wordHighlights.push_back(h);
            _wordFlash = 1.0;
            // When one lock forms several words, the last one found remains here.
            _lastWord = word;
            if (callbacks_.onWordBonus) callbacks_.onWordBonus(word, kWordPoints);
        }
    }
}

// Makes one label per distinct character across all the rows, at the first cell that holds it,
// going left to right through the rows in the given order. A character without an entry in
// pinyinMap gets a label with empty pinyin.
void TetrisFlameGame::_createPinyinFloats(const std::vector<int>& rows) {
    QSet<QString> done;
    for (const int r : rows) {
        if (r < 0 || r >= Tetris::kRows) continue;
        for (int k = 0; k < Tetris::kCols; ++k) {
            const std::optional<GridCell>& cell = _grid[size_t(r)][size_t(k)];
            if (!cell || done.contains(cell->character)) continue;
            done.insert(cell->character);
            PinyinFloat f;
            // Pixel positions are fixed with the layout of this moment. With left 30 and cell 34,
            // column 2 gives 30 + 68 + 17 = 115.
            f.x = layout_.fieldLeft + k * layout_.cellSize + layout_.cellSize / 2;
            f.y = layout_.fieldTop + r * layout_.cellSize;
            f.character = cell->character;
            f.pinyin = pinyinMap.value(cell->character);
            f.life = 1.0;
            _pinyinFloats.push_back(f);
        }
    }
}

// Rebuilds the field from the surviving rows in their old order and fills up with empty rows on
// top, so the row count stays at kRows. Removing rows 12 and 13 keeps twelve, and the old row 11
// becomes row 13. The set makes duplicate row numbers harmless.
void TetrisFlameGame::_removeRows(const std::vector<int>& rows) {
    const std::set<int> gone(rows.begin(), rows.end());
    Grid kept;
    for (int r = 0; r < Tetris::kRows; ++r)
        if (!gone.count(r)) kept.push_back(_grid[size_t(r)]);
    Grid next(Tetris::kRows - kept.size(), GridRow{});
    next.insert(next.end(), kept.begin(), kept.end());
    _grid = std::move(next);
}

KeyResult TetrisFlameGame::onKeyEvent(const ArcadeKey& key) {
    // While no game is running the keys are left for others to handle.
    if (isGameOver || isPaused || !isPlaying) return KeyResult::ignored;
    // Only the soft-drop keys react to being released. The other phases are not told apart below.
    if (key.phase == KeyPhase::up) {
        if (key.key == Qt::Key_Down || key.key == Qt::Key_S) {
            softDropEnd();
            return KeyResult::handled;
        }
        return KeyResult::ignored;
    }
    // "Handled" means that the key belongs to the game, not that the piece moved: during row
    // clearing moveLeft does nothing, yet the key still counts as handled.
    switch (key.key) {
    case Qt::Key_Left:
    case Qt::Key_A: moveLeft(); return KeyResult::handled;
    case Qt::Key_Right:
    case Qt::Key_D: moveRight(); return KeyResult::handled;
    case Qt::Key_Up:
    case Qt::Key_X: rotateCW(); return KeyResult::handled;
    case Qt::Key_Z: rotateCCW(); return KeyResult::handled;
    case Qt::Key_Down:
    case Qt::Key_S: softDropStart(); return KeyResult::handled;
    case Qt::Key_Space: hardDrop(); return KeyResult::handled;
    default: return KeyResult::ignored;
    }
}

// ---------------------------------------------------------------- getters

QString TetrisFlameGame::activeCharacter() const {
    // The first block's character stands for the whole piece. The result is empty between pieces,
    // that is during row clearing, the level-up pause and after the game ends.
    return _activePiece && !_activePiece->chars.isEmpty() ? _activePiece->chars.first() : QString();
}

QString TetrisFlameGame::activePinyin() const {
    const QString c = activeCharacter();
    return c.isEmpty() ? QString() : pinyinMap.value(c);
}

QString TetrisFlameGame::nextCharacter() const { return _nextChars.isEmpty() ? QString() : _nextChars.first(); }

QString TetrisFlameGame::nextPinyin() const {
    const QString c = nextCharacter();
    // The result is empty both when no piece is waiting and when the map has no entry for its
    // character.
    return c.isEmpty() ? QString() : pinyinMap.value(c);
}

}  // namespace quillon
