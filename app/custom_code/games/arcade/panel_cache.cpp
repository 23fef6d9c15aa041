/*
 * Keeps one image per slot, repaints it when the key, area size or pixel ratio differs from the
 * stored one, and copies it to the area's top left.
 */
#include "app/custom_code/games/arcade/panel_cache.h"

#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace quillon {

void PanelCache::draw(QPainter& painter, int slot, const QRect& area, const QString& key, const Paint& paint) {
    if (slot < 0 || area.isEmpty() || !paint) return;
    if (size_t(slot) >= slots_.size()) slots_.resize(size_t(slot) + 1);
    Slot& s = slots_[size_t(slot)];
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (s.image.isNull() || s.key != key || s.size != area.size() || s.ratio != ratio) {
        const QSize pixels(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio)));
        if (s.image.size() != pixels) s.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        s.image.setDevicePixelRatio(ratio);
        // A reused image still holds the old look and a new one holds uninitialised pixels, so
        // both are wiped before painting.
        s.image.fill(Qt::transparent);
        {
            QPainter c(&s.image);
            c.setRenderHints(painter.renderHints());
            c.setFont(painter.font());
            // paint works in the outer painter's coordinates, so the area's corner is moved onto
            // the image's origin.
            c.translate(-area.topLeft());
            paint(c);
        }
        s.key = key;
        s.size = area.size();
        s.ratio = ratio;
        ++paints_;
    }
    painter.drawImage(area.topLeft(), s.image);
}

}  // namespace quillon
