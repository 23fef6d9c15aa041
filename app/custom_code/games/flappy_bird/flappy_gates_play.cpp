/*
 * Carries one game of flappy gates between the rules and the outside: loop steps, flaps and blasts
 * go into the rules, and the feedback each returns passes through take(), which turns it into hook
 * calls, timers and room messages. Solo rounds are built and applied here directly, while room
 * rounds arrive through the round hookup and are checked first. Loop steps, timer ends and room
 * events ask onScreen() before they touch the round. After stop() room_ is empty, so code that
 * reports to the room tests it as well as inRoom_.
 */
#include "app/custom_code/games/flappy_bird/flappy_gates_play.h"

#include "app/custom_code/games/frame/frame_clock.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/room/round_controller.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace quillon {

using Json = nlohmann::ordered_json;

FlappyGatesPlay::FlappyGatesPlay(const Setup& setup, Hooks hooks, QObject* parent)
    : QObject(parent),
      setup_(setup),
      hooks_(std::move(hooks)),
      inRoom_(setup.rounds != nullptr),
      loop_(setup.frames, StepLoop::Mode::fixed, Flappy::kStepSeconds),
      correctFx_(setup.delays, this),
      bonusFlash_(setup.delays, this),
      wrongFlash_(setup.delays, this),
      blastFx_(setup.delays, this),
      toast_(setup.delays, this),
      flyAgain_(setup.delays, this) {
    // Settings left out go in as empty texts, which configure() turns into "character", "easy" and
    // "sky".
    rules_.configure(setup.mode.value_or(QString()), setup.difficulty.value_or(QString()),
                     setup.theme.value_or(QString()));
    RoundController* rounds = setup.rounds;
    if (!rounds) return;
    rules_.setRoom(true, setup.isLead, setup.isLead && !setup.hasPlayer);
    RoomRoundHookup::Handlers h;
    // The cards are fetched when the round is asked for, not now, so they follow the lesson of
    // that moment; an empty pool makes the rules use their fallback cards.
    h.generateRound = [this](qint64) {
        const QList<FlappyPromptCard> pool = hooks_.lessonCards ? hooks_.lessonCards(rules_) : QList<FlappyPromptCard>();
        return rules_.buildRoundPayload(pool);
    };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, setup.nickname, std::move(h));
    connect(rounds, &RoundController::gameEvents, this, [this](const GameEvent& e) { onGameEvent(e); });
    if (!setup.skipCountdown) {
        // Without the room page's countdown the game asks for its first round itself.
        const QPointer<RoundController> guard(rounds);
        // Queued, so the request runs only after the constructor has returned; with this as its
        // context it is dropped if the play is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, guard] {
                // A round may have arrived while the call was queued, and then a second one must
                // not be asked for.
                if (guard && onScreen() && !room_->hasRound() && !guard->currentRound()) guard->onCountdownDone();
            },
            Qt::QueuedConnection);
    }
}

FlappyGatesPlay::~FlappyGatesPlay() { stop(); }

void FlappyGatesPlay::stop() {
    loop_.stop();
    for (GameTimer* t : {&correctFx_, &bonusFlash_, &wrongFlash_, &blastFx_, &toast_, &flyAgain_}) t->cancel();
    room_.reset();
}

// An empty nickname counts as none. onGameEvent() passes the same name to the rules to sort out
// this device's own positions when the relay brings them back.
QString FlappyGatesPlay::ownName() const {
    if (setup_.nickname && !setup_.nickname->isEmpty()) return *setup_.nickname;
    if (setup_.rounds && setup_.rounds->nickname() && !setup_.rounds->nickname()->isEmpty())
        return *setup_.rounds->nickname();
    return setup_.isLead ? QStringLiteral("Teacher") : QStringLiteral("Player");
}

bool FlappyGatesPlay::takePeersMoved() { return std::exchange(peersMoved_, false); }

// ---------------------------------------------------------------- solo

void FlappyGatesPlay::startSoloGame() {
    const QList<FlappyPromptCard> pool = hooks_.lessonCards ? hooks_.lessonCards(rules_) : QList<FlappyPromptCard>();
    const Json payload = rules_.buildRoundPayload(pool);
    // Applying leaves the phase alone and clears the wait for the first flap, so both are set
    // after it.
    rules_.applyRoundPayload(payload);
    rules_.setPhase(FlappyPhase::playing);
    // The round waits for the pupil's first flap; the loop starts with it.
    rules_.waitForFirstFlap();
    changed();
}

void FlappyGatesPlay::startSoloGameLater() {
    // The screen can go away during the delay, so it is asked for when the timer ends.
    flyAgain_.once(Flappy::kFlyAgainMs, [this] {
        if (onScreen()) startSoloGame();
    });
}

// ---------------------------------------------------------------- the loop

