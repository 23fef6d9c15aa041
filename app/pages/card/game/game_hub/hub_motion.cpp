/*
 * Turns elapsed clock time into a curve value and runs a callback on the clock's ticks until the
 * end. Nothing is accumulated: progress and value are computed from the clock whenever they are
 * asked. The clock must outlive the motion, because the destructor unsubscribes through it.
 */
#include "app/pages/card/game/game_hub/hub_motion.h"

#include <QtGlobal>

namespace quillon {

const QEasingCurve& hubElasticOut() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::OutElastic);
        c.setAmplitude(1.0);
        c.setPeriod(0.4);
        return c;
    }();
    return curve;
}

HubMotion::HubMotion(FrameClock* clock, int durationMs, QEasingCurve curve)
    : clock_(clock), durationMs_(durationMs), curve_(std::move(curve)) {}

HubMotion::~HubMotion() { stop(); }

void HubMotion::start(std::function<void()> onTick) {
    stop();
    onTick_ = std::move(onTick);
    if (!clock_) {
        // No clock: the animation stands at its end at once.
        startMs_ = 0;
        durationMs_ = 0;
        if (onTick_) onTick_();
        return;
    }
    startMs_ = clock_->nowMs();
    tick_ = clock_->subscribe([this](long long) {
        const bool done = progress() >= 1.0;
        // Stopping comes before the last callback, so that callback sees running() as false and
        // can act on the end.
        if (done) stop();
        if (onTick_) onTick_();
    });
    if (onTick_) onTick_();
}

void HubMotion::stop() {
    if (tick_ && clock_) clock_->unsubscribe(tick_);
    tick_ = 0;
}

qreal HubMotion::progress() const {
    if (startMs_ < 0) return 0;
    if (durationMs_ <= 0 || !clock_) return 1;
    return qBound(0.0, qreal(clock_->nowMs() - startMs_) / durationMs_, 1.0);
}

qreal HubMotion::value() const {
    if (startMs_ < 0) return 0;
    return curve_.valueForProgress(progress());
}

}  // namespace quillon
