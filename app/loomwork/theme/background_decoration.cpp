/*
 * Fills a rectangle with the background chosen by kind. For a picture, the asset name becomes a
 * file path, the pixmap comes from Qt's shared cache or from disk, and a tiled pattern steps in
 * when neither yields one. Painter state changed on the picture paths is saved and restored, so
 * the caller gets its clip, brush origin and opacity back.
 */
#include "app/loomwork/theme/background_decoration.h"

#include "app/loomwork/theme/cartoon_pattern.h"
#include "app/loomwork/util/assets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace quillon {

void BackgroundDecoration::paint(QPainter& painter, const QRectF& rect) const {
    switch (kind) {
    case Kind::solid: painter.fillRect(rect, color); break;
    case Kind::gradient: {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        const int n = static_cast<int>(gradient.size());
        // A single colour goes to 0.0, since n - 1 would divide by zero; three colours land at 0,
        // 0.5 and 1.
        for (int i = 0; i < n; ++i) g.setColorAt(n == 1 ? 0.0 : double(i) / (n - 1), gradient[i]);
        g.setSpread(QGradient::PadSpread);
        painter.fillRect(rect, g);
        break;
    }
    case Kind::image: {
        if (underlay) painter.fillRect(rect, *underlay);
        const QString file = assetFilePath(imageAsset);
        QPixmap pix;
        if (!file.isEmpty() && !QPixmapCache::find(file, &pix)) {
            // Only a successful load is cached, so a failed file is tried again at the next paint.
            if (pix.load(file)) QPixmapCache::insert(file, pix);
        }
        if (rect.isEmpty()) break;
        if (pix.isNull()) {
            // No picture file: the pattern drawn in code, tiled from the top left.
            painter.save();
            painter.setClipRect(rect);
            painter.setBrushOrigin(rect.topLeft());
            painter.fillRect(rect, QBrush(CartoonPattern::tile(imageAsset, underlay.has_value())));
            painter.restore();
            break;
        }
        // A 200x100 picture in a 100x100 rectangle stays 200x100 and overhangs 50 on the left and
        // right, which the clip cuts off.
        const QSizeF cover = QSizeF(pix.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(rect.center() - QPointF(cover.width() / 2, cover.height() / 2), cover);
        painter.save();
        painter.setClipRect(rect);
        // Multiplied, not set, so that a fade already on the painter still applies.
        painter.setOpacity(painter.opacity() * imageOpacity);
        painter.drawPixmap(target, pix, QRectF(pix.rect()));
        painter.restore();
        break;
    }
    }
}

}  // namespace quillon
