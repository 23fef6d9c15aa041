#pragma once
// BunnyRiser: one hole's bunny as it rises out of its hole and sinks back,
// on the game context's frame clock. Rising takes 380 ms on an ease-out-back
// curve (the bunny pops a little above its rest and settles), then it
// squashes wide and flat and springs back over 320 ms; sinking takes 240 ms
// on an ease-in curve. A picture change while up only changes the picture's
// key (the view cross-fades it); a riser made up shows at full height
// without rising or squashing.

#include "app/custom_code/games/frame/frame_animation.h"

#include <QString>

#include <functional>

namespace quillon {

class BunnyRiser {
public:
    static constexpr int kRiseMs = 380;
    static constexpr int kSinkMs = 240;
    static constexpr int kSquishMs = 320;
    static constexpr double kDrop = 92;
    static constexpr int kCrossFadeMs = 120;

    BunnyRiser(FrameClock* clock, int hole, bool up, const QString& image);

    // The riser rebuilt with the hole's new values.
    void update(bool up, const QString& image);

    bool up() const { return up_; }
    const QString& image() const { return image_; }
    // The picture shown before the last change, and how far the 120 ms cross-fade to the new one is (1: done).
    const QString& previousImage() const { return previous_; }
    double crossFade() const { return fade_.isAnimating() ? fade_.value() : 1.0; }
    // "<hole>_<image>_<changes>"
    const QString& assetKey() const { return key_; }
    int pictureChanges() const { return changes_; }
    // The rise along its curve (may pass 1 while rising); 0 sunk, 1 up.
    double riseValue() const;
    // How far down the bunny is drawn: (1 - rise) x 92.
    double dropOffset() const { return (1 - riseValue()) * kDrop; }
    double squishX() const;
    double squishY() const;
    bool animating() const { return rise_.isAnimating() || squish_.isAnimating() || fade_.isAnimating(); }
    // Runs on every frame that moved it.
    std::function<void()> onTick;

private:
    int hole_;
    bool up_;
    QString image_;
    QString key_;
    QString previous_;
    int changes_ = 0;
    bool sinking_ = false;
    FrameAnimation rise_;
    FrameAnimation squish_;
    FrameAnimation fade_;
    TweenSequence squishX_, squishY_;
};

}  // namespace quillon
