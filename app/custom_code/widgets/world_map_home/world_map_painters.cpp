/*
 * Draws four decorations straight onto the host's QPainter: a starred trail, rows of waves,
 * half-circle bands and a compass. Each paint() works out its shapes afresh from the box size, and
 * static helpers supply most of the paths and numbers, so those can be checked without a painter.
 * Wherever a paint() changes the painter's state it saves it first and restores it at the end, so
 * pens, brushes and hints do not leak into the host's later drawing.
 */
#include "app/custom_code/widgets/world_map_home/world_map_painters.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace quillon::world_map {

namespace {

// Maps -1..1 onto the box: at a width of 200, x = -1 gives 0, x = 0 gives 100 and x = 1 gives 200.
QPointF boxPoint(QPointF anchor, QSizeF size) {
    return QPointF((anchor.x() + 1) / 2 * size.width(), (anchor.y() + 1) / 2 * size.height());
}

}  // namespace

GoldenTrailPainter::GoldenTrailPainter(QList<QPointF> anchors, bool isDark, double phase)
    : anchors_(std::move(anchors)), dark_(isDark), phase_(phase) {}

bool GoldenTrailPainter::shouldRepaint(const GoldenTrailPainter& old) const {
    // NaN is unequal to itself, so a NaN on either side repaints.
    return !(old.phase_ == phase_);
}

QPainterPath GoldenTrailPainter::curve(QPointF from, QPointF to, QSizeF size) {
    const QPointF p = boxPoint(from, size);
    const QPointF q = boxPoint(to, size);
    // The control point is the midpoint pushed sideways by a quarter of the p-to-q vector turned
    // through a right angle. From (0, 0) to (100, 0) it is (50, 25), so the curve passes through
    // (50, 12.5); swapping the ends bows it to the other side.
    const QPointF c((p.x() + q.x()) / 2 - (q.y() - p.y()) / 4, (p.y() + q.y()) / 2 + (q.x() - p.x()) / 4);
    QPainterPath path(p);
    path.quadTo(c, q);
    return path;
}

QList<std::pair<double, double>> GoldenTrailPainter::dashes(double length) {
    QList<std::pair<double, double>> out;
    double at = 0;
    bool drawn = true;
    while (at < length) {
        // A length of 20 gives 0 to 10 and 18 to 20; a length of 0 gives an empty list.
        const double end = std::min(length, at + (drawn ? kDash : kGap));
        if (drawn) out.append({at, end});
        at = end;
        drawn = !drawn;
    }
    return out;
}

QList<QPointF> GoldenTrailPainter::starCentres(const QPainterPath& curve) {
    const double length = curve.length();
    QList<QPointF> out;
    // Percent does not advance evenly along a curve, so each length is converted with
    // percentAtLength first.
    for (int k = 1; k <= 3; ++k) out.append(curve.pointAtPercent(curve.percentAtLength(length * k / 4)));
    return out;
}

QPainterPath GoldenTrailPainter::star(QPointF centre, double radius) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int k = 0; k < 5; ++k) {
        // Taking off a quarter turn puts point 0 straight up, since y runs down. The points follow
        // every 72 degrees, each with a notch 36 degrees later at 0.4 of the radius.
        const double a = 2 * M_PI * k / 5 - M_PI / 2;
        const QPointF outer(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
        if (k == 0)
            path.moveTo(outer);
        else
            path.lineTo(outer);
        const double b = a + M_PI / 5;
        path.lineTo(centre.x() + 0.4 * radius * std::cos(b), centre.y() + 0.4 * radius * std::sin(b));
    }
    path.closeSubpath();
    return path;
}

