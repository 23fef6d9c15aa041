#pragma once
// The seek bar's track: the unplayed part from just left of the thumb centre
// to the right end, then over it the played part from the left end to the
// thumb centre, both the full track height with corners of radius 2. The
// played part is on the left whatever the reading direction.

#include <QColor>
#include <QRectF>

class QPainter;

namespace quillon {

struct SliderTrackTheme {
    double trackHeight = 0;
    QColor activeTrackColor;
    QColor inactiveTrackColor;
    QColor disabledActiveTrackColor;
    QColor disabledInactiveTrackColor;
    // Distance from each end to the track: the larger of the overlay and the thumb radius.
    double overlayRadius = 0;
};

class LoomworkRoundedRectSliderTrackShape {
public:
    static constexpr double kCornerRadius = 2;

    // The slider's standard track rectangle in a slider of the given box.
    static QRectF preferredRect(const QRectF& sliderBox, const SliderTrackTheme& theme);

    // enableProgress: 0 disabled, 1 enabled (the colours blend between the two).
    static void paint(QPainter& painter, const QRectF& sliderBox, const SliderTrackTheme& theme, double thumbCentreX,
                      double enableProgress = 1.0);

    static QColor blend(const QColor& from, const QColor& to, double t);
};

}  // namespace quillon
