/*
 * Paints a BoxDecoration in layers from back to front: shadows in list order, the fill, then the
 * border. The painter's state is saved first and restored last, so callers keep their pen, brush
 * and hints.
 */
#include "app/custom_code/games/frame/box_decoration.h"

#include "app/loomwork/shared_blur/shared_blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

void paintBoxDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& d) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const BoxShadow& s : d.shadows) {
        // Spread grows the box on each side before the offset moves it: a 100 x 50 box with spread
        // 2 casts a 104 x 54 shadow.
        const QRectF box =
            rect.adjusted(-s.spreadRadius, -s.spreadRadius, s.spreadRadius, s.spreadRadius).translated(s.offset);
        if (s.blurRadius <= 0) {
            QPainterPath path;
            path.addRoundedRect(box, d.radius + s.spreadRadius, d.radius + s.spreadRadius);
            painter.fillPath(path, s.color);
            continue;
        }
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QImage shadow = blurredRoundedRect(box.size(), d.radius + s.spreadRadius, s.blurRadius, s.color, dpr);
        // The blur reaches m beyond the box on each side, so with m = 12 a box 100 wide is drawn
        // 124 wide.
        const int m = shadowMargin(s.blurRadius);
        // The image may be kept at a lower resolution: it is drawn into its logical box.
        const QRectF target(box.topLeft() - QPointF(m, m), box.size() + QSizeF(2 * m, 2 * m));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shadow, QRectF(shadow.rect()));
        painter.restore();
    }
    QPainterPath path;
    path.addRoundedRect(rect, d.radius, d.radius);
    // Both gradient colours are needed; one alone falls back to the plain fill.
    if (d.gradientTop && d.gradientBottom) {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        g.setColorAt(0, *d.gradientTop);
        g.setColorAt(1, *d.gradientBottom);
        painter.fillPath(path, g);
    } else {
        painter.fillPath(path, d.color);
    }
    if (d.borderWidth > 0) {
        QPen pen(d.borderColor, d.borderWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving in by half its width keeps the border inside
        // rect: width 2 and radius 10 draw at inset 1, radius 9.
        const double inset = d.borderWidth / 2;
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), d.radius - inset, d.radius - inset);
    }
    painter.restore();
}

}  // namespace quillon
