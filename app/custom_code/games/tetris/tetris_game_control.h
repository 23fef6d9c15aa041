#pragma once
// TetrisGameControl: the character falling-blocks screen. It gives the
// engine (TetrisFlameGame) the lesson's characters, their pinyin and its
// two-character words, steps it on the game context's frame clock and shows
// it in an ArcadeView with the pause veil and the feedback flash over it;
// turns buttons, drags, flicks and keys into engine actions; keeps the
// score, the lines and the clock; and at the end records the award under
// "tetris" and opens the completion dialog with the stars, XP and coins it
// recorded. A game starts as soon as the screen opens.
//
// Two layouts: a column (header with the falling piece's character, the
// play area, a row of five buttons that act when a tap completes) and, on a
// phone held in landscape, three columns (back and pause at the left, the
// play area under a bar of badges, the next character and five buttons that
// act the moment they are pressed at the right).
//
// Solo, a game starts as soon as the screen opens. While the exit question
// shows, the game and its clock wait, and "Keep Playing" takes them on as
// they were.
//
// In a room (a round controller given) it waits for the round: the lead's
// device sends its lesson's characters, their pinyin, its two-character
// words, a seed and the round's length (tetris_round.h), and every player
// plays that round on its own field, the clock counting down. Each clear
// and word bonus is reported to the room as it scores; a field that fills
// up, or the clock running out, reports the player's round done and leaves
// a card saying it waits for the round's end. There is no pause, no exit
// question, no award and no dialog in a room: the room page counts down,
// keeps the scores and shows the final ones. A lead who only watches plays
// nothing: it sees the round's clock and the "Monitoring" note over an
// empty field, and sends no score.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/tetris/tetris_flame_game.h"
#include "app/custom_code/games/tetris/tetris_painter.h"
#include "app/loomwork/util/random_source.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;
class RoomRoundHookup;
class RoundController;
struct RoundStartEvent;
struct TetrisRound;

// How a room builds the screen: the room's round controller (borrowed), the
// device's nickname and whether this is a lead who only watches.
struct TetrisRoomArgs {
    RoundController* roundController = nullptr;
    std::optional<QString> nickname;
    bool watching = false;
};

// One of the screen's round buttons, painted with its icon.
class TetrisButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icon { back, pause, play, left, rotate, down, right, drop };
    TetrisButton(Icon icon, bool primary, QWidget* parent);
    void setIcon(Icon icon) {
        icon_ = icon;
        update();
    }
    Icon icon() const { return icon_; }
    QSize sizeHint() const override { return {54, 54}; }
    QSize minimumSizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    bool primary_;
};

class TetrisGameControl : public QWidget, public ArcadeSurface {
    Q_OBJECT
public:
    enum class Button { left, rotate, down, right, drop };
    static constexpr int kButtons = 5;
    // Points of 1 to 4 rows cleared at once, times the level.
    static int pointsFor(int rows, int level);
    // Stars of a game by its cleared lines.
    static int starsFor(int lines);

    // size: the space the screen fills (none: the parent lays it out);
    // room: the room's round controller (none or a null one: solo play).
    TetrisGameControl(std::optional<QSizeF> size, const GameContext& game, QWidget* parent = nullptr,
                      const TetrisRoomArgs& room = {});
    ~TetrisGameControl() override;

    TetrisFlameGame* engine() const { return _game.get(); }
    ArcadeView* view() const { return view_; }
    TetrisButton* button(Button b) const { return buttons_[size_t(b)]; }
    TetrisButton* backButton() const { return back_; }
    TetrisButton* pauseButton() const { return pause_; }
    bool landscapeLayout() const { return landscape_; }
    int score() const { return _score; }
    int lines() const { return _lines; }
    bool isPlaying() const { return _isPlaying; }
    bool isPaused() const { return _isPaused; }
    bool isGameOver() const { return _isGameOver; }
    bool askingToLeave() const { return asking_; }
    const QString& timeText() const { return _timeText; }
    std::optional<QColor> flashColor() const { return _flashColor; }
    double flashValue() const { return flash_.value(); }
    const QStringList& characters() const { return _characters; }
    double dragDx() const { return _dragDx; }
    double dragDy() const { return _dragDy; }
    // The play area, in the control's coordinates.
    QRectF playArea() const;

