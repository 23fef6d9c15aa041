/*
 * Computes animated values and durations from clock readings instead of counting frames, so a late
 * frame lands where it should and no error builds up. A run notes its start time and ends,
 * subscribes to the clock, and has each frame recompute the value until the end is reached. Tweens
 * and sequences hold no time of their own: they only map a progress value to an output.
 */
#include "app/custom_code/games/frame/frame_animation.h"

#include <algorithm>
#include <cmath>

namespace quillon {

FrameAnimation::FrameAnimation(FrameClock* clock, int durationMs) : clock_(clock), durationMs_(durationMs) {}

FrameAnimation::~FrameAnimation() {
    onTick = nullptr;
    onStatus = nullptr;
    unlisten();
}

void FrameAnimation::forward(double from) { run(from < 0 ? value_ : from, 1, false, false); }

void FrameAnimation::reverse(double from) { run(from < 0 ? value_ : from, 0, false, false); }

void FrameAnimation::repeat(bool pingPong) { run(0, 1, true, pingPong); }

void FrameAnimation::run(double from, double to, bool repeating, bool pingPong) {
    from_ = std::clamp(from, 0.0, 1.0);
    to_ = to;
    value_ = from_;
    repeating_ = repeating;
    pingPong_ = pingPong;
    startMs_ = clock_ ? clock_->nowMs() : 0;
    // A run started during another keeps the existing subscription. It comes before setStatus so
    // that an onStatus handler already finds the animation running.
    listen();
    setStatus(to_ >= from_ ? Status::forward : Status::reverse);
    // Nothing to run (no clock, no time, or already there): it ends at once.
    if (!clock_ || durationMs_ <= 0 || (!repeating_ && from_ == to_)) onFrame(startMs_ + std::max(durationMs_, 1));
}

// Leaves status_ as it was, so isAnimating, not status, tells whether a stopped animation still
// runs.
void FrameAnimation::stop() { unlisten(); }

void FrameAnimation::reset() {
    unlisten();
    value_ = 0;
    setStatus(Status::dismissed);
}

void FrameAnimation::listen() {
    if (tick_ || !clock_) return;
    tick_ = clock_->subscribe([this](long long nowMs) { onFrame(nowMs); });
}

void FrameAnimation::unlisten() {
    if (tick_ && clock_) clock_->unsubscribe(tick_);
    tick_ = 0;
}

void FrameAnimation::setStatus(Status status) {
    // Only changes are reported: calling forward again during a forward run does not call
    // onStatus.
    if (status_ == status) return;
    status_ = status;
    if (onStatus) onStatus(status);
}

void FrameAnimation::onFrame(long long nowMs) {
    const double span = std::max(durationMs_, 1);
    const double elapsed = double(std::max(0LL, nowMs - startMs_));
    if (repeating_) {
        const double passes = elapsed / span;
        const double whole = std::floor(passes);
        double t = passes - whole;
        // With a span of 200 ms, 250 ms is 1.25 passes: the odd second pass runs backwards, so t
        // turns from 0.25 into 0.75.
        if (pingPong_ && std::fmod(whole, 2.0) == 1.0) t = 1 - t;
        value_ = t;
        if (onTick) onTick();
        return;
    }
    // The whole run covers |to - from| of the span, at the speed of one full run a duration.
    const double distance = std::abs(to_ - from_);
    // A reverse from 0.5 with a duration of 400 ms has a distance of 0.5 and so ends after 200 ms.
    const double moved = std::min(distance, elapsed / span);
    value_ = to_ >= from_ ? from_ + moved : from_ - moved;
    const bool done = moved >= distance;
    if (done) {
        value_ = to_;
        // Unsubscribes before setStatus, so that a new run started from onStatus gets a
        // subscription of its own, which nothing here then removes.
        unlisten();
    }
    if (onTick) onTick();
    if (done) setStatus(to_ >= from_ ? Status::completed : Status::dismissed);
}

double FrameTween::at(double t) const {
    const double k = curve.valueForProgress(std::clamp(t, 0.0, 1.0));
    // Curves that overshoot, such as OutBack, can carry the result past begin or end.
    return begin + (end - begin) * k;
}

TweenSequence& TweenSequence::add(double begin, double end, double weight, QEasingCurve curve) {
    const double w = std::max(0.0, weight);
    items_.push_back({FrameTween{begin, end, std::move(curve)}, w});
    total_ += w;
    return *this;
}

double TweenSequence::at(double t) const {
    if (items_.empty()) return 0;
    if (total_ <= 0) return items_.back().tween.end;
    const double at = std::clamp(t, 0.0, 1.0) * total_;
    double start = 0;
    for (const Item& item : items_) {
        const double stop = start + item.weight;
        // The last item also takes the very end, where at equals total_. With weights 25, 50, 25,
        // t = 0.5 gives at = 50, halfway through the second item.
        if (at < stop || &item == &items_.back()) {
            const double local = item.weight > 0 ? (at - start) / item.weight : 1;
            return item.tween.at(local);
        }
        start = stop;
    }
    return items_.back().tween.end;
}

void FrameStopwatch::start() {
    if (running_) return;
    running_ = true;
    startedMs_ = now();
}

void FrameStopwatch::stop() {
    if (!running_) return;
    // Adds up the stretches: 300 ms, a pause, then 200 ms read as 500.
    heldMs_ += now() - startedMs_;
    running_ = false;
}

void FrameStopwatch::reset() {
    heldMs_ = 0;
    // Without a new start time, a running stopwatch would go on counting from its old start.
    startedMs_ = now();
}

long long FrameStopwatch::elapsedMs() const { return heldMs_ + (running_ ? now() - startedMs_ : 0); }

}  // namespace quillon
