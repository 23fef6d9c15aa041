#pragma once
// GlowCache: the soft glows and shadows of the arcade games (a disc's halo,
// a card's drop shadow, a path's aura), blurred by a Gaussian of sigma
// through the app's one blur and kept, one image per shape, size, sigma,
// colour and pixel ratio. A glow drawn again, wherever it is placed, costs
// no blur: only its first drawing blurs (blurCount counts them). A shadow is
// a glow drawn offset from its shape.
//
// Sizes and sigma are in the painter's units at its device's pixel ratio;
// the painter may translate but should not scale (a scaled glow is drawn
// scaled, not blurred again).

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace quillon {

class GlowCache {
public:
    // Images kept, the least lately used dropped first.
    explicit GlowCache(int maxImages = 256);

    // A disc of radius about centre.
    void drawDisc(QPainter& painter, QPointF centre, double radius, double sigma, const QColor& colour);
    // The glow with the disc itself drawn sharp (antialiased) in fill over
    // it, kept as one image: a glowing disc costs one image draw a frame.
    void drawGlowingDisc(QPainter& painter, QPointF centre, double radius, double sigma, const QColor& glow,
                         const QColor& fill);
    void drawRoundedRect(QPainter& painter, const QRectF& rect, double cornerRadius, double sigma, const QColor& colour);
    // Any shape (winding fill), placed where the path lies; cached by the
    // path's form, wherever it lies.
    void drawPath(QPainter& painter, const QPainterPath& path, double sigma, const QColor& colour);

    // Blurs made so far (one per image made).
    int blurCount() const { return blurs_; }
    int imageCount() const { return images_.count(); }
    void clear() { images_.clear(); }

private:
    struct Glow {
        QImage image;
        QPointF offset;  // of the image's top left from the shape's top left, in painter units
        QSizeF size;     // in painter units
    };
    // fill: the shape drawn sharp over its glow (none when invalid).
    void drawShape(QPainter& painter, QPointF topLeft, const QByteArray& key, const QPainterPath& shapeAtOrigin,
                   double sigma, const QColor& colour, const QColor& fill = QColor());

    QCache<QByteArray, Glow> images_;
    int blurs_ = 0;
};

}  // namespace quillon
