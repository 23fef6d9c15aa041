#pragma once
// The one blur of the game layer: a soft shadow of a rounded rectangle,
// made as an image (three box-blur passes approximate a Gaussian of the
// given blur radius) and kept in a small cache, so that a dialog repainted
// on every animation frame does not blur again.

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace quillon {

// The shadow of a rounded rectangle of size and radius, blurred by blurRadius;
// the image is larger than the box by the blur's reach (margin()) on every side.
QImage blurredRoundedRect(QSizeF size, double radius, double blurRadius, const QColor& color, qreal dpr = 1.0);
// How far the blurred image reaches past the box on each side.
int shadowMargin(double blurRadius);

}  // namespace quillon
