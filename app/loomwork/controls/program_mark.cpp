/*
 * Draws a gradient square, a closed curved shape and a slanted line, with coordinates as fractions
 * of the side so the mark scales: at side 100 the shape runs from (25, 80) to (80, 18). The
 * painter's pen and brush are left changed.
 */
#include "app/loomwork/controls/program_mark.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace quillon {

void paintProgramMark(QPainter& p, double s) {
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, QColor(79, 195, 247));
    g.setColorAt(1, QColor(75, 57, 239));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(0, 0, s, s));
    QPainterPath quill;
    quill.moveTo(s * 0.25, s * 0.8);
    quill.cubicTo(s * 0.35, s * 0.45, s * 0.55, s * 0.25, s * 0.8, s * 0.18);
    quill.cubicTo(s * 0.72, s * 0.45, s * 0.55, s * 0.62, s * 0.3, s * 0.72);
    quill.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(quill);
    p.setPen(QPen(QColor(255, 255, 255, 200), s * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.22, s * 0.84), QPointF(s * 0.45, s * 0.52));
}

}  // namespace quillon