void GoldenTrailPainter::paint(QPainter& p, QSizeF size) const {
    if (anchors_.size() < 2) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QColor glow = glowColor();
    for (qsizetype i = 0; i + 1 < anchors_.size(); ++i) {
        const QPainterPath path = curve(anchors_[i], anchors_[i + 1], size);
        // The glow: an 8-wide stroke softened over about its blur's reach,
        // drawn as widening faint strokes (no image blur for a thin line).
        for (int layer = 0; layer < 4; ++layer) {
            // The widths are 8, 12, 16 and 20; as the layers overlap, the glow is strongest in the
            // middle and fades outwards.
            QColor c = glow;
            c.setAlphaF(glow.alphaF() * (layer == 0 ? 0.55 : 0.2));
            p.setPen(QPen(c, 8 + layer * 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(path);
        }
        p.setPen(QPen(dashColor(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double length = path.length();
        for (const auto& [from, to] : dashes(length)) {
            // A piece of the curve, sampled finely enough to follow it.
            QPainterPath piece(path.pointAtPercent(path.percentAtLength(from)));
            // A full dash of 10 gets 5 segments of 2; a short cut-off one still gets 2.
            const int steps = std::max(2, int(std::ceil((to - from) / 2)));
            for (int s = 1; s <= steps; ++s)
                piece.lineTo(path.pointAtPercent(path.percentAtLength(from + (to - from) * s / steps)));
            p.drawPath(piece);
        }
        p.setPen(Qt::NoPen);
        for (const QPointF& c : starCentres(path)) {
            p.setBrush(bigStarColor());
            p.drawPath(star(c, kBigStar));
            p.setBrush(smallStarColor());
            p.drawPath(star(c, kSmallStar));
        }
        // Without this the next curve would be filled with the small stars' colour as well as
        // stroked.
        p.setBrush(Qt::NoBrush);
    }
    p.restore();
}

QPainterPath WaveTexturePainter::row(int index, QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    // Rows lie 0.0625 of the height apart, from 0.25 to 0.9375.
    const double y = 0.25 * h + index * (0.75 * h / kRows);
    const double a = index % 2 == 0 ? 1 : 5;
    QPainterPath path(QPointF(0, y));
    // Each pass adds one wave, up and then down. A quadratic curve reaches half way to its control
    // point, so a = 5 gives crests of 2.5. The last wave may pass the right edge: a width of 100
    // draws to 120.
    for (double x = 0; x < w; x += 40) {
        path.quadTo(QPointF(x + 10, y - a), QPointF(x + 20, y));
        path.quadTo(QPointF(x + 30, y + a), QPointF(x + 40, y));
    }
    return path;
}

void WaveTexturePainter::paint(QPainter& p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color(), 1, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < kRows; ++i) p.drawPath(row(i, size));
    p.restore();
}

QColor RainbowPainter::bandColor(int index) {
    static constexpr QRgb colours[kBands] = {0x3CF44336u, 0x3CFF9800u, 0x3CFFEB3Bu, 0x3C4CAF50u,
                                             0x3C2196F3u, 0x323F51B5u, 0x329C27B0u};
    return QColor::fromRgba(colours[std::clamp(index, 0, kBands - 1)]);
}

// The step of 5 against a pen of 4 leaves a gap of 1 between bands; at width 200 the radii run
// from 90 to 60.
double RainbowPainter::bandRadius(int index, QSizeF size) { return 0.45 * size.width() - 5 * index; }

void RainbowPainter::paint(QPainter& p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QPointF centre(size.width() / 2, size.height());
    for (int i = 0; i < kBands; ++i) {
        const double r = bandRadius(i, size);
        // At width 60 the innermost radius would be -3, so that band is left out.
        if (r <= 0) continue;
        p.setPen(QPen(bandColor(i), 4, Qt::SolidLine, Qt::FlatCap));
        // The upper half, left to right (Qt's angles run anticlockwise).
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 180 * 16, -180 * 16);
    }
    p.restore();
}

void CompassPainter::paint(QPainter& p, QSizeF size) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2, size.height() / 2);
    // Only the width sets the radius. At width 40 it is 18, which keeps the 1.5-wide ring inside
    // the sides, and the arrows are 14 long.
    const double r = size.width() / 2 - 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ringColor(), 1.5, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(c, r, r);
    const auto arrow = [&p, c](QPointF to, const QColor& colour) {
        p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, to);
    };
    arrow(QPointF(c.x(), c.y() - r + 4), northColor());
    arrow(QPointF(c.x(), c.y() + r - 4), needleColor());
    arrow(QPointF(c.x() + r - 4, c.y()), needleColor());
    arrow(QPointF(c.x() - r + 4, c.y()), needleColor());
    p.setPen(Qt::NoPen);
    p.setBrush(hubColor());
    p.drawEllipse(c, 2.0, 2.0);
    p.restore();
}

}  // namespace quillon::world_map
