#pragma once
// One line of the free drawing canvas, and its drawing: every finished
// stroke in order, then the one being drawn, each a straight line from every
// point to the next with round caps and joins (a single point draws
// nothing). An eraser stroke is white, drawn over what lies below.

#include <QColor>
#include <QList>
#include <QPointF>

#include <optional>

class QPainter;

namespace quillon {

struct DrawingStroke {
    QList<QPointF> points;
    QColor color = Qt::black;
    double strokeWidth = 4.0;
    bool isEraser = false;

    bool operator==(const DrawingStroke&) const = default;
};

class DrawingPainter {
public:
    DrawingPainter(QList<DrawingStroke> strokes, std::optional<DrawingStroke> currentStroke)
        : strokes_(std::move(strokes)), currentStroke_(std::move(currentStroke)) {}
    void paint(QPainter& painter) const;
    // A stroke in progress on either side, or other finished strokes.
    bool shouldRepaint(const DrawingPainter& old) const;
    static void drawStroke(QPainter& painter, const DrawingStroke& stroke);

private:
    QList<DrawingStroke> strokes_;
    std::optional<DrawingStroke> currentStroke_;
};

}  // namespace quillon
