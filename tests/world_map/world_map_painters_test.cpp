// The world map's painters by geometry and by probes of their pictures:
// the trail's curves, dashes and stars per pair of points, no trail for one
// point, the wave rows, the rainbow's bands, the compass, and when each one
// asks to paint again.

#include "app/custom_code/widgets/world_map_home/world_map_layout.h"
#include "app/custom_code/widgets/world_map_home/world_map_painters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillon::world_map;

namespace {

QImage paintWith(const std::function<void(QPainter&)>& paint, QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paint(p);
    return img;
}

// Pixels around a point that show the big star's gold.
int goldPixelsNear(const QImage& img, QPointF centre) {
    int n = 0;
    for (int dy = -7; dy <= 7; ++dy)
        for (int dx = -7; dx <= 7; ++dx) {
            const QPoint at = (centre + QPointF(dx, dy)).toPoint();
            if (!img.rect().contains(at)) continue;
            const QColor c = img.pixelColor(at);
            n += c.alpha() > 240 && c.red() > 245 && std::abs(c.green() - 0xD5) < 14 && c.blue() < 130;
        }
    return n;
}

TEST(WorldMapPainters, TheTrailJoinsEachPairWithACurveDashesAndThreeStars) {
    const QSizeF box(400, 400);
    const QPainterPath c = GoldenTrailPainter::curve(QPointF(-0.5, -0.5), QPointF(0.5, -0.5), box);
    // From (100, 100) to (300, 100) through the control point (200, 150):
    // halfway it passes (200, 125).
    EXPECT_EQ(c.pointAtPercent(0), QPointF(100, 100));
    EXPECT_EQ(c.pointAtPercent(1), QPointF(300, 100));
    EXPECT_NEAR(c.pointAtPercent(0.5).x(), 200, 1e-6);
    EXPECT_NEAR(c.pointAtPercent(0.5).y(), 125, 1e-6);

    const auto dashes = GoldenTrailPainter::dashes(46);
    ASSERT_EQ(dashes.size(), 3);
    EXPECT_EQ(dashes[0], std::make_pair(0.0, 10.0));
    EXPECT_EQ(dashes[1], std::make_pair(18.0, 28.0));
    EXPECT_EQ(dashes[2], std::make_pair(36.0, 46.0));  // cut at the end
    EXPECT_EQ(GoldenTrailPainter::dashes(5).size(), 1);
    EXPECT_TRUE(GoldenTrailPainter::dashes(0).isEmpty());

    const QList<QPointF> stars = GoldenTrailPainter::starCentres(c);
    ASSERT_EQ(stars.size(), 3);
    EXPECT_NEAR(stars[1].x(), 200, 1e-6);  // the curve is symmetric: the middle star is at its middle
    const QPainterPath star = GoldenTrailPainter::star(QPointF(50, 50), 10);
    EXPECT_NEAR(star.elementAt(0).x, 50, 1e-9);
    EXPECT_NEAR(star.elementAt(0).y, 40, 1e-9);  // the first point at the top
    EXPECT_EQ(star.elementCount(), 11);          // ten points and the close

    // Painted: a star's gold between its two radii, its white heart, and
    // the dashes' white on the curve.
    const GoldenTrailPainter trail({QPointF(-0.5, -0.5), QPointF(0.5, -0.5)}, false, 0);
    const QImage img = paintWith([&](QPainter& p) { trail.paint(p, box); }, box.toSize());
    const QPointF s = stars[1];
    EXPECT_GE(goldPixelsNear(img, s), 8);
    const QColor heart = img.pixelColor(s.toPoint());
    EXPECT_GT(heart.green(), 240);
    EXPECT_GT(heart.blue(), 200);  // white, not gold
    const QPointF dash = c.pointAtPercent(c.percentAtLength(5));
    EXPECT_GT(qAlpha(img.pixel(dash.toPoint())), 150);
    const QPointF gap = c.pointAtPercent(c.percentAtLength(14));
    EXPECT_LT(qAlpha(img.pixel(gap.toPoint())), 150);  // only the faint glow in a gap
}

TEST(WorldMapPainters, OnePointDrawsNoTrailAndFivePointsFourCurves) {
    const QSize box(300, 300);
    const GoldenTrailPainter one({QPointF(0, 0)}, true, 0);
    const QImage empty = paintWith([&](QPainter& p) { one.paint(p, box); }, box);
    for (int y = 0; y < box.height(); y += 7)
        for (int x = 0; x < box.width(); x += 7) ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0);

