#include "app/loomwork/controls/dots_circle_indicator.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace quillon {

DotsCircleIndicator::DotsCircleIndicator(const QColor& color, double diameter, int periodMs, QWidget* parent)
    : AnimatedIndicator(color, periodMs, parent), diameter_(diameter) {}

QSize DotsCircleIndicator::sizeHint() const {
    const int side = int(std::ceil(diameter_));
    return {side, side};
}

double DotsCircleIndicator::dotScale(int index, double phase) {
    // Each dot is a twelfth of a cycle behind the previous one; a dot is full
    // when the phase passes it and shrinks to nothing over the next half cycle.
    double t = phase - double(index) / kDotCount;
    t -= std::floor(t);
    return t < 0.5 ? 1.0 - t / 0.5 : 0.0;
}

QPointF DotsCircleIndicator::dotCentre(const QRectF& box, double diameter, int index) {
    const double dotRadius = diameter / 12.0;
    const double orbit = diameter / 2 - dotRadius;
    // Clockwise from the top: screen angles grow clockwise because y points down.
    const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * index / kDotCount;
    return box.center() + QPointF(orbit * std::cos(angle), orbit * std::sin(angle));
}

void DotsCircleIndicator::paint(QPainter& p, const QRectF& box, const QColor& color, double diameter, double phase) {
    const double dotRadius = diameter / 12.0;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < kDotCount; ++i) {
        const double r = dotRadius * dotScale(i, phase);
        if (r <= 0) continue;
        p.drawEllipse(dotCentre(box, diameter, i), r, r);
    }
}

void DotsCircleIndicator::paintIndicator(QPainter& painter, const QRectF& box, double phase) const {
    paint(painter, box, color(), diameter_, phase);
}

LoadingIndicator::LoadingIndicator(QWidget* parent) : DotsCircleIndicator(Qt::white, 50, 1200, parent) {}

}  // namespace quillon

#include "moc_dots_circle_indicator.cpp"
