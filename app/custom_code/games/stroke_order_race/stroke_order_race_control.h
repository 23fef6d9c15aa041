#pragma once
// The stroke order race screen: one character of the lesson at a time as a
// board of its strokes; the pupil taps the strokes in writing order while a
// clock runs. A tap picks the nearest stroke still to tap; a right one turns
// green for 350 ms, a wrong one red for 500 ms (a mistake), and taps during
// that window do nothing. A completed character makes way for the next one
// 600 ms later. A game is at most eight characters.
//
// Solo (the hub's page): the lesson's playable characters shuffled; at the
// end the award under "stroke" is recorded and the completion dialog shows
// the stars, the XP and coins it brought, the time, the characters and the
// mistakes. With no playable character the screen says so and offers
// "Go Back".
//
// Room: the lead's device sends each round's characters; every device plays
// them in the same order. The first player to complete a character moves
// everybody on to the next one (a completion note); whichever of the own
// completion and another player's note comes first loads the next character,
// once. The score counts only the player's own completions, is reported
// once a round, and the first player to reach the end ends the round for
// all (the round engine's first-report rule). A round stop freezes the
// board and the clock under the pause veil. Only rounds from the lead are
// applied (the round engine's check); characters are drawn as plain text.
//
// Everything runs on the game context: the stopwatch on its frame clock, the
// 1 s clock and the delayed steps on its scheduler, the shuffles on its
// random source, sounds, pinyin and music on its playback service. A phone
// held sideways gets the board between two rails and a corner card.

#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/frame/word_game_clock.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/custom_code/games/stroke_order_race/stroke_layers.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_rules.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillon {

class RoomRoundHookup;
class RoundController;

class StrokeOrderRaceControl : public QWidget {
    Q_OBJECT
public:
    struct Args {
        std::optional<QString> nickname;
        RoundController* roundController = nullptr;  // set: a room game
        bool hostRunsCountdown = false;
        // A room's lead without a player of its own: its board follows the
        // players' completions; it takes no taps, has no pause and shows
        // the monitoring note in place of its mistakes.
        bool watching = false;
    };

    struct Layout {
        bool landscapePhone = false;
        QRectF statusBar, pause, back, title, timeChip, mistakesChip;
        QRectF leftRail, rightRail, railEmoji, cornerCard;
        QRectF header;       // the character, its pinyin and the stroke count
        QRectF board;        // the square board
        QRectF prompt;       // under the board
        QRectF progressText, progressBar;
        QRectF goBack;       // the no-data screen's button
        QRectF resume;       // the pause veil's button (none after a round stop)
    };

    explicit StrokeOrderRaceControl(Args args, const GameContext& game, QWidget* parent = nullptr);
    ~StrokeOrderRaceControl() override;

    const StrokeOrderRaceRules& rules() const { return rules_; }
    bool inRoom() const { return room_ != nullptr; }
    bool watching() const { return args_.watching && args_.roundController != nullptr; }
    bool waitingForRound() const { return inRoom() && !roundReceived_; }
    // The empty-lesson message shows.
    bool noData() const { return rules_.finished() && !rules_.hasCharacter(); }
    bool paused() const { return paused_; }
    bool roundStopped() const { return roundStopped_; }
    bool scoreReported() const { return scoreReported_; }
    bool musicOn() const { return music_.isOn(); }
    const QString& timeText() const { return clock_.text(); }
    const StrokeOutlines& outlines() const { return outlines_; }

    Layout layout() const { return layoutFor(size(), isLandscapePhoneNow()); }
    Layout layoutFor(QSizeF size, bool landscapePhone) const;

    // A tap lifted at `at` on the board (board pixels): the nearest stroke still to tap is judged.
    void tapBoard(QPointF at);
    // Judges a tapped stroke.
    void tapStroke(int stroke);
    void togglePause();
    // The back arrows and "Go Back".
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo game runs.
    QCoro::Task<bool> confirmLeave();
    void paintScreen(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool isLandscapePhoneNow() const;
    bool onScreen() const;
    QList<ZiDataStruct> lessonCharacters() const;

    void initializeGame();
    void beginPlay();
    void loadCharacter(int index);
    void afterFeedback(int load);
    void characterComplete();
    void moveOnAfter(int fromIndex, int nextIndex);
    void playSound(const char* name);
    void onGameComplete();
    QCoro::Task<void> finishSolo(int stars, int score);
    nlohmann::ordered_json buildRoundPayload();
    void applyRound(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);

    void paintStatusBar(QPainter& p, const Layout& l);
    void paintRails(QPainter& p, const Layout& l);
    void paintGameArea(QPainter& p, const Layout& l);
    void paintNoData(QPainter& p, const Layout& l);
    void paintVeil(QPainter& p, const Layout& l);
    void paintWaiting(QPainter& p, const Layout& l);
    void paintChip(QPainter& p, const QRectF& r, const QString& label, const QColor& tint);
    void paintProgressBar(QPainter& p, const QRectF& r);

    Args args_;
    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    StrokeOrderRaceRules rules_;
    StrokeOutlines outlines_;  // the character on the board's, read once when it is loaded
    bool paused_ = false;
    bool roundReceived_ = false;
    bool roundStopped_ = false;
    bool scoreReported_ = false;
    bool ended_ = false;  // the end of this game or round has run

    FrameAnimation spinner_;
    ControlSteps steps_;
    WordGameClock clock_;
    GameMusic music_;
    std::unique_ptr<RoomRoundHookup> room_;
    QImage background_;
    bool pressedOnBoard_ = false;
};

}  // namespace quillon
