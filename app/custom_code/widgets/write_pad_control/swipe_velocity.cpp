/*
 * Fits a line through a pan's latest positions to get its speed, then reads that speed as a swipe
 * or as nothing.
 */
#include "app/custom_code/widgets/write_pad_control/swipe_velocity.h"

#include <cmath>

namespace quillon {

void SwipeVelocityTracker::add(qint64 timestampMs, QPointF position) {
    samples_.append({timestampMs, position});
    // Older reports than the horizon never count again.
    while (samples_.size() > 2 && samples_.front().t < timestampMs - 4 * kHorizonMs) samples_.removeFirst();
}

QPointF SwipeVelocityTracker::velocity(qint64 releaseMs) const {
    if (samples_.size() < 2 || releaseMs - samples_.back().t > kRestMs) return {};
    const qint64 newest = samples_.back().t;
    double n = 0, st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
    for (const Sample& s : samples_) {
        if (s.t < newest - kHorizonMs) continue;
        const double t = double(s.t - newest) / 1000.0;  // seconds, <= 0
        n += 1;
        st += t;
        sx += s.p.x();
        sy += s.p.y();
        stt += t * t;
        stx += t * s.p.x();
        sty += t * s.p.y();
    }
    // The slope's denominator. With x at 0 at -0.1 s and 50 at 0 s, d is 2 * 0.01 - 0.01 = 0.01
    // and vx is 5 / 0.01 = 500.
    const double d = n * stt - st * st;
    // Reports that share one timestamp give d = 0 and no slope.
    if (n < 2 || std::abs(d) < 1e-12) return {};
    return {(n * stx - st * sx) / d, (n * sty - st * sy) / d};
}

// (-400, 150) gives next; (-400, 200) gives none, as 400 is not more than 2 * 200.
SwipeAction swipeActionFor(QPointF v) {
    if (std::abs(v.x()) > 2 * std::abs(v.y()) && std::abs(v.x()) > 300)
        return v.x() < 0 ? SwipeAction::next : SwipeAction::previous;
    return SwipeAction::none;
}

}  // namespace quillon
