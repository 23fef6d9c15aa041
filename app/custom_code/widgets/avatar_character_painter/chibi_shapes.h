#pragma once
// The drawing notation every avatar routine is written in: ovals by centre or
// by edges, circles, rounded rectangles, lines and arcs in design units, each
// drawn with a fresh paint (winding fill; flat line ends unless round ones are
// asked for; angles in clockwise radians from the x axis).

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace quillon::chibi {

inline QPainterPath oval(double cx, double cy, double w, double h) {
    QPainterPath p;
    p.addEllipse(QRectF(cx - w / 2, cy - h / 2, w, h));
    return p;
}

inline QPainterPath ovalEdges(double l, double t, double r, double b) {
    QPainterPath p;
    p.addEllipse(QRectF(QPointF(l, t), QPointF(r, b)));
    return p;
}

inline QPainterPath circle(double x, double y, double r) { return oval(x, y, 2 * r, 2 * r); }

inline QPainterPath roundRect(double l, double t, double r, double b, double radius) {
    QPainterPath p;
    p.addRoundedRect(QRectF(QPointF(l, t), QPointF(r, b)), radius, radius);
    return p;
}

inline QPainterPath rectEdges(double l, double t, double r, double b) {
    QPainterPath p;
    p.addRect(QRectF(QPointF(l, t), QPointF(r, b)));
    return p;
}

// The part of the ellipse inscribed in rect from start through sweep,
// both clockwise on screen from the right end; not joined to the centre.
inline QPainterPath arc(const QRectF& rect, double start, double sweep) {
    constexpr double toDegrees = 180.0 / std::numbers::pi;
    QPainterPath p;
    p.arcMoveTo(rect, -start * toDegrees);
    p.arcTo(rect, -start * toDegrees, -sweep * toDegrees);
    return p;
}

// The lower half of the ellipse of that centre and size, from its right end
// through the bottom to its left end.
inline QPainterPath lowerArc(double cx, double cy, double w, double h) {
    return arc(QRectF(cx - w / 2, cy - h / 2, w, h), 0, std::numbers::pi);
}

inline void fill(QPainter& canvas, QPainterPath path, const QColor& color) {
    path.setFillRule(Qt::WindingFill);
    canvas.fillPath(path, QBrush(color));
}

// The pen of every outline: flat ends unless round ones are asked for.
inline QPen linePen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap) {
    return QPen(color, width, Qt::SolidLine, cap, Qt::MiterJoin);
}

inline void stroke(QPainter& canvas, const QPainterPath& path, const QColor& color, double width,
                   Qt::PenCapStyle cap = Qt::FlatCap) {
    canvas.strokePath(path, linePen(color, width, cap));
}

inline void line(QPainter& canvas, double x1, double y1, double x2, double y2, const QColor& color, double width,
                 Qt::PenCapStyle cap = Qt::FlatCap) {
    QPainterPath p;
    p.moveTo(x1, y1);
    p.lineTo(x2, y2);
    stroke(canvas, p, color, width, cap);
}

// A figure written as the tables write it: a move, then lines and quadratic
// curves; {x, y} after a move or a line, {cx, cy, x, y} for a curve.
struct Step {
    enum Kind { Move, Line, Curve } kind;
    double a, b, c = 0, d = 0;
};

inline Step mv(double x, double y) { return {Step::Move, x, y}; }
inline Step ln(double x, double y) { return {Step::Line, x, y}; }
inline Step qd(double cx, double cy, double x, double y) { return {Step::Curve, cx, cy, x, y}; }

// The figure of the steps, closed unless close is false (a stroked path
// draws only its segments; a filled one is closed by the fill all the same).
inline QPainterPath figure(std::initializer_list<Step> steps, bool close = true) {
    QPainterPath p;
    for (const Step& s : steps) {
        if (s.kind == Step::Move) p.moveTo(s.a, s.b);
        else if (s.kind == Step::Line) p.lineTo(s.a, s.b);
        else p.quadTo(s.a, s.b, s.c, s.d);
    }
    if (close) p.closeSubpath();
    return p;
}

// The body shape that several tops and costumes fill: x 62..138, its top
// edge rising to y 137.5 at the centre, its bottom sinking to 207.5.
inline QPainterPath torsoOutline() {
    return figure({mv(68, 140), ln(62, 205), qd(100, 210, 138, 205), ln(132, 140), qd(100, 135, 68, 140)}, false);
}

// The body of a costume worn loose: x 56..144 at the hem.
inline QPainterPath wideBody() {
    return figure({mv(60, 140), qd(100, 135, 140, 140), ln(144, 205), qd(100, 210, 56, 205)});
}

