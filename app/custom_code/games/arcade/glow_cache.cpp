/*
 * Draws blurred shapes from a cache of ready images. Each public draw call turns away shapes it
 * cannot draw, moves the rest to the origin and builds a byte key from form, sigma, colours and
 * pixel ratio. drawShape looks the key up, renders and stores the image on a miss, then copies it
 * to the requested place. The position stays out of the key, so a moving glow keeps using one
 * image.
 */
#include "app/custom_code/games/arcade/glow_cache.h"

#include "app/loomwork/shared_blur/shared_blur.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillon {

namespace {

enum class GlowShape : quint8 { disc, roundedRect, path, filledDisc };

double pixelRatioOf(const QPainter& painter) { return painter.device() ? painter.device()->devicePixelRatioF() : 1.0; }

// The shape tag keeps a disc and a rounded rectangle of equal numbers apart; a shape with fewer
// than three measures passes 0 for the rest.
QByteArray keyOf(GlowShape shape, double a, double b, double c, double sigma, const QColor& colour, double dpr) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << quint8(shape) << a << b << c << sigma << quint64(colour.rgba64()) << dpr;
    return key;
}

}  // namespace

GlowCache::GlowCache(int maxImages) : images_(std::max(1, maxImages)) {}

void GlowCache::drawDisc(QPainter& painter, QPointF centre, double radius, double sigma, const QColor& colour) {
    // Written as a negation so that a NaN radius is turned away too.
    if (!(radius > 0) || !std::isfinite(radius) || colour.alpha() == 0) return;
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 2 * radius, 2 * radius));
    drawShape(painter, centre - QPointF(radius, radius),
              keyOf(GlowShape::disc, radius, 0, 0, sigma, colour, pixelRatioOf(painter)), disc, sigma, colour);
}

void GlowCache::drawGlowingDisc(QPainter& painter, QPointF centre, double radius, double sigma, const QColor& glow,
                                const QColor& fill) {
    // The glow's alpha is not tested here, since under a transparent glow the fill still has to be
    // drawn.
    if (!(radius > 0) || !std::isfinite(radius)) return;
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 2 * radius, 2 * radius));
    QByteArray key = keyOf(GlowShape::filledDisc, radius, 0, 0, sigma, glow, pixelRatioOf(painter));
    {
        // Append writes after the bytes keyOf made; without it the fill colour would overwrite
        // them from the start.
        QDataStream out(&key, QIODevice::WriteOnly | QIODevice::Append);
        out << quint64(fill.rgba64());
    }
    drawShape(painter, centre - QPointF(radius, radius), key, disc, sigma, glow, fill);
}

void GlowCache::drawRoundedRect(QPainter& painter, const QRectF& rect, double cornerRadius, double sigma,
                                const QColor& colour) {
    if (!rect.isValid() || rect.isEmpty() || colour.alpha() == 0) return;
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), rect.size()), cornerRadius, cornerRadius);
    drawShape(painter, rect.topLeft(),
              keyOf(GlowShape::roundedRect, rect.width(), rect.height(), cornerRadius, sigma, colour, pixelRatioOf(painter)),
              box, sigma, colour);
}

void GlowCache::drawPath(QPainter& painter, const QPainterPath& path, double sigma, const QColor& colour) {
    const QRectF bounds = path.boundingRect();
    if (path.isEmpty() || !bounds.isValid() || colour.alpha() == 0) return;
    QPainterPath atOrigin = path.translated(-bounds.topLeft());
    // Set before the path is written into the key, so paths that differ only in their fill rule
    // share an image.
    atOrigin.setFillRule(Qt::WindingFill);
    QByteArray key = keyOf(GlowShape::path, 0, 0, 0, sigma, colour, pixelRatioOf(painter));
    {
        QDataStream out(&key, QIODevice::WriteOnly | QIODevice::Append);
        out << atOrigin;
    }
    drawShape(painter, bounds.topLeft(), key, atOrigin, sigma, colour);
}

void GlowCache::drawShape(QPainter& painter, QPointF topLeft, const QByteArray& key, const QPainterPath& shapeAtOrigin,
                          double sigma, const QColor& colour, const QColor& fill) {
    if (!std::isfinite(topLeft.x()) || !std::isfinite(topLeft.y())) return;
    const Glow* glow = images_.object(key);
    if (!glow) {
        const double dpr = pixelRatioOf(painter);
        const QRectF bounds = shapeAtOrigin.boundingRect();
        // Past two and a half sigmas a blurred edge keeps under 1% of its colour.
        const double margin = sigma > 0 && std::isfinite(sigma) ? std::ceil(2.5 * sigma) + 1 : 1;
        // A disc of radius 10 with sigma 4 gets a margin of ceil(10) + 1 = 11, so 42 by 42 units,
        // or 84 by 84 pixels at a ratio of 2.
        const QSizeF size(bounds.width() + 2 * margin, bounds.height() + 2 * margin);
        const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
        // An image of more pixels than 4096 by 4096 is neither drawn nor kept; the product is
        // taken in 64 bits because two int sides can overflow an int.
        if (pixels.width() <= 0 || pixels.height() <= 0 || qint64(pixels.width()) * pixels.height() > 4096LL * 4096LL)
            return;
        auto made = std::make_unique<Glow>();
        made->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        made->image.fill(Qt::transparent);
        {
            QPainter p(&made->image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            p.translate(margin, margin);
            if (colour.alpha() > 0) drawBlurredPath(p, shapeAtOrigin, colour, sigma);
            if (fill.isValid() && fill.alpha() > 0) p.fillPath(shapeAtOrigin, fill);
        }
        // Set only after painting: p is scaled by dpr above, and an image that already had its
        // ratio would scale it a second time.
        made->image.setDevicePixelRatio(dpr);
        made->offset = QPointF(-margin, -margin);
        made->size = size;
        ++blurs_;
        // The cache takes ownership here, so the pointer used for drawing is fetched back from it.
        images_.insert(key, made.release());
        glow = images_.object(key);
        if (!glow) return;
    }
    QPointF at = topLeft + glow->offset;
    // On whole pixels the image is copied as it is, the fastest draw there is;
    // half a pixel of a blur's place does not show.
    if (painter.worldTransform().type() <= QTransform::TxTranslate) at = QPointF(std::round(at.x()), std::round(at.y()));
    painter.drawImage(QRectF(at, glow->size), glow->image);
}

}  // namespace quillon
