#pragma once
// One device's game of flappy gates around its rules, without widgets: the
// 16 ms loop (one step of 0.016 s per frame of the game context's frame
// clock, at most one a frame), the effects' and the toast's ends on its delay
// scheduler, and in a room the rounds, scores and bird positions through
// the room game page's round controller.
//
// Solo: startSoloGame() builds a round from the lesson, which waits with the
// bird at its start until the first flap starts the loop; its end goes to
// the screen (soloEnded), which awards it and shows the dialog.
//
// Room: the lead's device builds each round and every device, the lead's
// included, flies it when the relay brings it back. The own bird's height
// goes out as "flappy_pos" every fifth step; other players' heights are kept
// under the name the relay stamped on them and forgotten after 2 s of
// silence. Time up reports the round complete (the first report ends it for
// all: every clock runs out together); a pupil's crash reports nothing, and
// a lead whose bird crashed flies on without a bird until the time is up.
//
// What the screen must do (sounds, pulses, the mascot, a repaint) comes
// through the hooks; each runs on the UI thread. Destroying the play stops
// everything: no loop step, timer or room call after it.

#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/flappy_bird/flappy_gates_rules.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class DelayScheduler;
class FrameClock;
class RoomRoundHookup;
class RoundController;

class FlappyGatesPlay : public QObject {
    Q_OBJECT
public:
    struct Setup {
        FrameClock* frames = nullptr;
        DelayScheduler* delays = nullptr;
        RoundController* rounds = nullptr;  // none: solo play
        bool isLead = true;
        bool hasPlayer = false;
        std::optional<QString> nickname;
        std::optional<QString> mode, difficulty, theme;
        bool suppressCompletion = false;  // solo: end without the screen's award and dialog
        bool skipCountdown = false;       // the room page runs the start countdown
    };
    struct Hooks {
        // The prompt cards of the rules' mode from the current lesson.
        std::function<QList<FlappyPromptCard>(const FlappyGatesRules&)> lessonCards;
        std::function<void(const QString& name)> sound;
        std::function<void(FlappyPulse)> haptic;
        std::function<void(bool correct)> mascot;
        // Something shown changed outside a loop step (a round start or stop, an effect's end).
        std::function<void()> changed;
        std::function<void(bool cleared)> soloEnded;
        // False once the screen is no longer shown: nothing runs on.
        std::function<bool()> onScreen;
    };

    FlappyGatesPlay(const Setup& setup, Hooks hooks, QObject* parent = nullptr);
    ~FlappyGatesPlay() override;

    FlappyGatesRules& rules() { return rules_; }
    const FlappyGatesRules& rules() const { return rules_; }
    bool inRoom() const { return inRoom_; }
    bool loopRunning() const { return loop_.isRunning(); }
    // The name this device's bird goes by: the nickname, else the round
    // controller's, else "Teacher" for a lead and "Player" for anyone else.
    QString ownName() const;
    // Whether another player's bird moved since the last call.
    bool takePeersMoved();

    // A fresh solo round of the current settings (the start button, "Fly Again").
    void startSoloGame();
    // "Fly Again": the fresh round 200 ms later.
    void startSoloGameLater();
    void flap();
    void blast();
    // Stops the loop and every timer for good (the screen goes away).
    void stop();

private:
    void ensureLoopRunning();
    void onStep();
    void take(const FlappyGatesRules::Feedback& feedback);
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onGameEvent(const GameEvent& event);
    bool onScreen() const { return !hooks_.onScreen || hooks_.onScreen(); }
    void changed() const {
        if (hooks_.changed) hooks_.changed();
    }

    Setup setup_;
    Hooks hooks_;
    FlappyGatesRules rules_;
    bool inRoom_ = false;
    bool peersMoved_ = false;
    StepLoop loop_;
    GameTimer correctFx_, bonusFlash_, wrongFlash_, blastFx_, toast_, flyAgain_;
    std::unique_ptr<RoomRoundHookup> room_;
};

}  // namespace quillon