    bool inRoom() const { return room_ != nullptr; }
    bool watching() const { return inRoom() && roomArgs_.watching; }
    // In a room, before the first round reaches the device.
    bool waitingForRound() const { return inRoom() && !roundStarted_; }
    // The card over the field once the device's own round is over (full
    // field, time up, the round's end); none solo and while it plays.
    std::optional<RoomNotice> roomNotice() const;
    // The round's seconds left (a room round only).
    int secondsLeft() const;

    void startGame();
    void togglePause();
    // The back buttons: leaves at once when no game runs, else asks first.
    QCoro::Task<void> confirmExit();
    // The system's back action: the same question, answering whether to leave.
    QCoro::Task<bool> confirmLeave();

    // ArcadeSurface (the play area's view).
    void surfaceResized(QSizeF size) override;
    void paintSurface(QPainter& painter) override;
    KeyResult keyInput(const ArcadeKey& key) override;
    void dragInput(const ArcadeDrag& drag) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Axis { none, horizontal, vertical };
    QString text(const char16_t* en, const char16_t* zh) const;
    void relayout();
    void wireButtons();
    void act(Button b);
    void startFlash(QColor colour);
    void onLinesClear(int count);
    void onWordBonus(const QString& word, int points);
    void onLevelUp();
    void onPieceLocked();
    QCoro::Task<void> onGameOver();
    QCoro::Task<void> showCompletionDialog(std::optional<GameReward> reward, int stars);
    void playSound(const QString& kind);
    void startClock();
    void refreshClock();
    // Holds the engine and the clock while the exit question shows (true) and lets them go on as they were.
    void holdForQuestion(bool hold);
    void applyPause();
    void paintHeader(QPainter& p);
    void paintLandscapeParts(QPainter& p);
    void paintBadge(QPainter& p, const QRectF& r, const QString& icon, const QString& value, const QColor& colour);
    double dragSpeedY(long long now) const;
    // The lesson's characters, their pinyin and its two-character words, or the round's.
    void takeLesson();
    void takeRound(const TetrisRound& round);
    void makeEngine(RandomSource& random);
    void beginGame();
    // Whether the field takes moves: a game runs, unpaused, with no question asked.
    bool takesMoves() const;
    nlohmann::ordered_json generateRound();
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    // The device's own round is over (the field full or the time up): the room is told once.
    void finishRoomRound(bool timeUp);
    void paintWaiting(QPainter& p);

    GameContext game_;
    SystemRandomSource ownRandom_;
    RandomSource& random_;
    std::optional<QSizeF> size_;
    TetrisRoomArgs roomArgs_;
    std::unique_ptr<RoomRoundHookup> room_;
    std::optional<SeededRandomSource> roundRandom_;  // the room round's pieces
    int roundSeconds_ = 0;
    bool roundStarted_ = false;
    bool roundReported_ = false;
    bool roundTimeUp_ = false;
    bool roundStopped_ = false;
    QStringList _characters;
    QHash<QString, QString> pinyin_;
    QSet<QString> words_;
    int _score = 0;
    int _lines = 0;
    bool _isPlaying = false;
    bool _isPaused = false;
    bool _isGameOver = false;
    bool asking_ = false;
    std::unique_ptr<TetrisFlameGame> _game;
    TetrisPainter painter_;
    StepLoop loop_;
    FrameStopwatch _stopwatch;
    GameTimer _clockTimer;
    QString _timeText = QStringLiteral("00:00");
    std::optional<QColor> _flashColor;
    FrameAnimation flash_;
    ControlSteps steps_;
    double _dragDx = 0;
    double _dragDy = 0;
    Axis axis_ = Axis::none;
    std::deque<std::pair<long long, double>> dragSamples_;  // time and y of the vertical drag's recent moves
    int gameNumber_ = 0;
    bool landscape_ = false;
    ArcadeView* view_ = nullptr;
    TetrisButton* back_ = nullptr;
    TetrisButton* pause_ = nullptr;
    std::array<TetrisButton*, kButtons> buttons_{};
    std::array<QMetaObject::Connection, kButtons * 2> links_{};
    QRectF header_, banner_, topBar_, nextCard_;
};

}  // namespace quillon