// A jacket or shirt 2 units narrower at the hem than the wide body.
inline QPainterPath jacketBody() {
    return figure({mv(60, 140), qd(100, 135, 140, 140), ln(142, 205), qd(100, 210, 58, 205)});
}

// An arm or sleeve hanging straight down beside the body, centred on x c.
inline QPainterPath straightArm(double c) { return roundRect(c - 9, 150, c + 9, 200, 8); }

// The two white collar points of a buttoned shirt, left then right.
inline std::pair<QPainterPath, QPainterPath> shirtCollar() {
    return {figure({mv(86, 136), ln(74, 150), ln(96, 148)}), figure({mv(114, 136), ln(126, 150), ln(104, 148)})};
}

// The ten corners of a five-pointed star of radius r about (cx, cy): outer
// corners at even indices, the first straight up, and inner corners at 0.4 r
// half-way between them.
inline std::array<QPointF, 10> starCorners(double cx, double cy, double r) {
    std::array<QPointF, 10> corners;
    for (int i = 0; i < 5; ++i) {
        const double theta = 2 * std::numbers::pi * i / 5 - std::numbers::pi / 2;
        const double inner = theta + std::numbers::pi / 5;
        corners[size_t(2 * i)] = QPointF(cx + r * std::cos(theta), cy + r * std::sin(theta));
        corners[size_t(2 * i + 1)] = QPointF(cx + 0.4 * r * std::cos(inner), cy + 0.4 * r * std::sin(inner));
    }
    return corners;
}

// Sleeves hanging straight down at x 100 ± spread, each followed by its hand
// at y 198: left sleeve, left hand, then the right ones.
inline void hangingSleeves(QPainter& canvas, double spread, const QColor& sleeve, const QColor& skin) {
    for (const double side : {-1.0, 1.0}) {
        const double x = 100 + spread * side;
        fill(canvas, straightArm(x), sleeve);
        fill(canvas, circle(x, 198, 8), skin);
    }
}

// A colour written 0xAARRGGBB.
inline QColor argb(QRgb value) { return QColor::fromRgba(value); }

// A colour written 0xAARRGGBB with its alpha replaced by a (0..255).
inline QColor withAlpha(QRgb value, int a) {
    QColor c = QColor::fromRgba(value);
    c.setAlpha(a);
    return c;
}

inline QRectF boxEdges(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)); }

// Colours spread evenly from 0 to 1.
inline QGradientStops evenStops(std::initializer_list<QColor> colours) {
    QGradientStops stops;
    const qsizetype last = qsizetype(colours.size()) - 1;
    qsizetype i = 0;
    for (const QColor& c : colours) stops.append({last > 0 ? double(i++) / double(last) : 0.0, c});
    return stops;
}

// A linear gradient across box from its left edge to its right (or from its
// top edge to its bottom), the end colours held beyond the ends.
enum class Across { LeftToRight, TopToBottom };
inline QBrush linearGradient(const QRectF& box, Across across, const QGradientStops& stops) {
    QLinearGradient g = across == Across::LeftToRight ? QLinearGradient(box.left(), 0, box.right(), 0)
                                                      : QLinearGradient(0, box.top(), 0, box.bottom());
    g.setStops(stops);
    g.setSpread(QGradient::PadSpread);
    return QBrush(g);
}

// A radial gradient laid over box: its centre is the box's centre moved by
// (ax, ay) halves of the box's width and height, its radius half the box's
// shorter side; the first stop's colour fills the disc up to that stop and
// the last continues outward.
inline QBrush radialGradient(const QRectF& box, double ax, double ay, const QGradientStops& stops) {
    const QPointF centre = box.center() + QPointF(ax * box.width() / 2, ay * box.height() / 2);
    QRadialGradient g(centre, std::min(box.width(), box.height()) / 2);
    g.setStops(stops);
    g.setSpread(QGradient::PadSpread);
    return QBrush(g);
}

inline void fillWith(QPainter& canvas, QPainterPath path, const QBrush& brush) {
    path.setFillRule(Qt::WindingFill);
    canvas.fillPath(path, brush);
}

// A closed figure through the corners.
inline QPainterPath polygon(std::initializer_list<QPointF> corners) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& c : corners) {
        if (first) p.moveTo(c);
        else p.lineTo(c);
        first = false;
    }
    p.closeSubpath();
    return p;
}

// A style number clamped to 0..last.
inline int styleIndex(qint64 value, int last) { return int(std::clamp<qint64>(value, 0, last)); }

}  // namespace quillon::chibi
