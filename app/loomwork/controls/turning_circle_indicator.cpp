/*
 * Draws the spinner's ring for a given phase. paintIndicator fits a centred square into the box it
 * is given and passes it to the static paint, which keeps no state and so can also draw the ring
 * without a widget.
 */
#include "app/loomwork/controls/turning_circle_indicator.h"

#include <QPainter>

#include <cmath>

namespace quillon {

TurningCircleIndicator::TurningCircleIndicator(const QColor& color, double diameter, int periodMs, double lineWidth,
                                               QWidget* parent)
    : AnimatedIndicator(color, periodMs, parent), diameter_(diameter), lineWidth_(lineWidth) {
    // diameter_ is already initialised here, which sizeHint depends on.
    setFixedSize(sizeHint());
}

QSize TurningCircleIndicator::sizeHint() const {
    const int side = int(std::ceil(diameter_));
    return {side, side};
}

void TurningCircleIndicator::paint(QPainter& p, const QRectF& box, const QColor& color, double phase,
                                   double lineWidth) {
    const double side = std::min(box.width(), box.height());
    // A side of 23 gives a 2.3 stroke; a side of 16 would give 1.6 and is raised to 2.
    const double width = lineWidth > 0 ? lineWidth : std::max(2.0, side / 10.0);
    // The pen straddles the arc's path, so the ring is inset by half the stroke on each side to
    // keep its outer edge within the square.
    const QRectF ring(box.center().x() - side / 2 + width / 2, box.center().y() - side / 2 + width / 2, side - width,
                      side - width);
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts angles counter-clockwise in 1/16 degree: a clockwise turn lowers the start.
    const int start = int(std::lround((90.0 - phase * 360.0) * 16));
    // Phase 0 starts at 12 o'clock (90 * 16 = 1440) and phase 0.25 at 3 o'clock (0). The negative
    // span runs clockwise and leaves a quarter open.
    p.drawArc(ring, start, -270 * 16);
}

void TurningCircleIndicator::paintIndicator(QPainter& painter, const QRectF& box, double phase) const {
    // A larger box does not enlarge the ring beyond diameter_; a smaller one shrinks it.
    const double side = std::min(diameter_, std::min(box.width(), box.height()));
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    paint(painter, square, color(), phase, lineWidth_);
}

}  // namespace quillon

#include "moc_turning_circle_indicator.cpp"
