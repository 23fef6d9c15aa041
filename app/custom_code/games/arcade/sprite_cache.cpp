/*
 * Draws named pictures into boxes, reading each name once. picture keeps the decoded image, or a
 * null one when reading failed, so a failed name is not tried again until clear. draw takes a copy
 * scaled to the box's device pixels from a short list, then places, turns and fades it; drawOr
 * runs a fallback in the same placement when draw answers false.
 */
#include "app/custom_code/games/arcade/sprite_cache.h"

#include "app/loomwork/util/assets.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

QString defaultResolve(const QString& name) { return QFileInfo(name).isAbsolute() ? name : assetFilePath(name); }

QImage readPicture(const QString& file) {
    if (file.isEmpty()) return {};
    QImageReader reader(file);
    reader.setAllocationLimit(SpriteCache::kAllocationLimitMb);
    const QSize size = reader.size();
    // The size is asked for before decoding, so an oversized picture is refused without the cost
    // of reading it; a format that cannot tell its size beforehand is caught by the second test
    // below.
    if (size.isValid() && (size.width() > SpriteCache::kMaxSide || size.height() > SpriteCache::kMaxSide)) return {};
    QImage image;
    if (!reader.read(&image) || image.isNull()) return {};
    if (image.width() > SpriteCache::kMaxSide || image.height() > SpriteCache::kMaxSide) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

SpriteCache::SpriteCache(Resolve resolve) : resolve_(resolve ? std::move(resolve) : Resolve(defaultResolve)) {}

const QImage* SpriteCache::picture(const QString& name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        ++reads_;
        it = pictures_.insert(name, readPicture(resolve_(name)));
    }
    return it->isNull() ? nullptr : &*it;
}

// The result refers to image itself or to an entry of scaled_, so it has to be used before a later
// call can drop that entry.
const QImage& SpriteCache::scaledCopy(const QString& name, const QImage& image, QSize size) {
    if (size == image.size()) return image;
    for (auto it = scaled_.begin(); it != scaled_.end(); ++it) {
        if (it->size == size && it->name == name) {
            // Moving a hit to the front leaves the least lately used copy at the back, where
            // pop_back takes it; splice relinks the entry without copying its image.
            if (it != scaled_.begin()) scaled_.splice(scaled_.begin(), scaled_, it);
            return scaled_.front().image;
        }
    }
    scaled_.push_front(Scaled{name, size, image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    if (int(scaled_.size()) > kScaledCopies) scaled_.pop_back();
    return scaled_.front().image;
}

bool SpriteCache::draw(QPainter& painter, const QString& name, const QRectF& box, double rotation, double opacity) {
    const QImage* image = picture(name);
    if (!image || !box.isValid() || box.isEmpty()) return false;
    // Answering true keeps drawOr from running its fallback for a picture that exists; a NaN
    // opacity ends here too.
    if (!(opacity > 0)) return true;  // drawn, invisibly
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A box 10.4 units wide at a ratio of 1.5 covers 15.6 pixels, so 16; the minimum of 1 keeps a
    // tiny box from asking for an empty copy.
    const QSize device(std::max(1, int(std::lround(box.width() * dpr))), std::max(1, int(std::lround(box.height() * dpr))));
    const bool scaledOnce = device.width() <= kMaxSide && device.height() <= kMaxSide;
    const QImage& drawn = scaledOnce ? scaledCopy(name, *image, device) : *image;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(1.0, opacity));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here the origin is the box's centre, so the rotation, given in radians, turns the
    // picture about its middle.
    painter.translate(box.center());
    if (rotation != 0 && std::isfinite(rotation)) painter.rotate(rotation * 180.0 / M_PI);
    painter.drawImage(QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()), drawn);
    painter.restore();
    return true;
}

void SpriteCache::drawOr(QPainter& painter, const QString& name, const QRectF& box, double rotation, double opacity,
                         const Fallback& fallback) {
    if (draw(painter, name, box, rotation, opacity) || !fallback) return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::clamp(opacity, 0.0, 1.0));
    painter.translate(box.center());
    if (rotation != 0 && std::isfinite(rotation)) painter.rotate(rotation * 180.0 / M_PI);
    fallback(painter, QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()));
    painter.restore();
}

void SpriteCache::clear() {
    pictures_.clear();
    scaled_.clear();
}

}  // namespace quillon
