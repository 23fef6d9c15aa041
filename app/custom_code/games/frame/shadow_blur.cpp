/*
 * Paints a white rounded rectangle, takes out its alpha, blurs that with box passes and builds a
 * premultiplied image of the asked-for colour from it. Finished images stay in a cache shared by
 * all callers, keyed by the shape, the blur, the colour and the pixel ratio asked for, so a hit
 * skips the painting and the blur.
 */
#include "app/custom_code/games/frame/shadow_blur.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillon {

namespace {

// One horizontal and one vertical box blur of the alpha channel.
void boxBlurAlpha(std::vector<int>& a, int w, int h, int r) {
    if (r < 1) return;
    std::vector<int> tmp(a.size());
    const int span = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        long sum = 0;
        // The window starts centred on the row's first pixel; places beyond either end repeat the
        // edge pixel.
        for (int x = -r; x <= r; ++x) sum += a[y * w + std::clamp(x, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            tmp[y * w + x] = int(sum / span);
            // The sum slides instead of being added up anew, so the cost per pixel doesn't grow
            // with r. With r = 2, going from x = 4 to 5 adds pixel 7 and drops pixel 2.
            sum += a[y * w + std::min(x + r + 1, w - 1)] - a[y * w + std::max(x - r, 0)];
        }
    }
    for (int x = 0; x < w; ++x) {
        long sum = 0;
        for (int y = -r; y <= r; ++y) sum += tmp[std::clamp(y, 0, h - 1) * w + x];
        for (int y = 0; y < h; ++y) {
            a[y * w + x] = int(sum / span);
            sum += tmp[std::min(y + r + 1, h - 1) * w + x] - tmp[std::max(y - r, 0) * w + x];
        }
    }
}

}  // namespace

// In the box's own units, before any pixel ratio: a blur of 10 gives 15 + 2 = 17.
int shadowMargin(double blurRadius) { return int(std::ceil(blurRadius * 1.5)) + 2; }

QImage blurredRoundedRect(QSizeF size, double radius, double blurRadius, const QColor& color, qreal dpr) {
    static QCache<QString, QImage> cache(64);
    const QString key = QStringLiteral("%1x%2 r%3 b%4 c%5 d%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(blurRadius)
                            .arg(color.rgba())
                            .arg(dpr);
    if (QImage* hit = cache.object(key)) return *hit;

    const int margin = shadowMargin(blurRadius);
    // A soft shadow has no fine detail: it is blurred at a quarter of the
    // resolution (a sixteenth of the work) and drawn scaled up.
    if (blurRadius >= 8) dpr = dpr / 4;
    const int w = std::max(1, int(std::ceil((size.width() + 2 * margin) * dpr)));
    const int h = std::max(1, int(std::ceil((size.height() + 2 * margin) * dpr)));
    QImage shape(w, h, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(margin, margin), size), radius, radius);
        p.fillPath(path, Qt::white);
    }
    std::vector<int> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = qAlpha(line[x]);
    }
    // A blur radius is about two standard deviations; three box passes of
    // this width come close to that Gaussian.
    const int r = std::max(0, int(std::lround(blurRadius * dpr / 2.0 * 0.9)));
    for (int pass = 0; pass < 3; ++pass) boxBlurAlpha(alpha, w, h, r);

    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The colour's own alpha scales the blurred one: 128 under full coverage gives 255 *
            // 128 / 255 = 128.
            const int a = alpha[size_t(y) * w + x] * color.alpha() / 255;
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), a));
        }
    }
    // This is the reduced ratio where one was used, so the image keeps its drawn size: 30 pixels
    // at 0.25 cover 120 units.
    out.setDevicePixelRatio(dpr);
    // The cache owns its QImage and may delete it to make room; the caller's copy shares the
    // pixels and stays valid.
    cache.insert(key, new QImage(out));
    return out;
}

}  // namespace quillon
