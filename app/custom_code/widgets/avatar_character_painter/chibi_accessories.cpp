// The accessory layer: the two accessory passes and one picture at its
// placement (also a downloaded character's picture).

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"

#include <QPainter>

namespace quillon {

void ChibiPainter::_drawAllAccessories(QPainter&, AccessoryPass pass) const {
    note(pass == AccessoryPass::Behind ? "_drawAllAccessories behind" : "_drawAllAccessories front");
    // The worn accessories' drawings and pictures join here; until then a
    // pass draws nothing.
}

void ChibiPainter::_drawAccessoryImage(QPainter& canvas, const QImage& image, const AccessoryImageMeta& meta) const {
    note("_drawAccessoryImage");
    const double width = image.width();
    const double height = image.height();
    const QRectF dest = meta.destRect();
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    const double gap = meta.splitGap;
    if (gap > 0) {
        // The halves move apart by half the gap each; no turn, no mirror.
        canvas.drawImage(QRectF(QPointF(meta.x - gap / 2, meta.y), QPointF(meta.x - gap / 2 + meta.w / 2, meta.y + meta.h)),
                         image, QRectF(QPointF(0, 0), QPointF(width / 2, height)));
        canvas.drawImage(
            QRectF(QPointF(meta.x + meta.w / 2 + gap / 2, meta.y), QPointF(meta.x + meta.w + gap / 2, meta.y + meta.h)),
            image, QRectF(QPointF(width / 2, 0), QPointF(width, height)));
    } else if (meta.rotation != 0 || meta.flipX || meta.flipY) {
        const QPointF pivot(meta.x + meta.w * meta.anchorX, meta.y + meta.h * meta.anchorY);
        canvas.translate(pivot);
        // Degrees to radians as the placement's authors computed it; the
        // painter takes degrees, clockwise on screen for positive values.
        if (meta.rotation != 0) canvas.rotate(meta.rotation * 3.14159265 / 180 * (180 / 3.14159265358979323846));
        if (meta.flipX || meta.flipY) canvas.scale(meta.flipX ? -1 : 1, meta.flipY ? -1 : 1);
        canvas.translate(-pivot);
        canvas.drawImage(dest, image, QRectF(0, 0, width, height));
    } else {
        canvas.drawImage(dest, image, QRectF(0, 0, width, height));
    }
    canvas.restore();
}

}  // namespace quillon
