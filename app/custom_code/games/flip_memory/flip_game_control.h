#pragma once
// The flip memory screen: the lesson's characters face down in a grid, two
// turned per attempt, a pair kept when both show the same character.
//
// Solo (no round controller): a board is dealt as soon as the control is
// made; the level buttons (portrait) or corner chips (landscape) deal a new
// board of that size, the refresh button a new one of the same size. A
// cleared board ends with the completion dialog showing the stars, XP and
// coins the progress service recorded under "flip" and the rows of what
// was recorded; its button deals the next board. The music plays once per
// board while the pupil's music switch is on, and stops at once when it is
// turned off, on pause, at the end of the board and on leaving.
//
// Room: the lead's device deals each round and sends its cards; every
// device plays that board (no restart, no level change: the board is the
// round's). A pair found anywhere turns green on every board, with a toast
// naming who found it; the round ends for all when the first board is
// cleared. A cleared board reports the moves score times the share of the
// pairs the player found; after the round stopped nothing is reported. A
// lead without a player of its own watches: no card, button or level takes
// a tap. No award and no dialog in a room.
//
// Everything runs on the game context: the card turns and the bounce on its
// frame clock, the 1 s clock and the delayed steps on its scheduler, the
// shuffles on its random source. The whole screen is painted from the state
// and the size (layout() gives the rectangles).

#include "app/custom_code/games/flip_memory/flip_game_rules.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/frame/word_game_clock.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class RoomRoundHookup;
class RoundController;

class FlipGameControl : public QWidget {
    Q_OBJECT
public:
    struct Layout {
        bool landscape = false;
        FlipGrid grid;
        double cell = 0;
        QRectF gridBox;
        std::vector<QRectF> cards;  // by board index
        QRectF status, pause, restart, timeText, pairText, movesText;
        QRectF levelCaption;
        std::array<QRectF, 3> levels;  // the buttons (portrait) or chips (landscape); empty when not offered
        QRectF back;                   // the room lead's back button; empty otherwise
        QRectF toast, resume;
    };

    FlipGameControl(QSize size, GameLevel level, bool lead, bool player, std::optional<QString> nickname,
                    RoundController* rounds, const GameContext& game, QWidget* parent = nullptr);
    ~FlipGameControl() override;

    const FlipGameRules& rules() const { return rules_; }
    GameLevel currentLevel() const { return level_; }
    bool inRoom() const { return room_ != nullptr; }
    // A room's lead without a player of its own: sees the board, cannot play.
    bool watching() const { return watching_; }
    bool waitingForRound() const { return inRoom() && rules_.cards().isEmpty() && !roundOver_; }
    bool paused() const { return paused_; }
    bool roundOver() const { return roundOver_; }
    bool musicOn() const { return music_.isOn(); }
    const std::optional<QString>& toast() const { return toast_; }
    const QString& timeText() const { return clock_.text(); }
    // The card's turn in degrees (0 back up, 180 face up) and its scale now.
    double turnOf(int index) const;
    double scaleOf(int index) const;

    Layout layout() const;

    // A tap on card `index` (what a click on it does).
    void tapCard(int index);
    void changeLevel(GameLevel level);
    // The refresh button and the dialog's play again: a new board at the current level.
    void restart();
    void togglePause();
    // The system's back action: asks while a solo board is in play.
    QCoro::Task<bool> confirmLeave();
    // The room lead's back button: the room game page decides.
    QCoro::Task<void> confirmExit();
    // Paints the whole screen as it is now (the benchmark and the tests draw through it).
    void paintScreen(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CardFaces {
        QImage face, matchedFace;
    };

    QString text(const char16_t* en, const char16_t* zh) const;
    bool chinese() const;
    void initializeGame();
    void startBoard();
    void syncTurns();
    void judge(FlipGameRules::Tap tap);
    void completeLater();
    void onGameComplete();
    QCoro::Task<void> saveAndShowDialog(int stars);
    void playSound(const QString& name);
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    void showToast(QString text);
    bool onScreen() const;

    void paintBackground(QPainter& p);
    void paintWaiting(QPainter& p);
    void paintHearts(QPainter& p);
    void paintCards(QPainter& p, const Layout& l);
    void paintStatus(QPainter& p, const Layout& l);
    void paintLevels(QPainter& p, const Layout& l);
    void paintRoomBits(QPainter& p, const Layout& l);
    void paintPause(QPainter& p, const Layout& l);
    const QImage& faceOf(int index, double cell, qreal ratio);
    const QImage& backOf(bool matched, double cell, qreal ratio);

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    FlipGameRules rules_;
    GameLevel level_;
    bool lead_;
    bool player_;
    std::optional<QString> nickname_;
    bool watching_ = false;
    bool paused_ = false;
    bool roundOver_ = false;

    std::vector<std::unique_ptr<FrameAnimation>> turns_;
    FrameAnimation bounce_;
    FrameAnimation spinner_;
    ControlSteps steps_;
    WordGameClock clock_;
    ControlSteps::Id turnBack_ = 0;
    ControlSteps::Id toastStep_ = 0;
    GameMusic music_;
    std::unique_ptr<RoomRoundHookup> room_;

    std::optional<QString> toast_;

    // Pictures kept from frame to frame: a card turning only copies its face or back.
    std::vector<CardFaces> faces_;
    double facesCell_ = 0;
    qreal facesRatio_ = 0;
    std::array<QImage, 2> backs_;
    QImage background_;
};

}  // namespace quillon
