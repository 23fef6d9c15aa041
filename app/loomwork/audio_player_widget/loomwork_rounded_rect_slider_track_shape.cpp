/*
 * Works out where a slider's track lies in its box and paints it as two overlapping rounded bars.
 * paint() blends the enabled and disabled colours, takes the rectangle from preferredRect(), and
 * draws the unplayed bar before the played one, so the played one covers the overlap.
 */
#include "app/loomwork/audio_player_widget/loomwork_rounded_rect_slider_track_shape.h"

#include <QPainter>

#include <algorithm>

namespace quillon {

QRectF LoomworkRoundedRectSliderTrackShape::preferredRect(const QRectF& box, const SliderTrackTheme& theme) {
    const double inset = std::max(0.0, theme.overlayRadius);
    const double left = box.left() + inset;
    // A box 300 wide with an overlay radius of 12 gives a track from 12 to 288, 276 wide. A box
    // narrower than both insets gives width 0.
    const double width = std::max(0.0, box.width() - 2 * inset);
    const double top = box.top() + (box.height() - theme.trackHeight) / 2;
    return QRectF(left, top, width, theme.trackHeight);
}

QColor LoomworkRoundedRectSliderTrackShape::blend(const QColor& from, const QColor& to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    QColor c;
    c.setRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
              float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
    return c;
}

void LoomworkRoundedRectSliderTrackShape::paint(QPainter& p, const QRectF& box, const SliderTrackTheme& theme,
                                                double thumbCentreX, double enableProgress) {
    if (theme.trackHeight <= 0) return;
    const QColor active = blend(theme.disabledActiveTrackColor, theme.activeTrackColor, enableProgress);
    const QColor inactive = blend(theme.disabledInactiveTrackColor, theme.inactiveTrackColor, enableProgress);
    const QRectF track = preferredRect(box, theme);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Starts 2 left of the thumb centre, as much as the corner radius, so the unplayed colour and
    // not the background shows behind the played bar's rounded end. With the thumb at 150, this
    // bar starts at 148 and the played one ends at 150.
    const QRectF rest(QPointF(thumbCentreX - 2, track.top()), QPointF(track.right(), track.bottom()));
    if (rest.width() > 0) {
        p.setBrush(inactive);
        p.drawRoundedRect(rest, kCornerRadius, kCornerRadius);
    }
    const QRectF played(QPointF(track.left(), track.top()), QPointF(thumbCentreX, track.bottom()));
    if (played.width() > 0) {
        p.setBrush(active);
        p.drawRoundedRect(played, kCornerRadius, kCornerRadius);
    }
    p.restore();
}

}  // namespace quillon
