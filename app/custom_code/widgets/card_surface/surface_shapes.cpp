/*
 * Turns the shape list into QPainter calls, one switch case per kind, so later shapes cover
 * earlier ones. Each case sets the pen or brush it depends on, because the previous shape's
 * settings are still in force.
 */
#include "app/custom_code/widgets/card_surface/surface_shapes.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace quillon {

void paintSurface(QPainter& painter, const QSizeF& size, const SurfaceShapes& shapes) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const SurfaceShape& s : shapes) {
        switch (s.kind) {
        case SurfaceShape::Kind::circle:
            painter.setPen(Qt::NoPen);
            painter.setBrush(s.color);
            // drawEllipse takes radii, so the width serves both axes here and the height is
            // unused; an oval halves its sides instead.
            painter.drawEllipse(s.center, s.size.width(), s.size.width());
            break;
        case SurfaceShape::Kind::oval:
            painter.setPen(Qt::NoPen);
            painter.setBrush(s.color);
            painter.drawEllipse(s.center, s.size.width() / 2, s.size.height() / 2);
            break;
        case SurfaceShape::Kind::line:
            painter.setPen(QPen(s.color, s.strokeWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(s.line);
            break;
        case SurfaceShape::Kind::path:
            painter.setPen(QPen(s.color, s.strokeWidth, Qt::SolidLine, Qt::FlatCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(s.path);
            break;
        case SurfaceShape::Kind::vignette: {
            const QRectF area(QPointF(0, 0), size);
            // A radius of 0.5 on a 300 by 200 area gives 100 pixels, and PadSpread carries the
            // full colour on to the corners.
            QRadialGradient gradient(area.center(), s.radius * std::min(size.width(), size.height()));
            QColor clear = s.color;
            clear.setAlpha(0);
            gradient.setColorAt(0, clear);
            gradient.setColorAt(1, s.color);
            gradient.setSpread(QGradient::PadSpread);
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            painter.setOpacity(s.opacity);
            painter.drawRect(area);
            // Without this reset the following shapes would be drawn at the vignette's opacity.
            painter.setOpacity(1);
            break;
        }
        }
    }
    painter.restore();
}

}  // namespace quillon
