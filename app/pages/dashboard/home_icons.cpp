/*
 * Builds vector icons: each one is a lambda handed to make(), which paints on the painter, in the
 * box and in the colour it is called with. Drawings are measured in u, a 24th of the box's width,
 * on both axes, so the height never scales them. Painters that set a pen or brush save and restore
 * the state around their work.
 */
#include "app/pages/dashboard/home_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace quillon::HomeIcons {

namespace {
LWIcon make(LWIcon::Painter painter) {
    LWIcon icon;
    icon.painter = std::move(painter);
    return icon;
}
}  // namespace

LWIcon speakingHead() {
    return make([](QPainter& p, const QRectF& b, const QColor& c) {
        const double u = b.width() / 24;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(b.left() + 3 * u, b.top() + 4 * u, 11 * u, 12 * u));
        p.drawRect(QRectF(b.left() + 5 * u, b.top() + 14 * u, 7 * u, 6 * u));
        p.setPen(QPen(c, 1.6 * u, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree from three o'clock, so both arcs run from -60 to
        // +60 degrees and bulge to the right, away from the face.
        p.drawArc(QRectF(b.left() + 13 * u, b.top() + 7 * u, 6 * u, 6 * u), -60 * 16, 120 * 16);
        p.drawArc(QRectF(b.left() + 12 * u, b.top() + 4 * u, 10 * u, 12 * u), -60 * 16, 120 * 16);
        p.restore();
    });
}

LWIcon pencil() {
    return make([](QPainter& p, const QRectF& b, const QColor& c) {
        const double u = b.width() / 24;
        QPainterPath path;
        path.moveTo(b.left() + 3 * u, b.top() + 21 * u);
        path.lineTo(b.left() + 4 * u, b.top() + 16 * u);
        path.lineTo(b.left() + 16 * u, b.top() + 4 * u);
        path.lineTo(b.left() + 20 * u, b.top() + 8 * u);
        path.lineTo(b.left() + 8 * u, b.top() + 20 * u);
        path.closeSubpath();
        p.fillPath(path, c);
    });
}

LWIcon microphone() {
    return make([](QPainter& p, const QRectF& b, const QColor& c) {
        const double u = b.width() / 24;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(b.left() + 9 * u, b.top() + 2 * u, 6 * u, 12 * u), 3 * u, 3 * u);
        p.setPen(QPen(c, 1.8 * u, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The lower half of an ellipse whose box ends at 16 u, exactly where the stem below
        // begins.
        p.drawArc(QRectF(b.left() + 6 * u, b.top() + 6 * u, 12 * u, 10 * u), 180 * 16, 180 * 16);
        p.drawLine(QPointF(b.center().x(), b.top() + 16 * u), QPointF(b.center().x(), b.top() + 21 * u));
        p.restore();
    });
}

LWIcon gear() {
    return make([](QPainter& p, const QRectF& b, const QColor& c) {
        const double u = b.width() / 24;
        const QPointF o = b.center();
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        // Sixteen points 22.5 degrees apart alternate between radius 10 u and 7.5 u, giving eight
        // teeth; in a box 48 wide u is 2, so the radii are 20 and 15.
        for (int k = 0; k < 16; ++k) {
            const double a = k * M_PI / 8;
            const double r = (k % 2 == 0 ? 10 : 7.5) * u;
            const QPointF pt(o.x() + r * std::cos(a), o.y() + r * std::sin(a));
            if (k == 0) path.moveTo(pt);
            else path.lineTo(pt);
        }
        path.closeSubpath();
        // The odd-even rule set above turns this inner circle into a hole that shows what lies
        // behind the icon.
        path.addEllipse(o, 3.2 * u, 3.2 * u);
        p.fillPath(path, c);
    });
}

}  // namespace quillon::HomeIcons
