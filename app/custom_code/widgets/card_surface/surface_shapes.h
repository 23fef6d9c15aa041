#pragma once
// A drawing as a list of shapes, so that tests read what a painter would draw
// and paintSurface draws it.

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace quillon {

struct SurfaceShape {
    enum class Kind { circle, oval, line, path, vignette };
    Kind kind = Kind::circle;
    QColor color;
    // circle: the radius in size.width(); oval: the whole width and height.
    QPointF center;
    QSizeF size;
    QLineF line;
    QPainterPath path;
    double strokeWidth = 0;  // line and path
    // vignette: the rectangle (0, 0, w, h) filled with a radial gradient from
    // clear at the centre to color at radius × the shorter side, drawn at
    // opacity (the paint's left-over colour opacity).
    double radius = 0;
    double opacity = 1;
};

using SurfaceShapes = QList<SurfaceShape>;

// Draws the shapes in order, antialiased; the painter's state is kept.
void paintSurface(QPainter& painter, const QSizeF& size, const SurfaceShapes& shapes);

}  // namespace quillon
