/*
 * Draws a row of bars whose heights follow one shared phase, each bar offset by its index. The
 * base class supplies the phase through paintIndicator, which hands a band height_ tall to the
 * static paint; that in turn asks barScale for each bar's height. Bar width and gap are fractions
 * of the height, so sizeHint and paint must use the same two constants.
 */
#include "app/loomwork/controls/bar_wave_indicator.h"

#include <QPainter>

#include <cmath>

namespace quillon {

namespace {
constexpr double kBarWidthToHeight = 0.22;
constexpr double kGapToHeight = 0.12;
}  // namespace

BarWaveIndicator::BarWaveIndicator(const QColor& color, int barCount, double height, int periodMs, QWidget* parent)
    : AnimatedIndicator(color, periodMs, parent), barCount_(std::max(1, barCount)), height_(height) {
    setFixedSize(sizeHint());
}

QSize BarWaveIndicator::sizeHint() const {
    // Five bars at height 14 need 15.4 for the bars and 6.72 for the four gaps: 22.12, rounded up
    // to 23.
    const double w = barCount_ * height_ * kBarWidthToHeight + (barCount_ - 1) * height_ * kGapToHeight;
    return {int(std::ceil(w)), int(std::ceil(height_))};
}

double BarWaveIndicator::barScale(int index, int count, double phase) {
    (void)count;
    double t = phase - index * 0.1;
    // Wraps negative values into 0 to 1: bar 2 at phase 0.1 gives -0.1, then 0.9, so it rests at
    // 0.4. At phase 0.3 it is at 0.1, halfway up, at 0.7.
    t -= std::floor(t);
    // Rises in the first fifth of the cycle, falls in the second, rests low for the rest.
    if (t < 0.2) return 0.4 + 0.6 * (t / 0.2);
    if (t < 0.4) return 1.0 - 0.6 * ((t - 0.2) / 0.2);
    return 0.4;
}

void BarWaveIndicator::paint(QPainter& p, const QRectF& box, const QColor& color, int barCount, double phase) {
    const double h = box.height();
    const double barW = h * kBarWidthToHeight;
    const double gap = h * kGapToHeight;
    const double total = barCount * barW + (barCount - 1) * gap;
    double x = box.center().x() - total / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < barCount; ++i) {
        const double bh = h * barScale(i, barCount, phase);
        // Centred vertically, so a bar grows up and down alike.
        p.drawRect(QRectF(x, box.center().y() - bh / 2, barW, bh));
        x += barW + gap;
    }
}

void BarWaveIndicator::paintIndicator(QPainter& painter, const QRectF& box, double phase) const {
    const QRectF area(box.x(), box.center().y() - height_ / 2, box.width(), height_);
    paint(painter, area, color(), barCount_, phase);
}

}  // namespace quillon

#include "moc_bar_wave_indicator.cpp"
