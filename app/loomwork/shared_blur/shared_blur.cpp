#include "app/loomwork/shared_blur/shared_blur.h"

#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <climits>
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
        for (int x = -r; x <= r; ++x) sum += a[y * w + std::clamp(x, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            tmp[y * w + x] = int(sum / span);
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

// One box pass of radius r along rows and then along columns, for shapes
// whose image has a clear margin at least as wide as all passes reach:
// outside the image counts as empty. Running sums, column sums kept per row
// so the vertical pass walks memory in order.
void boxPass(std::vector<int>& a, std::vector<int>& tmp, int w, int h, int r) {
    if (r < 1) return;
    const int span = 2 * r + 1;
    tmp.assign(a.size(), 0);
    for (int y = 0; y < h; ++y) {
        const int* in = a.data() + size_t(y) * w;
        int* out = tmp.data() + size_t(y) * w;
        int sum = 0;
        for (int x = 0; x < std::min(r, w); ++x) sum += in[x];
        for (int x = 0; x < w; ++x) {
            if (x + r < w) sum += in[x + r];
            out[x] = sum / span;
            if (x - r >= 0) sum -= in[x - r];
        }
    }
    std::vector<int> sums(size_t(w), 0);
    for (int y = 0; y < std::min(r, h); ++y) {
        const int* row = tmp.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x) sums[x] += row[x];
    }
    for (int y = 0; y < h; ++y) {
        if (y + r < h) {
            const int* add = tmp.data() + size_t(y + r) * w;
            for (int x = 0; x < w; ++x) sums[x] += add[x];
        }
        int* out = a.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x) out[x] = sums[x] / span;
        if (y - r >= 0) {
            const int* sub = tmp.data() + size_t(y - r) * w;
            for (int x = 0; x < w; ++x) sums[x] -= sub[x];
        }
    }
}

// The blurred images made so far, keyed by what makes them (the shape in
// device pixels, the blur and the colour); cost in bytes.
struct BlurCache {
    QMutex mutex;
    QCache<QString, QImage> roundedRects{64};
    QCache<QByteArray, QImage> shapes{32 * 1024 * 1024};
    bool enabled = true;
};

BlurCache& blurCache() {
    static BlurCache cache;
    return cache;
}

// Images past this many pixels are blurred at a lower resolution and drawn
// scaled up: a shape that large has no detail a blur would keep.
constexpr qint64 kMaxBlurPixels = 2048 * 2048;
constexpr double kHalfResolutionSigma = 3.0;
constexpr double kMaxDeviceSigma = 10000;
// Blurs made at a lower resolution up to this size are kept scaled up.
constexpr qint64 kMaxKeptScaledPixels = 1024 * 1024;

// The image of a shape given in device pixels relative to its image's top
// left, blurred by sigma device pixels (at 1 / step of the resolution).
QImage blurShape(const QPainterPath& shape, QSize size, double sigma, int step, const QColor& color) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1.0 / step, 1.0 / step);
        p.fillPath(shape, Qt::white);
    }
    const int w = size.width();
    const int h = size.height();
    // Alpha in 1/256 steps, so the three passes lose no visible precision.
    std::vector<int> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = qAlpha(line[x]) << 8;
    }
    int radii[3];
    gaussianBoxRadii(sigma / step, radii);
    std::vector<int> tmp;
    for (const int r : radii) boxPass(alpha, tmp, w, h, r);

    const QRgb rgb = color.rgb();
    const int colorAlpha = color.alpha();
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = std::clamp((alpha[size_t(y) * w + x] * colorAlpha + 32640) / 65280, 0, 255);
            line[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), a));
        }
    }
    return out;
}

