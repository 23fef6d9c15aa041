#pragma once
// A box's look as a value: a fill (one colour or a vertical two-colour
// gradient), rounded corners, a border and shadows drawn behind it in list
// order. Painting goes through paintBoxDecoration so that every game dialog
// draws the same value the same way.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

namespace quillon {

struct BoxShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;
    bool operator==(const BoxShadow&) const = default;
};

struct BoxDecoration {
    QColor color;                       // the fill when there is no gradient
    std::optional<QColor> gradientTop;  // with gradientBottom: a top-to-bottom gradient
    std::optional<QColor> gradientBottom;
    double radius = 0;
    double borderWidth = 0;  // no border when 0
    QColor borderColor;
    QList<BoxShadow> shadows;
    bool operator==(const BoxDecoration&) const = default;
};

// Paints the shadows, then the fill, then the border of the box at rect.
void paintBoxDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration);

}  // namespace quillon
