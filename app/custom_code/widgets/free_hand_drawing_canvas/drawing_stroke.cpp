/*
 * Replays strokes as line segments on a painter it is handed, and tells whether two such pictures
 * could differ, working on the strokes given at construction.
 */
#include "app/custom_code/widgets/free_hand_drawing_canvas/drawing_stroke.h"

#include <QPainter>

namespace quillon {

void DrawingPainter::paint(QPainter& painter) const {
    for (const DrawingStroke& s : strokes_) drawStroke(painter, s);
    if (currentStroke_) drawStroke(painter, *currentStroke_);
}

bool DrawingPainter::shouldRepaint(const DrawingPainter& old) const {
    return currentStroke_.has_value() || old.currentStroke_.has_value() || strokes_ != old.strokes_;
}

void DrawingPainter::drawStroke(QPainter& painter, const DrawingStroke& stroke) {
    if (stroke.points.size() < 2) return;
    // The pen, render hint and composition mode are undone by restore(), so one stroke's settings
    // do not reach the next or the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(stroke.isEraser ? QColor(Qt::white) : stroke.color, stroke.strokeWidth, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    for (qsizetype i = 1; i < stroke.points.size(); ++i) painter.drawLine(stroke.points[i - 1], stroke.points[i]);
    painter.restore();
}

}  // namespace quillon
