#pragma once
// Dots set on a circle: twelve dots that swell and shrink in turn, so that the
// largest dot goes round clockwise once per period.

#include "app/loomwork/controls/animated_indicator.h"

namespace quillon {

class DotsCircleIndicator : public AnimatedIndicator {
    Q_OBJECT
public:
    explicit DotsCircleIndicator(const QColor& color, double diameter = 50, int periodMs = 1200,
                                 QWidget* parent = nullptr);

    static constexpr int kDotCount = 12;

    double diameter() const { return diameter_; }
    QSize sizeHint() const override;

    // Scale (0 .. 1) of dot i (0 at the top, clockwise) at a phase.
    static double dotScale(int index, double phase);
    // The centre of dot i of a circle of the given diameter centred in box.
    static QPointF dotCentre(const QRectF& box, double diameter, int index);
    static void paint(QPainter& painter, const QRectF& box, const QColor& color, double diameter, double phase);

protected:
    void paintIndicator(QPainter& painter, const QRectF& box, double phase) const override;

private:
    double diameter_;
};

// The app's shared busy indicator: white dots on a circle 50 across, one turn every 1200 ms.
// Callers place it in a 48 x 48 box.
class LoadingIndicator : public DotsCircleIndicator {
    Q_OBJECT
public:
    explicit LoadingIndicator(QWidget* parent = nullptr);
};

}  // namespace quillon
