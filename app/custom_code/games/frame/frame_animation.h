#pragma once
// The game layer's timed values, moved only by the frame clock, so a test
// stepping a manual clock sees every frame of them.
//
// FrameAnimation runs a value from 0 to 1 (forward), back to 0 (reverse) or
// round and round (repeat) over its duration. It listens to the clock only
// while it runs; its value changes on the clock's frames and nowhere else.
// onTick runs on every frame that moved the value, onStatus when it starts,
// completes (1), is dismissed (0) or is stopped. Destroying it stops it.
//
// FrameTween shapes such a value: an easing curve between two ends.
// TweenSequence joins tweens that share the 0 to 1 span by weight (a shake
// 0 -> 7 -> -7 -> 0 with the weights 25, 50, 25).
//
// FrameStopwatch measures a duration on the same clock.

#include "app/custom_code/games/frame/frame_clock.h"

#include <QEasingCurve>

#include <functional>
#include <vector>

namespace quillon {

class FrameAnimation {
public:
    enum class Status { dismissed, forward, reverse, completed };

    // The clock must outlive the animation; none: the value only moves by set and reset.
    FrameAnimation(FrameClock* clock, int durationMs);
    ~FrameAnimation();
    FrameAnimation(const FrameAnimation&) = delete;
    FrameAnimation& operator=(const FrameAnimation&) = delete;

    int durationMs() const { return durationMs_; }
    // Takes effect from the next start.
    void setDurationMs(int ms) { durationMs_ = ms; }

    // Runs to 1 from `from` (the current value when negative).
    void forward(double from = -1);
    // Runs to 0 from `from` (the current value when negative).
    void reverse(double from = -1);
    // Runs from 0 to 1 again and again; with `pingPong` back to 0 on every other pass.
    void repeat(bool pingPong = false);
    // Holds the value where it is.
    void stop();
    // Stops at 0, dismissed.
    void reset();

    double value() const { return value_; }
    Status status() const { return status_; }
    bool isAnimating() const { return tick_ != 0; }
    bool isCompleted() const { return status_ == Status::completed; }

    std::function<void()> onTick;
    std::function<void(Status)> onStatus;

private:
    void run(double from, double to, bool repeating, bool pingPong);
    void onFrame(long long nowMs);
    void listen();
    void unlisten();
    void setStatus(Status status);

    FrameClock* clock_;
    int durationMs_;
    double value_ = 0;
    double from_ = 0;
    double to_ = 1;
    long long startMs_ = 0;
    bool repeating_ = false;
    bool pingPong_ = false;
    Status status_ = Status::dismissed;
    FrameClock::Id tick_ = 0;
};

struct FrameTween {
    double begin = 0;
    double end = 1;
    QEasingCurve curve = QEasingCurve(QEasingCurve::Linear);
    // The tween at t in [0, 1] (held to that span).
    double at(double t) const;
};

class TweenSequence {
public:
    TweenSequence& add(double begin, double end, double weight, QEasingCurve curve = QEasingCurve(QEasingCurve::Linear));
    // The value at t in [0, 1]; 0 without items.
    double at(double t) const;

private:
    struct Item {
        FrameTween tween;
        double weight;
    };
    std::vector<Item> items_;
    double total_ = 0;
};

class FrameStopwatch {
public:
    explicit FrameStopwatch(const FrameClock* clock) : clock_(clock) {}
    // Starts (or goes on) measuring from now.
    void start();
    void stop();
    // Back to 0; keeps running when it ran.
    void reset();
    bool isRunning() const { return running_; }
    long long elapsedMs() const;

private:
    long long now() const { return clock_ ? clock_->nowMs() : 0; }
    const FrameClock* clock_;
    bool running_ = false;
    long long startedMs_ = 0;
    long long heldMs_ = 0;
};

}  // namespace quillon
