#pragma once
// The bubble pop screen: floating bubbles, each a character with its
// syllable; two taps that spell a target word pop both.
//
// Solo (no round controller): the board starts as soon as the control is
// made and ends at 0 s, or 500 ms after the last word is found (its pop
// shows first), with the completion dialog showing the stars, XP and coins
// the progress service recorded under "bubble_pop". Play Again deals new
// words. Leaving mid-board asks first; the clock runs on under the question.
//
// Room: the lead's device deals the board; every device plays the same
// characters in the same order (each in its own colours and motion), and a
// word found anywhere pops on every device. Each device's own clock and its
// last find end its board and report the round; the round's first report
// ends it for everybody. A lead without a player of its own watches: it
// sees the board and the finds but cannot select. No award and no dialog in
// a room.
//
// Everything runs on the game context: the float and the pop on its frame
// clock, the countdown and the toast on its scheduler, the draws on its
// random source. The whole screen is painted (layout() gives the
// rectangles), so its look is a function of the state and the size.

#include "app/custom_code/games/bubble_pop/bubble_painter.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_rules.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/timed_text.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class RoomRoundHookup;
class RoundController;

class BubblePopControl : public QWidget {
    Q_OBJECT
public:
    struct Layout {
        QRectF header, back, scoreChip, timeChip, popLabel, board, foundList, toast;
        BubbleGrid grid;
        // The found list's chips, in the order found.
        QList<QRectF> foundChips;
    };

    BubblePopControl(QSize size, bool lead, bool player, std::optional<QString> nickname, RoundController* rounds,
                     const GameContext& game, QWidget* parent = nullptr);
    ~BubblePopControl() override;

    const BubblePopRules& rules() const { return rules_; }
    bool inRoom() const { return room_ != nullptr; }
    // A room's lead without a player of its own: sees the board, cannot select.
    bool watching() const { return watching_; }
    bool waitingForRound() const { return inRoom() && !rules_.hasStarted(); }
    bool popping() const { return popFirst_ >= 0; }
    const QString& popLabel() const { return popLabel_; }
    const std::optional<QString>& toast() const { return toast_.text(); }
    double floatValue() const { return float_.value(); }

    Layout layout() const { return layoutFor(size()); }
    Layout layoutFor(QSizeF size) const;
    // The centre of bubble index as drawn now (its float included).
    QPointF bubbleCentre(int index) const;

    // A tap on bubble index (what a click on it does).
    void tapBubble(int index);
    // The back arrow: in a room the page's own leaving; solo the exit question while playing.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo board runs, yes otherwise.
    QCoro::Task<bool> confirmLeave();
    // Paints the whole screen as it is now (the benchmark and the tests draw through it).
    void paintScreen(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    QList<CiData> lessonWords() const;
    void startSolo();
    void startBoard(QList<CiData> targets, QList<Bubble> bubbles);
    void scheduleTick();
    void onPopStatus(FrameAnimation::Status status);
    void checkWin();
    void finishGame();
    QCoro::Task<void> saveAndShowDialog();
    nlohmann::ordered_json generateRound();
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    void onFrame();
    bool onScreen() const;
    QPointF centreIn(const Layout& l, int index) const;

    void paintBackground(QPainter& p);
    void paintWaiting(QPainter& p);
    void paintHeader(QPainter& p, const Layout& l);
    void paintPopLabel(QPainter& p, const Layout& l);
    void paintBoard(QPainter& p, const Layout& l);
    void paintFoundList(QPainter& p, const Layout& l);
    void paintToast(QPainter& p, const Layout& l);
    const QImage& bubbleImage(int index, double size, qreal dpr);

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    BubblePopRules rules_;
    bool lead_;
    bool player_;
    std::optional<QString> nickname_;
    bool watching_ = false;

    FrameAnimation pop_;
    FrameAnimation float_;
    ControlSteps steps_;
    ControlSteps::Id tick_ = 0;
    std::unique_ptr<RoomRoundHookup> room_;
    bool running_ = false;

    int popFirst_ = -1, popSecond_ = -1;
    QString popLabel_;
    TimedText toast_{steps_, [this] { update(); }};
    QImage background_;
    struct CachedBubble {
        BubbleLook look;
        qreal dpr = 0;
        QImage image;
    };
    std::vector<CachedBubble> images_;
};

}  // namespace quillon
