/*
 * Computes animation values from a start time, a start position and a target, with nothing stored
 * per frame. Starting, stopping or turning a motion first reads its position at that moment, so it
 * goes on without a jump; restart deliberately does not. Times passed in must come from one clock.
 */
#include "app/components/mascot/buddy_motion.h"

#include <algorithm>
#include <cmath>

namespace quillon {

BuddyMotion::BuddyMotion(int durationMs, QEasingCurve curve, double position)
    : duration_(std::max(1, durationMs)), curve_(std::move(curve)), from_(position), target_(position) {}

void BuddyMotion::runTo(double target, long long nowMs) {
    // Read before the target and mode change, since position() depends on both.
    from_ = position(nowMs);
    target_ = target;
    startMs_ = nowMs;
    mode_ = Mode::run;
}

void BuddyMotion::forward(long long nowMs) { runTo(1.0, nowMs); }
void BuddyMotion::reverse(long long nowMs) { runTo(0.0, nowMs); }

void BuddyMotion::restart(long long nowMs) {
    from_ = 0.0;
    target_ = 1.0;
    startMs_ = nowMs;
    mode_ = Mode::run;
}

void BuddyMotion::repeatBackAndForth(long long nowMs) {
    from_ = position(nowMs);
    target_ = 1.0;
    startMs_ = nowMs;
    mode_ = Mode::repeat;
}

void BuddyMotion::stop(long long nowMs) {
    from_ = target_ = position(nowMs);
    mode_ = Mode::still;
}

void BuddyMotion::finish() {
    // A repeat has no end to jump to, so it stands where the repeat began.
    if (mode_ == Mode::repeat) target_ = from_;
    from_ = target_;
    mode_ = Mode::still;
}

double BuddyMotion::position(long long nowMs) const {
    const double elapsed = double(std::max(0LL, nowMs - startMs_)) / duration_;
    switch (mode_) {
    case Mode::still: return target_;
    case Mode::run: {
        const double span = std::abs(target_ - from_);
        // Time is proportional to distance: from 0.25 to 1 with a duration of 400 the span is
        // 0.75, reached after 300 ms.
        if (span <= 0.0 || elapsed >= span) return target_;
        return from_ + (target_ > from_ ? elapsed : -elapsed);
    }
    case Mode::repeat: {
        // Phases from 1 to 2 are the way back: 1.25 gives 0.75.
        const double phase = std::fmod(from_ + elapsed, 2.0);
        return phase <= 1.0 ? phase : 2.0 - phase;
    }
    }
    return target_;
}

bool BuddyMotion::isAnimating(long long nowMs) const {
    if (mode_ == Mode::repeat) return true;
    if (mode_ == Mode::still) return false;
    return double(std::max(0LL, nowMs - startMs_)) / duration_ < std::abs(target_ - from_);
}

double tweenSequence(std::span<const BuddyTween> tweens, double t) {
    if (tweens.empty()) return 0.0;
    double total = 0.0;
    for (const BuddyTween& tween : tweens) total += tween.weight;
    t = std::clamp(t, 0.0, 1.0);
    double start = 0.0;
    for (const BuddyTween& tween : tweens) {
        const double share = tween.weight / total;
        // The last piece takes whatever rounding leaves over, so t = 1 finds a piece.
        if (t <= start + share || &tween == &tweens.back()) {
            const double local = share > 0.0 ? std::clamp((t - start) / share, 0.0, 1.0) : 1.0;
            return tween.begin + (tween.end - tween.begin) * local;
        }
        start += share;
    }
    return tweens.back().end;
}

QEasingCurve buddyElasticOut() {
    QEasingCurve c(QEasingCurve::OutElastic);
    c.setAmplitude(1.0);
    c.setPeriod(0.4);
    return c;
}

}  // namespace quillon
