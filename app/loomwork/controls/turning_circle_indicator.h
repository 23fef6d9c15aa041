#pragma once
// A turning circle: a three-quarter ring that turns clockwise once per period.
// The buttons' busy spinner and the status bars' small spinners are this.

#include "app/loomwork/controls/animated_indicator.h"

namespace quillon {

class TurningCircleIndicator : public AnimatedIndicator {
    Q_OBJECT
public:
    explicit TurningCircleIndicator(const QColor& color, double diameter = 23, int periodMs = 1200,
                                    double lineWidth = 0, QWidget* parent = nullptr);

    double diameter() const { return diameter_; }
    QSize sizeHint() const override;

    // The ring for a phase; lineWidth 0 takes a tenth of the diameter (at least 2).
    static void paint(QPainter& painter, const QRectF& box, const QColor& color, double phase, double lineWidth = 0);

protected:
    void paintIndicator(QPainter& painter, const QRectF& box, double phase) const override;

private:
    double diameter_;
    double lineWidth_;
};

}  // namespace quillon
