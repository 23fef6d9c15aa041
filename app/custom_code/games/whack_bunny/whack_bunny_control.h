#pragma once
// WhackBunnyControl: the whack-a-bunny screen, solo and in a room, painted
// in one ArcadeView (repainted on every frame of the game context's clock).
// It shows, by its state: the mode select (solo only), the playing screen of
// a solo player or a room lead (portrait, tablet and landscape-phone
// layouts: top bar, prompt card, the fitted 3 x 3 grid of holes with their
// rising bunnies and speech bubbles, score pops, the combo flash, the mode
// strip or the room's leaderboard strip, the other-player toast and the
// room code badge), and for a room pupil its game screen with the tap
// feedback card, its waiting screen and the finalizing overlay.
//
// The rules are WhackBunnyRules; this control gives them the lesson, the
// sounds (the context's effect player), the haptics and the room: over the
// room game page's round controller when it has one, else through the room
// client's relay actions and event stream. Solo, a game's end records the
// award under "whack_bunny" and opens the completion dialog with what was
// recorded; a room pupil is awarded once when the room ends the game and
// then sees its placement (or the winner's screen) with that reward.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/panel_cache.h"
#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_layout.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_riser.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_rules.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;
class RoomGameHost;
class RoomGameSession;
class RoundController;

class WhackBunnyControl : public QWidget, public ArcadeSurface {
    Q_OBJECT
public:
    struct Args {
        std::optional<double> width, height;
        // The room client (only with a room code); none: solo play, whatever else is given.
        RoomGameSession* session = nullptr;
        bool isLead = true;
        std::optional<QString> nickname;
        bool hasPlayer = false;
        std::optional<WhackMode> mode;
        std::optional<WhackDifficulty> difficulty;
        std::optional<QString> roomCode;
        bool hostedByRoom = false;
        RoundController* roundController = nullptr;
        // The room game page (its timers and leaving); none outside one.
        RoomGameHost* host = nullptr;
        // Where a picture's file is (tests); the shipped assets when empty.
        SpriteCache::Resolve resolvePicture;
    };

    enum class Screen { modeSelect, playing, pupilGame, pupilWaiting, finalizing };

    // Where everything of the current screen lies, in the control's coordinates.
    struct Layout {
        Screen screen = Screen::playing;
        bool landscapePhone = false;
        bool tablet = false;
        QRectF back;
        // Mode select.
        bool wide = false;
        QRectF header, leftPanel, rightPanel, bunny;
        std::array<QRectF, 3> modeCards;
        std::array<QRectF, 3> difficultyButtons;
        QRectF start;
        // Playing and the pupil's game.
        QRectF topBar, clock, middle, scoreBadge, comboBadge;
        QRectF promptCard;      // empty on a landscape phone
        QRectF promptOverlay;   // landscape phone only
        QRectF modeOverlay;     // landscape phone only
        QRectF gridSpace;
        WhackGridGeometry grid;  // in the control's coordinates
        QRectF strip;           // the mode strip or the leaderboard strip (empty: none)
        QRectF codeBadge;       // the lead's badge, the pupil's chip
        QRectF toast;
        QRectF feedback;
        // Waiting screen.
        QRectF waitingChip;
    };

    WhackBunnyControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~WhackBunnyControl() override;

    const WhackBunnyRules& rules() const { return *rules_; }
    WhackBunnyRules& rules() { return *rules_; }
    const Args& args() const { return args_; }
    ArcadeView* view() const { return view_; }
    bool inRoom() const { return rules_->inRoom(); }
    bool watching() const { return rules_->watching(); }
    bool roundPath() const { return rules_->setup().roundPath; }
    // Whether the finished game's award has been recorded, and what it brought.
    bool rewardSaved() const { return reward_.has_value(); }
    const std::optional<GameReward>& reward() const { return reward_; }
    // The pupil's placement screen once it is open.
    QWidget* resultScreen() const { return resultScreen_; }
    const BunnyRiser& riser(int hole) const { return *risers_[size_t(hole)]; }
    double comboProgress() const { return combo_.value(); }
    double feedbackShown() const;
    // Heart i's opacity as drawn now (fading over 300 ms between 1 and 0.2).
    double heartShown(int heart) const;
    double toastShown() const;
    bool picturesUsable() const;

