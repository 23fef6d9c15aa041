#pragma once
// The word crossword screen: up to four words, each with one character
// blank, and a pool of characters to fill the blanks from. Tapping a blank
// selects its word; tapping a tile picks it for the selected word.
//
// Solo (no round controller): the game starts as soon as the control is
// made, plays its rounds with 600 ms between boards, and ends with the
// completion dialog showing the stars, XP and coins the progress service
// recorded under "ci_crossword". Leaving mid-game asks first.
//
// Room: the lead's device builds each board; every device plays the same
// board, and a right pick anywhere fills that word on every screen. Each
// device reports its round complete once, when its board is full; the round
// engine's first report ends the round for everybody. A lead without a
// player of its own watches: its board fills from the players' picks. A
// board without puzzles ends only when the round is stopped. No award and no
// dialog in a room (nor with the no-reward flag).
//
// The whole screen is painted (layout() gives the rectangles), so its look
// is a function of the state and the size.

#include "app/custom_code/games/ci_crossword/ci_crossword_rules.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace quillon {

class RoomRoundHookup;
class RoundController;

class CiCrosswordControl : public QWidget {
    Q_OBJECT
public:
    struct Layout {
        bool landscapePhone = false;
        bool sideBySide = false;
        QRectF header, back, scoreChip, rightChip, roundText, puzzleArea, poolArea;
        double cell = 52, tile = 52;
        // One per puzzle: its row and its cells.
        QList<QRectF> rows;
        QList<QList<QRectF>> cells;
        QList<QRectF> tiles;  // one per pool character
        QRectF startButton;   // the start view's
    };

    CiCrosswordControl(QSizeF size, bool lead, bool player, RoundController* rounds, bool noReward,
                       bool pageCountdown, const GameContext& game, QWidget* parent = nullptr);
    ~CiCrosswordControl() override;

    const CiCrosswordRules& rules() const { return rules_; }
    bool inRoom() const { return room_ != nullptr; }
    bool watching() const { return watching_; }
    bool waitingForRound() const { return inRoom() && !roundReceived_ && !rules_.isFinished(); }
    bool showsStartView() const { return !waitingForRound() && !rules_.hasStarted(); }
    QString timeText() const { return timeText_; }
    double shakeOffset() const;

    Layout layout() const { return layoutFor(size(), isLandscapePhoneNow()); }
    Layout layoutFor(QSizeF size, bool landscapePhone) const;

    // What a tap on the blank of puzzle i, and on pool tile i, does.
    void tapBlank(int puzzle);
    void tapTile(int index);
    // The start view's button: a solo game.
    void startGame();
    QCoro::Task<void> confirmExit();
    QCoro::Task<bool> confirmLeave();
    void paintScreen(QPainter& p);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool isLandscapePhoneNow() const;
    QList<CiData> lessonWords() const;
    QStringList lessonCharacters() const;
    void finishGame();
    QCoro::Task<void> saveAndShowDialog();
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onProgress(const ProgressEvent& event);
    bool onScreen() const;

    void paintHeader(QPainter& p, const Layout& l);
    void paintPuzzles(QPainter& p, const Layout& l);
    void paintPool(QPainter& p, const Layout& l);
    void paintStartView(QPainter& p, const Layout& l);
    // A select or a shake paints the rows it moved anew, not the whole screen.
    void updateRow(int puzzle);
    // Whether the part overlaps what the paint under way covers.
    bool needsPaint(const QRectF& part) const;

    GameContext game_;
    SystemRandomSource ownRandom_;
    RandomSource& random_;
    CiCrosswordRules rules_;
    bool lead_, player_, noReward_;
    bool watching_ = false;
    bool roundReceived_ = false;
    bool completionReported_ = false;
    FrameAnimation shake_;
    FrameAnimation spin_;
    FrameStopwatch stopwatch_;
    QString timeText_ = QStringLiteral("00:00");
    QImage background_;  // the sky, drawn once a size
    // What the paint under way covers; null outside a paint event (all of it).
    QRect paintArea_;
    ControlSteps steps_;
    std::unique_ptr<RoomRoundHookup> room_;
};

}  // namespace quillon