void FlappyGatesPlay::ensureLoopRunning() {
    if (!loop_.isRunning()) loop_.start([this](double) { onStep(); });
}

void FlappyGatesPlay::onStep() {
    if (!onScreen()) {
        // Its page has left: nothing of the round runs on.
        loop_.stop();
        return;
    }
    const long long now = setup_.frames ? setup_.frames->nowMs() : 0;
    const FlappyGatesRules::Feedback f = rules_.step(now);
    // Taken before the end is handled, so that points won in the last step reach the room ahead of
    // the round's completion.
    take(f);
    if (!f.finished) return;
    loop_.stop();
    if (inRoom_) {
        if (f.reportComplete && room_) room_->reportRoundComplete(rules_.cleared());
        return;
    }
    if (!setup_.suppressCompletion && hooks_.soloEnded) hooks_.soloEnded(rules_.cleared());
}

void FlappyGatesPlay::flap() {
    // Remembered first, because rules_.flap() itself ends the wait.
    const bool first = rules_.waitingForFirstFlap();
    take(rules_.flap());
    if (first && !rules_.waitingForFirstFlap()) {
        ensureLoopRunning();
        changed();
    }
}

void FlappyGatesPlay::blast() {
    const FlappyGatesRules::Feedback f = rules_.blast();
    take(f);
    // Without a charge left there is only a pulse and nothing new to show.
    if (f.changed) changed();
}

void FlappyGatesPlay::take(const FlappyGatesRules::Feedback& f) {
    if (hooks_.haptic)
        for (FlappyPulse pulse : f.haptics) hooks_.haptic(pulse);
    if (hooks_.mascot) {
        for (int i = 0; i < f.correct; ++i) hooks_.mascot(true);
        for (int i = 0; i < f.wrong; ++i) hooks_.mascot(false);
    }
    if (hooks_.sound)
        for (const QString& name : f.sounds) hooks_.sound(name);
    // A wrong gate's loss is not among the gains; it lowers only the score kept in the rules.
    if (room_)
        for (int points : f.gains) room_->reportScore(points);
    // Starts an effect's timer with the rules method that ends it; if the screen has gone by then,
    // the end is skipped.
    auto reset = [this](GameTimer& timer, int ms, void (FlappyGatesRules::*end)()) {
        timer.once(ms, [this, end] {
            if (!onScreen()) return;
            (rules_.*end)();
            changed();
        });
    };
    if (f.correctFx) reset(correctFx_, Flappy::kCorrectFxMs, &FlappyGatesRules::endCorrectFx);
    if (f.bonusFlash) reset(bonusFlash_, Flappy::kBonusFlashMs, &FlappyGatesRules::endBonusFlash);
    if (f.wrongFlash) reset(wrongFlash_, Flappy::kWrongFlashMs, &FlappyGatesRules::endWrongFlash);
    // A blast lights the same flag as a bonus gate, so it shares that end method but has a time of
    // its own.
    if (f.blastFx) reset(blastFx_, Flappy::kBlastFxMs, &FlappyGatesRules::endBonusFlash);
    if (f.toast) reset(toast_, Flappy::kToastMs, &FlappyGatesRules::hideToast);
    if (f.position && room_ && room_->rounds()) {
        Json data = Json::object();
        // Receivers do not read this name; takePeerPosition() goes by the one the relay stamped on
        // the event.
        data["nickname"] = ownName().toStdString();
        data["y"] = *f.position;
        room_->rounds()->emitEvent(QString::fromLatin1(Flappy::kPositionEvent), data);
    }
}

// ---------------------------------------------------------------- room

void FlappyGatesPlay::onRoundStart(const RoundStartEvent& event) {
    if (!onScreen()) return;
    // applyRoundPayload() would refuse the round too, but without the reason for the log. A
    // refused round leaves the present one as it was.
    if (const QString why = FlappyGatesRules::checkPayload(event.payload); !why.isEmpty()) {
        qWarning().noquote() << "Flappy gates: round refused:" << why;
        return;
    }
    rules_.applyRoundPayload(event.payload);
    rules_.setPhase(FlappyPhase::playing);
    if (hooks_.sound) hooks_.sound(QStringLiteral("start"));
    // A room round does not wait for a flap: the clock runs from here on every device that took
    // the round.
    ensureLoopRunning();
    changed();
}

void FlappyGatesPlay::onRoundStop() {
    if (!onScreen()) return;
    rules_.stopRound();
    loop_.stop();
    changed();
}

void FlappyGatesPlay::onGameEvent(const GameEvent& event) {
    if (!onScreen()) return;
    const long long now = setup_.frames ? setup_.frames->nowMs() : 0;
    // No repaint of its own: the field shows every bird that moved on its next frame.
    if (rules_.takePeerPosition(event, ownName(), now)) peersMoved_ = true;
}

}  // namespace quillon