    Screen screen() const;
    Layout layout() const { return layoutFor(size()); }
    Layout layoutFor(QSizeF size) const;

    // The back badge: in a room the page's own leaving; solo the exit question while a game runs.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo game runs, yes otherwise.
    QCoro::Task<bool> confirmLeave();
    // A press at a point of the control, as the view hands it on.
    void tapAt(QPointF point);
    // Paints the whole control as it is now (the view, tests and the benchmark draw through it).
    void paintScreen(QPainter& painter);

    // ArcadeSurface
    void paintSurface(QPainter& painter) override { paintScreen(painter); }
    void pointerInput(const ArcadePointer& pointer) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Link;

    QString text(const char16_t* en, const char16_t* zh) const;
    bool chinese() const;
    bool landscapePhoneNow() const;
    void syncRisers();
    void playSound(WhackSound sound);
    void onRoomFrame(const nlohmann::ordered_json& frame);
    QCoro::Task<void> saveProgress();
    void onPupilGameEnded(const nlohmann::ordered_json& leaderboard);
    // points: what the room counted of the pupil in the game that ended; game: the room's games
    // started by then.
    QCoro::Task<void> awardPupil(nlohmann::ordered_json leaderboard, int points, int game);
    void showPupilResult(const nlohmann::ordered_json& leaderboard, std::optional<GameReward> reward, int points);

    // Painting (whack_bunny_screens.cpp).
    void paintModeSelect(QPainter& p, const Layout& l);
    void paintGarden(QPainter& p, const QRectF& r);
    void paintGame(QPainter& p, const Layout& l, bool pupil);
    void paintTopBar(QPainter& p, const Layout& l, bool pupil);
    void paintPromptCard(QPainter& p, const QRectF& r);
    void paintPromptOverlay(QPainter& p, const QRectF& r);
    void paintModeBoxes(QPainter& p, const QRectF& r, bool vertical);
    void paintHoleBase(QPainter& p, const QRectF& cell);
    void paintHoleCell(QPainter& p, const QRectF& cell, int index, const WhackHole& hole);
    void paintBubble(QPainter& p, int index, const QRectF& cell, double lift, const WhackHole& hole);
    void paintLeaderboardStrip(QPainter& p, const QRectF& r);
    void paintToast(QPainter& p, const QRectF& r);
    void paintFeedback(QPainter& p, const QRectF& r);
    void paintComboFlash(QPainter& p, const QRectF& r);
    void paintScorePops(QPainter& p, const Layout& l);
    void paintCodeChip(QPainter& p, const QRectF& r, bool badge);
    void paintWaiting(QPainter& p, const Layout& l);
    void paintFinalizing(QPainter& p, const Layout& l);
    void paintBunnyFallback(QPainter& p, const QRectF& box, double px);

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    Args args_;
    std::unique_ptr<WhackBunnyRules> rules_;
    std::unique_ptr<Link> link_;
    std::array<std::unique_ptr<BunnyRiser>, Whack::kHoles> risers_;
    bool risersShowPupil_ = false;
    FrameAnimation combo_;
    FrameAnimation feedbackFade_;
    FrameAnimation toastFade_;
    FrameAnimation spinner_;
    std::array<std::unique_ptr<FrameAnimation>, Whack::kLives> hearts_;
    std::map<long long, long long> popBorn_;  // score pop id -> the frame time it appeared
    ArcadeView* view_ = nullptr;
    SpriteCache sprites_;
    QImage gardenCache_;
    QSize gardenCacheSize_;
    PanelCache panels_;  // the playing screen's parts that change only now and then
    std::optional<GameReward> reward_;
    QPointer<QWidget> resultScreen_;
    QPointer<RoundController> rounds_;
    QList<QMetaObject::Connection> connections_;
    std::unique_ptr<QObject> resultTimer_;
    int gamesStarted_ = 0;  // the room's "game_started" frames seen, a restart's too
};

}  // namespace quillon