// Fills a shape already in the painter's units (winding fill), blurred.
void drawBlurredShape(QPainter& painter, QPainterPath shape, const QColor& color, double sigma) {
    shape.setFillRule(Qt::WindingFill);
    const QTransform toDevice = painter.deviceTransform();
    const double deviceSigma = sigma * std::sqrt(std::abs(toDevice.determinant()));
    if (sigma <= 0 || deviceSigma <= 0) {
        painter.fillPath(shape, color);
        return;
    }
    // A blur wider than any screen spreads the shape to nothing visible.
    if (!(deviceSigma < kMaxDeviceSigma)) return;
    QPainterPath device = toDevice.map(shape);
    const QRectF bounds = device.boundingRect();
    if (bounds.isEmpty() || !bounds.isValid()) return;

    int radii[3];
    gaussianBoxRadii(deviceSigma, radii);
    // Past the passes' reach, with room for a blur made at half the resolution.
    const int margin = radii[0] + radii[1] + radii[2] + 5;
    const double left = std::floor(bounds.left()) - margin;
    const double top = std::floor(bounds.top()) - margin;
    const double fullW = std::ceil(bounds.right()) - left + margin;
    const double fullH = std::ceil(bounds.bottom()) - top + margin;
    if (!(fullW * fullH < 1e12)) return;  // a shape no screen could show
    // A blur this wide keeps no detail finer than two pixels: it is made at
    // half the resolution (a quarter of the work) and drawn scaled up.
    int step = deviceSigma >= kHalfResolutionSigma ? 2 : 1;
    while (fullW * fullH / (double(step) * step) > double(kMaxBlurPixels)) step *= 2;
    const QSize size(int(std::ceil(fullW / step)), int(std::ceil(fullH / step)));
    device.translate(-left, -top);

    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << device << deviceSigma << step << quint64(color.rgba64());
    }
    BlurCache& cache = blurCache();
    QImage image;
    {
        QMutexLocker lock(&cache.mutex);
        if (const QImage* hit = cache.enabled ? cache.shapes.object(key) : nullptr) image = *hit;
    }
    if (image.isNull()) {
        image = blurShape(device, size, deviceSigma, step, color);
        // A blur of a size the screen draws often (an avatar's glows and
        // auras) is kept at full resolution: scaled up once here, it is then
        // copied at every paint instead of scaled again.
        if (step > 1 && qint64(size.width()) * step * size.height() * step <= kMaxKeptScaledPixels)
            image = image.scaled(size * step, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMutexLocker lock(&cache.mutex);
        if (cache.enabled) cache.shapes.insert(key, new QImage(image), int(std::min<qint64>(image.sizeInBytes(), INT_MAX)));
    }

    // Drawn in device pixels: the painter's own transform is already in the image.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, image.size() != size * step);
    painter.drawImage(QRectF(left / dpr, top / dpr, double(size.width()) * step / dpr, double(size.height()) * step / dpr),
                      image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.restore();
}

}  // namespace

void gaussianBoxRadii(double sigma, int radii[3]) {
    // Three boxes of widths wl or wl + 2 (odd), as many of each as bring
    // their summed variance ((w² − 1) / 12 each) closest to sigma².
    const double s2 = sigma * sigma;
    int wl = int(std::floor(std::sqrt(12.0 * s2 / 3.0 + 1.0)));
    if (wl % 2 == 0) --wl;
    wl = std::max(wl, 1);
    const int m = int(std::lround((12.0 * s2 - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0)));
    for (int i = 0; i < 3; ++i) radii[i] = ((i < m ? wl : wl + 2) - 1) / 2;
}

void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& color, double sigma) {
    drawBlurredShape(painter, path, color, sigma);
}

void drawBlurredStroke(QPainter& painter, const QPainterPath& path, const QPen& pen, double sigma) {
    QPainterPathStroker stroker(pen);
    drawBlurredShape(painter, stroker.createStroke(path), pen.color(), sigma);
}

void clearSharedBlurCache() {
    BlurCache& cache = blurCache();
    QMutexLocker lock(&cache.mutex);
    cache.shapes.clear();
    cache.roundedRects.clear();
}

void setSharedBlurCacheEnabled(bool on) {
    BlurCache& cache = blurCache();
    QMutexLocker lock(&cache.mutex);
    cache.enabled = on;
    if (!on) {
        cache.shapes.clear();
        cache.roundedRects.clear();
    }
}

int shadowMargin(double blurRadius) { return int(std::ceil(blurRadius * 1.5)) + 2; }

QImage blurredRoundedRect(QSizeF size, double radius, double blurRadius, const QColor& color, qreal dpr) {
    const QString key = QStringLiteral("%1x%2 r%3 b%4 c%5 d%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(blurRadius)
                            .arg(color.rgba())
                            .arg(dpr);
    BlurCache& cache = blurCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (const QImage* hit = cache.enabled ? cache.roundedRects.object(key) : nullptr) return *hit;
    }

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
            const int a = alpha[size_t(y) * w + x] * color.alpha() / 255;
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), a));
        }
    }
    out.setDevicePixelRatio(dpr);
    QMutexLocker lock(&cache.mutex);
    if (cache.enabled) cache.roundedRects.insert(key, new QImage(out));
    return out;
}

}  // namespace quillon
