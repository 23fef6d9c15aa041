#pragma once
// The one blur of the app: soft shadows of dialogs and bubbles, and the
// blurred shapes of the avatar and the games. Every result is an image made
// by box-blur passes that approach a Gaussian and kept in a small cache, so a
// shape repainted on every frame is blurred once; the same shape at the same
// place on the device always gives the same pixels.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QSizeF>

class QPainter;

namespace quillon {

// The shadow of a rounded rectangle of size and radius, blurred by blurRadius
// (about two standard deviations); the image is larger than the box by the
// blur's reach (shadowMargin()) on every side.
QImage blurredRoundedRect(QSizeF size, double radius, double blurRadius, const QColor& color, qreal dpr = 1.0);
// How far the blurred image reaches past the box on each side.
int shadowMargin(double blurRadius);

// Fills path (winding fill) in color, blurred by a Gaussian of standard
// deviation sigma given in the painter's own units: the painter's transform
// turns both the shape and sigma into device pixels, so a shape drawn at
// twice the scale is blurred twice as far. A sigma of 0 or less fills the
// path sharp.
void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& color, double sigma);
// Strokes path with pen (its width, caps and joins in the painter's units),
// blurred the same way; the pen's colour is the colour drawn.
void drawBlurredStroke(QPainter& painter, const QPainterPath& path, const QPen& pen, double sigma);

// The radii of three box passes (each 2r + 1 wide) whose sum comes closest
// to a Gaussian of sigma pixels.
void gaussianBoxRadii(double sigma, int radii[3]);

// For measurements: the cache of blurred shapes can be emptied, and switched
// off (every draw then blurs afresh). It is on at start.
void clearSharedBlurCache();
void setSharedBlurCacheEnabled(bool on);

}  // namespace quillon
