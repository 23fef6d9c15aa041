#pragma once
// A wave of bars: upright bars that grow and shrink one after another, one
// cycle per period (the recording indicator).

#include "app/loomwork/controls/animated_indicator.h"

namespace quillon {

class BarWaveIndicator : public AnimatedIndicator {
    Q_OBJECT
public:
    explicit BarWaveIndicator(const QColor& color, int barCount = 5, double height = 14, int periodMs = 1200,
                              QWidget* parent = nullptr);

    int barCount() const { return barCount_; }
    QSize sizeHint() const override;

    // Height factor (0.4 .. 1) of bar i of n at a phase: each bar runs a tenth of a cycle behind its left neighbour.
    static double barScale(int index, int count, double phase);
    static void paint(QPainter& painter, const QRectF& box, const QColor& color, int barCount, double phase);

protected:
    void paintIndicator(QPainter& painter, const QRectF& box, double phase) const override;

private:
    int barCount_;
    double height_;
};

}  // namespace quillon
