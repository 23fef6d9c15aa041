#pragma once
// The stroke-order view's box as drawn: the document scaled to fit the box
// and clipped to its rounded corners (radius 8), with a 1-pixel frame in
// grey #9E9E9E at 30 % opacity. A function of the document and the size, so
// tests probe its pixels.

#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quillon {

class SvgDocumentPainter;

void paintHanZiBox(QPainter& painter, const QSizeF& size, const QString& document, SvgDocumentPainter& svg);

// The box alone on a transparent image of the given size.
QImage renderHanZiBox(const QSize& size, const QString& document);

}  // namespace quillon
