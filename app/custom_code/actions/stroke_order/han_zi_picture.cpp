#include "app/custom_code/actions/stroke_order/han_zi_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace quillon {

void HanZiBoxPainter::paint(QPainter& painter, const QSizeF& size, const QString& document) {
    const QRectF box(QPointF(0, 0), size);
    // The picture is drawn on a layer whose corners are then cleared: cheaper
    // than clipping every shape of the document to a rounded path.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (size * ratio).toSize();
    if (pixels.isEmpty()) return;
    if (layer_.size() != pixels || layer_.devicePixelRatio() != ratio) {
        layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (layer_.isNull()) return;
        layer_.setDevicePixelRatio(ratio);
        layerDocument_.clear();
    }
    if (layerDocument_.isEmpty() || layerDocument_ != document) {
        layer_.fill(Qt::transparent);
        layerDocument_ = document;
        QPainter picture(&layer_);
        picture.setRenderHint(QPainter::Antialiasing, true);
        svg_.paint(picture, box, document);
        QPainterPath corners;
        corners.addRect(box);
        QPainterPath rounded;
        rounded.addRoundedRect(box, 8, 8);
        picture.setCompositionMode(QPainter::CompositionMode_Clear);
        picture.fillPath(corners.subtracted(rounded), Qt::black);
        picture.end();
    }
    painter.drawImage(box.topLeft(), layer_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor frame(0x9E, 0x9E, 0x9E);
    frame.setAlphaF(0.3f);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.restore();
}

QImage renderHanZiBox(const QSize& size, const QString& document) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    HanZiBoxPainter box;
    box.paint(painter, QSizeF(size), document);
    return image;
}

}  // namespace quillon
