#include "app/custom_code/games/arcade/banded_paint.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace quillon {

void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint) {
    const QRect device = painter.deviceTransform().mapRect(area).toAlignedRect();
    if (device.height() <= kPaintBandRows) {
        paint();
        return;
    }
    // The clip is set with no world transform, in the device's own units (its pixels over its pixel ratio).
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform world = painter.worldTransform();
    for (int top = device.top(); top <= device.bottom(); top += kPaintBandRows) {
        const int rows = std::min(kPaintBandRows, device.bottom() + 1 - top);
        painter.save();
        painter.resetTransform();
        painter.setClipRect(QRectF(device.left() / ratio, top / ratio, device.width() / ratio, rows / ratio),
                            Qt::IntersectClip);
        painter.setWorldTransform(world);
        paint();
        painter.restore();
    }
}

}  // namespace quillon
