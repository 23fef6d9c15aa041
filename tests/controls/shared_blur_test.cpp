// The shared blur against a reference Gaussian: a blurred rectangle is the
// product of two error-function edges; sigma is given in the painter's units
// and follows its transform; strokes keep their area; the cache changes no
// pixel; the old box shadows still come out as before.

#include "app/loomwork/shared_blur/shared_blur.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace quillon {
namespace {

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The alpha (0..1) of a rectangle of full alpha blurred by a Gaussian of sigma, at (u, v).
double gaussianRect(const QRectF& r, double sigma, double u, double v) {
    const double k = 1 / (sigma * std::sqrt(2.0));
    const double gx = 0.5 * (std::erf((r.right() - u) * k) - std::erf((r.left() - u) * k));
    const double gy = 0.5 * (std::erf((r.bottom() - v) * k) - std::erf((r.top() - v) * k));
    return gx * gy;
}

double worstError(const QImage& image, const QRectF& rect, double sigma) {
    double worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(image.pixel(x, y)) / 255.0 - gaussianRect(rect, sigma, x + 0.5, y + 0.5)));
    return worst;
}

TEST(SharedBlur, MatchesAReferenceGaussianAtSeveralSigmas) {
    for (const double sigma : {1.5, 4.0, 7.3, 12.0}) {
        const QRectF rect(40.25, 30.5, 50, 35);
        QImage image = blank(180, 140);
        QPainter p(&image);
        QPainterPath path;
        path.addRect(rect);
        drawBlurredPath(p, path, Qt::black, sigma);
        p.end();
        EXPECT_LT(worstError(image, rect, sigma), 0.02) << "sigma " << sigma;
    }
}

TEST(SharedBlur, SigmaIsInThePaintersUnits) {
    // The same rectangle drawn at half size under a scale of 2 with half the
    // sigma is the same picture in device pixels.
    const QRectF rect(40, 30, 50, 36);
    QImage direct = blank(160, 130);
    {
        QPainter p(&direct);
        QPainterPath path;
        path.addRect(rect);
        drawBlurredPath(p, path, Qt::black, 6);
    }
    QImage scaled = blank(160, 130);
    {
        QPainter p(&scaled);
        p.scale(2, 2);
        QPainterPath path;
        path.addRect(QRectF(20, 15, 25, 18));
        drawBlurredPath(p, path, Qt::black, 3);
    }
    EXPECT_EQ(direct, scaled);
    EXPECT_LT(worstError(scaled, rect, 6), 0.02);
}

TEST(SharedBlur, StrokesKeepTheirAreaAndTheColourIsKept) {
    QImage image = blank(120, 120);
    QPainter p(&image);
    QPainterPath ring;
    ring.addEllipse(QPointF(60, 60), 30, 30);
    drawBlurredStroke(p, ring, QPen(QColor(0x20, 0x40, 0xC0), 4), 3);
    p.end();
    double total = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) total += qAlpha(image.pixel(x, y)) / 255.0;
    QImage sharp = blank(120, 120);
    {
        QPainter s(&sharp);
        s.setRenderHint(QPainter::Antialiasing);
        drawBlurredStroke(s, ring, QPen(Qt::black, 4), 0);
    }
    double area = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) area += qAlpha(sharp.pixel(x, y)) / 255.0;
    EXPECT_NEAR(area, 2 * M_PI * 30 * 4, 2 * M_PI * 30 * 4 * 0.05);
    // A blur as wide as this one is made at half the resolution and scaled up.
    EXPECT_NEAR(total, area, area * 0.03) << "the blur spreads the stroke without losing any of it";
    const QColor onRing = image.pixelColor(90, 60);
    EXPECT_NEAR(onRing.red(), 0x20, 2);
    EXPECT_NEAR(onRing.blue(), 0xC0, 2);
    EXPECT_LT(image.pixelColor(60, 60).alpha(), 3) << "the ring's middle stays clear";
}

TEST(SharedBlur, TheCacheChangesNoPixelAndNoSigmaDrawsSharp) {
    const auto draw = [] {
        QImage image = blank(100, 100);
        QPainter p(&image);
        p.translate(10.3, 7.7);
        QPainterPath disc;
        disc.addEllipse(QPointF(40, 40), 20, 12);
        drawBlurredPath(p, disc, QColor(0xE9, 0x1E, 0x63, 35), 4);
        return image;
    };
    clearSharedBlurCache();
    const QImage first = draw();
    EXPECT_EQ(first, draw());
    setSharedBlurCacheEnabled(false);
    EXPECT_EQ(first, draw());
    setSharedBlurCacheEnabled(true);

    QImage sharp = blank(40, 40), plain = blank(40, 40);
    QPainterPath square;
    square.addRect(10, 10, 20, 20);
    {
        QPainter p(&sharp);
        drawBlurredPath(p, square, Qt::red, 0);
    }
    {
        QPainter p(&plain);
        p.fillPath(square, Qt::red);
    }
    EXPECT_EQ(sharp, plain);
}

TEST(SharedBlur, BoxRadiiSumToTheGaussiansVariance) {
    for (const double sigma : {0.6, 1.0, 2.5, 4.0, 9.0, 20.0}) {
        int radii[3];
        gaussianBoxRadii(sigma, radii);
        double variance = 0;
        for (const int r : radii) variance += ((2 * r + 1) * (2 * r + 1) - 1) / 12.0;
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.6) << sigma;
    }
}

TEST(SharedBlur, RoundedRectShadowsAreUnchanged) {
    // The dialogs' soft shadow: its reach and its fade are those it always had.
    const QImage shadow = blurredRoundedRect(QSizeF(40, 30), 6, 6, QColor(0, 0, 0, 100));
    EXPECT_EQ(shadowMargin(6), 11);
    EXPECT_EQ(shadow.width(), 40 + 2 * 11);
    EXPECT_GT(qAlpha(shadow.pixel(shadow.width() / 2, shadow.height() / 2)), 90);
    EXPECT_LT(qAlpha(shadow.pixel(0, 0)), 5);
}

}  // namespace
}  // namespace quillon
