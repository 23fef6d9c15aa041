/*
 * Turns a hole's up flag and picture name into animated values that can be read on each frame.
 * update() compares the new values with the held ones and starts the rise, the sink or the
 * cross-fade. A finished rise starts the squash, and all three animations report through onTick.
 */
#include "app/custom_code/games/whack_bunny/whack_bunny_riser.h"

namespace quillon {

BunnyRiser::BunnyRiser(FrameClock* clock, int hole, bool up, const QString& image)
    : hole_(hole), up_(up), image_(image), rise_(clock, kRiseMs), squish_(clock, kSquishMs), fade_(clock, kCrossFadeMs) {
    key_ = QString::number(hole_) + QLatin1Char('_') + image_ + QStringLiteral("_0");
    if (up) {
        // Done before onStatus is set below, so this cannot start the squash.
        rise_.forward(1);
        rise_.stop();
    }
    // The squash keeps the picture's area nearly the same: at its peak 1.28 x 0.78 is about 1.0.
    squishX_.add(1.0, 1.28, 25).add(1.28, 1.0, 75);
    squishY_.add(1.0, 0.78, 25).add(0.78, 1.0, 75);
    const auto tick = [this] {
        if (onTick) onTick();
    };
    rise_.onTick = tick;
    fade_.onTick = tick;
    squish_.onTick = tick;
    rise_.onStatus = [this](FrameAnimation::Status status) {
        if (status == FrameAnimation::Status::completed && !sinking_) squish_.forward(0);
    };
}

void BunnyRiser::update(bool up, const QString& image) {
    if (image != image_) {
        previous_ = image_;
        image_ = image;
        fade_.forward(0);
        ++changes_;
        key_ = QString::number(hole_) + QLatin1Char('_') + image_ + QLatin1Char('_') + QString::number(changes_);
    }
    if (up == up_) return;
    up_ = up;
    if (up) {
        sinking_ = false;
        rise_.setDurationMs(kRiseMs);
        rise_.forward();
    } else {
        sinking_ = true;
        squish_.reset();
        rise_.setDurationMs(kSinkMs);
        rise_.reverse();
    }
    if (onTick) onTick();
}

double BunnyRiser::riseValue() const {
    // While sinking, t runs from 1 to 0: at t = 0.5 InQuad gives 0.25, so dropOffset() is 0.75 x
    // 92 = 69.
    const double t = rise_.value();
    if (sinking_) return QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
    return QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
}

double BunnyRiser::squishX() const { return squish_.isAnimating() ? squishX_.at(squish_.value()) : 1.0; }
double BunnyRiser::squishY() const { return squish_.isAnimating() ? squishY_.at(squish_.value()) : 1.0; }

}  // namespace quillon