    const auto anchors = islandAnchors(false, false);
    const GoldenTrailPainter five(QList<QPointF>(anchors.begin(), anchors.end()), false, 0);
    const QImage img = paintWith([&](QPainter& p) { five.paint(p, box); }, box);
    int goldStars = 0;
    for (int i = 0; i + 1 < kIslandCount; ++i) {
        const QPainterPath c = GoldenTrailPainter::curve(anchors[size_t(i)], anchors[size_t(i + 1)], QSizeF(box));
        for (const QPointF& s : GoldenTrailPainter::starCentres(c))
            goldStars += goldPixelsNear(img, s) >= 8;
    }
    EXPECT_EQ(goldStars, 12);
}

TEST(WorldMapPainters, RepaintRules) {
    const GoldenTrailPainter a({}, false, 0.25);
    EXPECT_FALSE(GoldenTrailPainter({}, true, 0.25).shouldRepaint(a));
    EXPECT_TRUE(GoldenTrailPainter({}, false, 0.5).shouldRepaint(a));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(GoldenTrailPainter({}, false, nan).shouldRepaint(GoldenTrailPainter({}, false, nan)));
    EXPECT_FALSE(WaveTexturePainter(true).shouldRepaint(WaveTexturePainter(false)));
    EXPECT_FALSE(RainbowPainter().shouldRepaint(RainbowPainter()));
    EXPECT_TRUE(CompassPainter(true).shouldRepaint(CompassPainter(false)));
    EXPECT_FALSE(CompassPainter(true).shouldRepaint(CompassPainter(true)));
}

TEST(WorldMapPainters, WaveRowsRainbowBandsAndCompass) {
    const QSizeF box(100, 480);
    // Twelve rows from a quarter of the height, 30 apart; the last segment may run past the edge.
    const QPainterPath first = WaveTexturePainter::row(0, box);
    EXPECT_EQ(first.elementAt(0), QPointF(0, 120));
    EXPECT_EQ(WaveTexturePainter::row(11, box).elementAt(0), QPointF(0, 120 + 11 * 30));
    EXPECT_NEAR(first.boundingRect().right(), 120, 1e-9);
    EXPECT_NEAR(WaveTexturePainter::row(1, box).boundingRect().height(), 5, 0.5);  // odd rows: amplitude 5
    EXPECT_LT(first.boundingRect().height(), 1.1);                                 // even rows: amplitude 1

    EXPECT_EQ(RainbowPainter::bandColor(0), QColor::fromRgba(0x3CF44336u));
    EXPECT_EQ(RainbowPainter::bandColor(6), QColor::fromRgba(0x329C27B0u));
    EXPECT_DOUBLE_EQ(RainbowPainter::bandRadius(3, QSizeF(200, 100)), 75);
    const QImage rainbow = paintWith([](QPainter& p) { RainbowPainter().paint(p, QSizeF(200, 100)); }, {200, 100});
    // The outermost band's top at (100, 100 - 90); the centre of the half-circles stays empty.
    EXPECT_GT(qAlpha(rainbow.pixel(100, 10)), 0);
    EXPECT_EQ(qAlpha(rainbow.pixel(100, 90)), 0);

    for (const bool dark : {false, true}) {
        const CompassPainter compass(dark);
        const QImage img = paintWith([&](QPainter& p) { compass.paint(p, QSizeF(40, 40)); }, {40, 40});
        // North in orange, south in white, the hub at the centre.
        const QColor north = img.pixelColor(20, 6);
        EXPECT_GT(north.red(), north.blue() + 40) << dark;
        const QColor south = img.pixelColor(20, 33);
        EXPECT_NEAR(south.red(), south.blue(), 2) << dark;
        EXPECT_GT(qAlpha(img.pixel(20, 20)), 0) << dark;
        EXPECT_EQ(qAlpha(img.pixel(8, 8)), 0) << dark;  // between ring and needles
    }
}

}  // namespace
