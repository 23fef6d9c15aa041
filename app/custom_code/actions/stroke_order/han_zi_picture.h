#pragma once
// The stroke-order view's box as drawn: the document scaled to fit the box,
// its corners rounded (radius 8), with a 1-pixel frame in grey #9E9E9E at
// 30 % opacity. A function of the document and the size, so tests probe its
// pixels.
//
// The painter keeps what one frame leaves for the next: the path data it has
// read and the layer the picture is drawn on (allocating a fresh layer at
// every animation step would cost more than drawing the strokes), with the
// frame on it; a paint of the document the layer already holds only copies
// the layer.

#include "app/custom_code/actions/stroke_order/han_zi_document.h"
#include "app/loomwork/svg/svg_document_painter.h"

#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quillon {

class HanZiBoxPainter {
public:
    void paint(QPainter& painter, const QSizeF& size, const QString& document);
    void paint(QPainter& painter, const QSizeF& size, const HanZiDocumentLayers& layers);

private:
    SvgDocumentPainter svg_;
    QImage layer_;
    // The documents the layer holds: a paint of the same ones reuses it.
    QString layerDocument_;
    QString layerMoving_;
};

// The box alone on a transparent image of the given size.
QImage renderHanZiBox(const QSize& size, const QString& document);

}  // namespace quillon
