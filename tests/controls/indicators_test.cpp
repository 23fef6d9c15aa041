#include "app/loomwork/controls/bar_wave_indicator.h"
#include "app/loomwork/controls/dots_circle_indicator.h"
#include "app/loomwork/controls/turning_circle_indicator.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillon {
namespace {

QImage canvas(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A point on a ring of radius r around the centre, at a clockwise angle from 12 o'clock.
QPoint onRing(int side, double r, double degreesFromTop) {
    const double a = (degreesFromTop - 90) * std::numbers::pi / 180;
    return QPoint(int(std::lround(side / 2.0 + r * std::cos(a))), int(std::lround(side / 2.0 + r * std::sin(a))));
}

TEST(TurningCircleIndicator, TheGapTurnsClockwise) {
    const int side = 40;
    auto drawAt = [&](double phase) {
        QImage image = canvas(side);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        TurningCircleIndicator::paint(p, QRectF(0, 0, side, side), Qt::red, phase, 4);
        return image;
    };
    const double r = side / 2.0 - 2;
    // At rest the ring runs clockwise from 12 o'clock for three quarters: the gap is the last quarter.
    QImage start = drawAt(0);
    EXPECT_GT(start.pixelColor(onRing(side, r, 90)).alpha(), 200);
    EXPECT_GT(start.pixelColor(onRing(side, r, 180)).alpha(), 200);
    EXPECT_EQ(start.pixelColor(onRing(side, r, 315)).alpha(), 0);
    // A quarter period later everything has turned a quarter clockwise.
    QImage later = drawAt(0.25);
    EXPECT_EQ(later.pixelColor(onRing(side, r, 45)).alpha(), 0);
    EXPECT_GT(later.pixelColor(onRing(side, r, 315)).alpha(), 200);

    TurningCircleIndicator small(QColor(92, 107, 192), 18, 1200);
    EXPECT_EQ(small.size(), QSize(18, 18));
    EXPECT_EQ(small.periodMs(), 1200);
}

TEST(DotsCircleIndicator, TheLargestDotGoesRoundClockwise) {
    EXPECT_DOUBLE_EQ(DotsCircleIndicator::dotScale(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(DotsCircleIndicator::dotScale(1, 0), 0.0);
    EXPECT_GT(DotsCircleIndicator::dotScale(11, 0), DotsCircleIndicator::dotScale(10, 0));  // trailing behind
    EXPECT_DOUBLE_EQ(DotsCircleIndicator::dotScale(1, 1.0 / 12), 1.0);

    LoadingIndicator indicator;
    EXPECT_EQ(indicator.color(), QColor(Qt::white));
    EXPECT_EQ(indicator.diameter(), 50);
    EXPECT_EQ(indicator.periodMs(), 1200);
    indicator.resize(48, 48);  // callers give it a 48 x 48 box
    indicator.freezeAt(0);
    QImage shot = indicator.grab().toImage();
    const QRectF box(0, 0, 48, 48);
    const QPoint top = DotsCircleIndicator::dotCentre(box, 50, 0).toPoint();
    const QPoint next = DotsCircleIndicator::dotCentre(box, 50, 1).toPoint();
    EXPECT_EQ(shot.pixelColor(top), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(next).alpha(), 0);
    indicator.freezeAt(1.0 / 12);
    shot = indicator.grab().toImage();
    EXPECT_EQ(shot.pixelColor(next), QColor(Qt::white));
}

TEST(BarWaveIndicator, BarsRiseOneAfterAnother) {
    // Bar i peaks a tenth of a cycle after bar i - 1.
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(BarWaveIndicator::barScale(i, 5, 0.2 + i * 0.1), 1.0) << i;
        EXPECT_DOUBLE_EQ(BarWaveIndicator::barScale(i, 5, 0.7 + i * 0.1), 0.4) << i;
    }
    BarWaveIndicator wave(Qt::red, 5, 14, 1200);
    EXPECT_EQ(wave.height(), 14);
    wave.freezeAt(0.2);  // the first bar is at full height
    const QImage shot = wave.grab().toImage();
    int firstColumn = -1;
    for (int x = 0; x < shot.width() && firstColumn < 0; ++x)
        if (shot.pixelColor(x, 7).alpha() > 200) firstColumn = x;
    ASSERT_GE(firstColumn, 0);
    EXPECT_GT(shot.pixelColor(firstColumn + 1, 0).alpha(), 200);  // full height
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, 0).alpha(), 0);   // the last bar is low
}

TEST(AnimatedIndicator, RunsOnlyWhileShown) {
    LoadingIndicator indicator;
    EXPECT_FALSE(indicator.isRunning());
    indicator.show();
    EXPECT_TRUE(indicator.isRunning());
    indicator.hide();
    EXPECT_FALSE(indicator.isRunning());
}

}  // namespace
}  // namespace quillon
