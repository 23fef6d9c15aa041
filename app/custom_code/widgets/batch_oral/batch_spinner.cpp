/*
 * Draws a three-quarter arc that a timer turns step by step. The timer runs only between show and
 * hide events, so a hidden spinner causes no wake-ups.
 */
#include "app/custom_code/widgets/batch_oral/batch_spinner.h"

#include <QPainter>

namespace quillon::batch_oral {

BatchSpinner::BatchSpinner(int diameter, QColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(diameter, diameter);
    timer_.setInterval(60);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 60 ms make one turn in about 720 ms.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void BatchSpinner::showEvent(QShowEvent*) { timer_.start(); }
void BatchSpinner::hideEvent(QHideEvent*) { timer_.stop(); }

void BatchSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The inset leaves room for the 2 pixel pen, which straddles the arc's line.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Qt counts angles anticlockwise in 1/16 degree; the arc turns clockwise.
    painter.drawArc(r, -angle_ * 16, 270 * 16);
}

}  // namespace quillon::batch_oral

#include "moc_batch_spinner.cpp"
