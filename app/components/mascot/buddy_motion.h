#pragma once
// One timed value of the panda's animations, read off the frame clock's
// time: a position t between 0 and 1 that runs forward or backward at a
// fixed speed (a full run takes the duration), or back and forth for ever,
// and is read through a curve. The owner asks for the value at the time of
// the frame it paints, so every frame is a function of the clock alone.

#include <QEasingCurve>

#include <span>

namespace quillon {

class BuddyMotion {
public:
    BuddyMotion(int durationMs, QEasingCurve curve, double position = 0.0);

    // From where it stands to 1, or to 0.
    void forward(long long nowMs);
    void reverse(long long nowMs);
    // From 0 to 1 again.
    void restart(long long nowMs);
    // 0 to 1 and back again, for ever, starting from where it stands.
    void repeatBackAndForth(long long nowMs);
    // Holds where it stands.
    void stop(long long nowMs);
    // Stands at the end of its current run at once (no clock to run it on).
    void finish();

    double position(long long nowMs) const;
    double value(long long nowMs) const { return curve_.valueForProgress(position(nowMs)); }
    // Still moving at this time (a run that has not reached its end, or a repeat).
    bool isAnimating(long long nowMs) const;
    // The last run went towards 1 (or it repeats).
    bool isForward() const { return target_ >= from_ || mode_ == Mode::repeat; }
    bool isRepeating() const { return mode_ == Mode::repeat; }
    int durationMs() const { return duration_; }

private:
    enum class Mode { still, run, repeat };
    void runTo(double target, long long nowMs);

    int duration_;
    QEasingCurve curve_;
    Mode mode_ = Mode::still;
    double from_ = 0.0;
    double target_ = 0.0;
    long long startMs_ = 0;
};

// A piece of a sequence of tweens: from `begin` to `end` over a share of the
// whole given by its weight.
struct BuddyTween {
    double begin;
    double end;
    double weight;
};

// The value of the sequence at t (0 to 1): its pieces follow each other, each
// taking its weight's share of the run.
double tweenSequence(std::span<const BuddyTween> tweens, double t);

// The elastic-out curve of the bubble's pop-in (period 0.4): it overshoots 1
// and settles on it.
QEasingCurve buddyElasticOut();

}  // namespace quillon
