#pragma once
// The pinyin rain screen: a character falls through a snowy night and the
// pupil taps its pinyin among four choices before it lands.
//
// Solo (no round controller): the game starts as soon as the control is
// made, ends with the completion dialog showing the stars, XP and coins the
// progress service recorded under "pinyin_rain", and can be played again
// from it. Leaving mid-game asks first; the game goes on under the question.
//
// Room: the lead's device deals the round (the lead's lesson, shuffled);
// every device plays the same characters in the same order, and the first
// right answer to a character moves every screen on. A character nobody
// answers right moves on 1.2 s after its fall would have ended. Points go to
// the room as score deltas; a player who finishes (or runs out of lives)
// reports the round, which only marks that player done; a player who got
// all 15 right ends it for all. A lead without a player of its own watches.
// No award and no dialog in a room.
//
// Everything runs on the game context: animations on its frame clock, the
// delayed steps on its scheduler (each checks the control still exists),
// draws on its random source. The whole screen is painted (layout() gives
// the rectangles), so its look is a function of the state and the size.

#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/timed_text.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_rules.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class RoomRoundHookup;
class RoundController;

// One snowflake of the background; positions and speeds are fractions of the fall area.
struct SnowParticle {
    double x = 0, y = 0, speed = 0, size = 0, opacity = 0, drift = 0;
    double rotation = 0, rotationSpeed = 0, phase = 0, sway = 0;
    int kind = 0;
    static SnowParticle random(RandomSource& random);
    // One step of its fall (sway included); past the bottom it starts again above the top.
    void advance(RandomSource& random);
};

class PinyinRainControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSnowCount = 30;

    struct Layout {
        QRectF header, back, fallArea, choiceRow, levelCard, banner;
        std::array<QRectF, PinyinRain::kChoices> choices;
    };

    PinyinRainControl(QSize size, bool lead, bool player, std::optional<QString> nickname, RoundController* rounds,
                      const GameContext& game, QWidget* parent = nullptr);
    ~PinyinRainControl() override;

    const PinyinRainRules& rules() const { return rules_; }
    bool inRoom() const { return room_ != nullptr; }
    // A room's lead without a player of its own: sees the game, cannot play.
    bool watching() const { return watching_; }
    bool levelUpShown() const { return levelUp_; }
    bool waitingForRound() const { return inRoom() && !rules_.hasStarted(); }
    // What a room player sees over its screen once its own game is over: out
    // of lives or through every character while the round goes on, or the
    // round's end; none solo, before that, and for a watching lead whose
    // round still runs.
    std::optional<RoomNotice> roomNotice() const;
    // The header's texts left of the hearts (score, level, count, streak; a
    // watching lead's without score and streak), and the watching lead's
    // note shown in place of the hearts (empty for a player).
    QStringList headerTexts() const;
    QString watchingNote() const;
    const std::optional<QString>& banner() const { return banner_.text(); }
    const QString& floatText() const { return floatText_; }
    const QString& timeText() const { return timeText_; }
    // The character's top edge in the fall area, as a fraction of its height (-0.1 to 0.85).
    double fallPosition() const;
    double fallValue() const { return fall_.value(); }
    bool fallRunning() const { return fall_.isAnimating(); }
    double heartShake() const;
    const std::vector<SnowParticle>& snow() const { return snow_; }

    Layout layout() const { return layoutFor(size()); }
    static Layout layoutFor(QSizeF size);

    // A tap on choice `index` (what a click on its button does).
    void tapChoice(int index);
    // The back button: in a room the page's own leaving; solo the exit question while playing.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo game runs, yes otherwise.
    QCoro::Task<bool> confirmLeave();
    // Paints the whole screen as it is now (the benchmark and the tests draw through it).
    void paintScreen(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    QList<ZiDataStruct> lessonCharacters() const;
    void startSolo();
    void restart(QList<ZiDataStruct> pool);
    void nextChar();
    void loadChar();
    void onFallStatus(FrameAnimation::Status status);
    void onMiss();
    void afterSettled(bool right, bool tapped);
    void moveOnLater(int ms);
    void endGame();
    QCoro::Task<void> saveAndShowDialog();
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    void playPinyin();
    void onFrame();
    // Whether the control's page is still on its navigator (steps and the dialog check it).
    bool onScreen() const;

    void paintBackground(QPainter& p, const Layout& l);
    void paintHeader(QPainter& p, const Layout& l);
    void paintFallArea(QPainter& p, const QRectF& area);
    // What moves from frame to frame (the snow, the character, the float text) lies in the fall area.
    void updateFallArea();
    void paintChoices(QPainter& p, const Layout& l);
    void paintLevelUp(QPainter& p, const Layout& l);
    void paintBanner(QPainter& p, const Layout& l);
    void paintWaiting(QPainter& p);

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    std::unique_ptr<SeededRandomSource> snowRandom_;
    PinyinRainRules rules_;
    bool lead_;
    bool player_;
    std::optional<QString> nickname_;
    bool watching_ = false;
    bool roundStopped_ = false;  // the room ended the round this game belongs to

    FrameAnimation fall_;
    FrameAnimation wobble_;
    FrameAnimation float_;
    FrameAnimation heartWiggle_;
    FrameTween fallAnim_;
    FrameTween floatDy_;
    TweenSequence floatOpacity_;
    TweenSequence heartShakeAnim_;
    FrameStopwatch stopwatch_;
    ControlSteps steps_;
    ControlSteps::Id moveOn_ = 0;
    std::unique_ptr<RoomRoundHookup> room_;

    std::vector<SnowParticle> snow_;
    bool levelUp_ = false;
    QString floatText_;
    TimedText banner_{steps_, [this] { update(); }};
    QString timeText_ = QStringLiteral("00:00");
    QImage background_;
    // What the paint under way covers; null outside a paint event (all of it).
    QRect paintArea_;
};

}  // namespace quillon
