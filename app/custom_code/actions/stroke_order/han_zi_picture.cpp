#include "app/custom_code/actions/stroke_order/han_zi_picture.h"

#include "app/loomwork/svg/svg_document_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace quillon {

void paintHanZiBox(QPainter& painter, const QSizeF& size, const QString& document, SvgDocumentPainter& svg) {
    const QRectF box(QPointF(0, 0), size);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 8, 8);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipPath(rounded, Qt::IntersectClip);
    svg.paint(painter, box, document);
    painter.restore();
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
    SvgDocumentPainter svg;
    paintHanZiBox(painter, QSizeF(size), document, svg);
    return image;
}

}  // namespace quillon
