#pragma once
// Corner radii and outlines of the framework controls, and the rounded shape
// they paint.

#include <QColor>
#include <QPainterPath>
#include <QRectF>

namespace quillon {

struct LWCornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomLeft = 0;
    double bottomRight = 0;

    static LWCornerRadii all(double r) { return {r, r, r, r}; }
    bool operator==(const LWCornerRadii&) const = default;
};

struct LWBorderSide {
    QColor color = Qt::black;
    double width = 1;
    bool operator==(const LWBorderSide&) const = default;
};

// A rectangle with the given corner radii (each clamped to half the shorter side).
QPainterPath roundedRectPath(const QRectF& rect, const LWCornerRadii& radii);

// Fills the shape and strokes its outline inside it (the outline never paints outside rect).
void paintShape(QPainter& painter, const QRectF& rect, const LWCornerRadii& radii, const QColor& fill,
                const LWBorderSide* border);

// A raised card: a soft shadow of the same shape shifted down by shadowOffset,
// then the rounded rectangle filled over it. Answers the card's outline.
QPainterPath paintRaisedCard(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                             const QColor& shadow, double shadowOffset);

}  // namespace quillon
