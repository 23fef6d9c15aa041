#pragma once
// TetrisFlameGame: the rules of the character falling-blocks game. Pieces
// carrying one lesson character each fall into the 14 x 10 field; a piece
// that locks beside a block whose character completes a two-character
// lesson word (either order) scores a word; full rows clear after 0.35 s
// while their characters' pinyin floats up; every four rows raise the level
// (up to 10), which pauses 1.2 s and empties the field. The game ends when a
// new piece cannot enter at its spawn position.
//
// Widget-free: the screen steps update(dt) from the arcade kit's loop,
// forwards its keys and buttons, and reads the state for the drawing
// (TetrisPainter). Draws come from an injected source of reals and whole
// numbers, so a test scripts them. Callbacks run synchronously inside the
// operations; within one lock every word bonus comes first, then the
// piece-locked call, then the lines-cleared call.
//
// The rules keep two promises beyond the plain loop: a move or rotation
// during the lock delay that leaves room below ends the delay (gravity
// resumes, the piece never locks in the air), and a word counts only for a
// pair of blocks of which at least one was on the field before the lock (a
// piece's own equal characters never score among themselves). An area too
// small for a positive cell keeps the game waiting, as if paused.

#include "app/custom_code/games/arcade/arcade_grid.h"
#include "app/custom_code/games/arcade/arcade_input.h"
#include "app/custom_code/games/tetris/tetris_field.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quillon {

class RandomSource;

// The draws of the randomiser: a real in [0, 1) and a whole number in [0, bound).
struct TetrisDraws {
    std::function<double()> real;
    std::function<int(int bound)> below;
    // Both from a random source (which must outlive the draws).
    static TetrisDraws from(RandomSource& random);
};

class TetrisFlameGame {
public:
    struct Callbacks {
        std::function<void()> onGameOver;
        std::function<void(int count)> onLinesClear;
        std::function<void()> onPieceLocked;
        std::function<void(const QString& word, int points)> onWordBonus;
        std::function<void()> onLevelUp;  // may be empty
    };

    static constexpr double kClearSeconds = 0.35;
    static constexpr double kLevelUpSeconds = 1.2;
    static constexpr double kLockSeconds = 0.5;
    static constexpr double kSoftDropSeconds = 0.04;
    static constexpr int kWordPoints = 100;

    TetrisFlameGame(QStringList characterPool, Callbacks callbacks, TetrisDraws draws,
                    QHash<QString, QString> pinyinMap = {}, QSet<QString> validCi = {});

    // The lesson inputs; the screen sets them before each new game.
    QStringList characterPool;
    QHash<QString, QString> pinyinMap;
    QSet<QString> validCi;

    // Level of a line count: min(lines / 4 + 1, 10).
    static int levelOf(int lines);
    // The fallback characters of a lesson without any: the numerals one to ten.
    static const QStringList& fallbackCharacters();

    // The view's first size (onLoad) and every later one.
    void onLoad();
    void onGameResize(QSizeF size);
    bool isLoaded() const { return loaded_; }

    void start();
    void moveLeft();
    void moveRight();
    void rotateCW();
    void rotateCCW();
    void hardDrop();
    void softDropStart() { _softDrop = true; }
    void softDropEnd() { _softDrop = false; }
    void update(double dt);
    KeyResult onKeyEvent(const ArcadeKey& key);

    // Getters the screen shows.
    QString activeCharacter() const;
    QString activePinyin() const;
    QString nextCharacter() const;
    QString nextPinyin() const;
    int practicedCharCount() const { return int(_practicedChars.size()); }
    int level() const { return _level; }

    int linesCleared = 0;
    bool isPlaying = false;
    bool isPaused = false;
    bool isGameOver = false;

    // The field's services (the drawing and the tests use them).
    void _initGrid();
    bool _isValid(PieceType type, int rotation, int row, int col) const;
    std::vector<Cell> _getActiveCells() const;
    int _ghostRow() const;
    double dropInterval() const;

    // What the drawing reads.
    const Grid& grid() const { return _grid; }
    Grid& gridForTests() { return _grid; }
    const std::optional<ActivePiece>& activePiece() const { return _activePiece; }
    std::optional<ActivePiece>& activePieceForTests() { return _activePiece; }
    const FieldLayout& layout() const { return layout_; }
    QSizeF gameSize() const { return size_; }
    PieceType nextType() const { return _nextType; }
    const QStringList& nextChars() const { return _nextChars; }
    BlockSpecial nextSpecial() const { return _nextSpecial; }
    const std::optional<std::vector<int>>& clearingRows() const { return _clearingRows; }
    double clearTimer() const { return _clearTimer; }
    bool levelUpActive() const { return _levelUpActive; }
    double levelUpTimer() const { return _levelUpTimer; }
    double pulsePhase() const { return _pulsePhase; }
    const std::vector<PinyinFloat>& pinyinFloats() const { return _pinyinFloats; }
    const std::vector<WordHighlight>& wordHighlights() const { return _wordHighlights; }
    double wordFlash() const { return _wordFlash; }
    const QString& lastWord() const { return _lastWord; }
    bool isLocking() const { return _isLocking; }
    double lockTimer() const { return _lockTimer; }
    bool softDrop() const { return _softDrop; }
    // Whether the rules act now: playing, neither paused nor over, and room for a field.
    bool isActing() const;

    // The randomiser (tetris_randomiser.cpp); public so tests drive it.
    void _generateNext();
    QStringList _pickPieceChars();
    std::optional<QString> _pickWordFormingChar();
    std::optional<QString> _pickWordFormingCharForRow(int row);
    QStringList _pickChars(int n);
    int topRow() const;

private:
    bool canAct() const;
    void _spawnPiece();
    bool _moveDown();
    void _tryRotation(int target);
    // After a successful move or turn in the lock delay: restart it, or end it when room opened below.
    void afterShift();
    void _lockPiece();
    void _scanForWordsNear(const std::vector<Cell>& cells);
    void _createPinyinFloats(const std::vector<int>& rows);
    void _removeRows(const std::vector<int>& rows);
    std::optional<QString> pickWordFormingFrom(const QSet<QString>& neighbours);

    Callbacks callbacks_;
    TetrisDraws draws_;
    Grid _grid;
    std::optional<ActivePiece> _activePiece;
    PieceType _nextType = PieceType::T;
    QStringList _nextChars;
    BlockSpecial _nextSpecial = BlockSpecial::normal;
    double _dropTimer = 0;
    bool _isLocking = false;
    double _lockTimer = 0;
    bool _softDrop = false;
    std::optional<std::vector<int>> _clearingRows;
    double _clearTimer = 0;
    int _level = 1;
    bool _levelUpActive = false;
    double _levelUpTimer = 0;
    int _charCursor = 0;
    QSet<QString> _practicedChars;
    std::vector<PinyinFloat> _pinyinFloats;
    std::vector<WordHighlight> _wordHighlights;
    double _wordFlash = 0;
    QString _lastWord;
    double _pulsePhase = 0;
    bool loaded_ = false;
    QSizeF size_;
    FieldLayout layout_;
};

}  // namespace quillon
