/*
 * Centres a square of the icon's size in the given area and hands it to the stored painter,
 * between save and restore so its state changes don't leak.
 */
#include "app/loomwork/controls/lw_icon.h"

#include <QPainter>

namespace quillon {

void LWIcon::paint(QPainter& p, const QRectF& area, const QColor& colorOverride) const {
    if (!painter) return;
    const QRectF box(area.center().x() - size / 2, area.center().y() - size / 2, size, size);
    p.save();
    painter(p, box, colorOverride.isValid() ? colorOverride : color);
    p.restore();
}

LWIcon LWIcon::fromQIcon(const QIcon& icon, const QColor& color, double size) {
    LWIcon result;
    result.color = color;
    result.size = size;
    // The QIcon is captured by value and keeps its own colours, so the colour argument is ignored.
    result.painter = [icon](QPainter& p, const QRectF& box, const QColor&) { icon.paint(&p, box.toAlignedRect()); };
    return result;
}

}  // namespace quillon
