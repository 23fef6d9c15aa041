/*
 * Draws a panda face from ellipses and tilts it briefly after a tap. The tilt hangs on whether a
 * counter is odd, and each tap raises that counter twice.
 */
#include "app/custom_code/widgets/read_book_control/mascot_stand_in.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace quillon {

void MascotStandIn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes are fractions of the shorter side around a centred origin, so the face scales
    // without distortion.
    const double s = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    if (wiggles_ % 2) p.rotate(-8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x21, 0x21, 0x21));
    // The ears come first so that the white face covers their inner edges.
    p.drawEllipse(QPointF(-s * 0.3, -s * 0.3), s * 0.14, s * 0.14);
    p.drawEllipse(QPointF(s * 0.3, -s * 0.3), s * 0.14, s * 0.14);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x42, 0x42, 0x42), 1.5));
    p.drawEllipse(QPointF(0, 0), s * 0.4, s * 0.36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x21, 0x21, 0x21));
    p.drawEllipse(QPointF(-s * 0.15, -s * 0.03), s * 0.09, s * 0.11);
    p.drawEllipse(QPointF(s * 0.15, -s * 0.03), s * 0.09, s * 0.11);
    p.drawEllipse(QPointF(0, s * 0.13), s * 0.05, s * 0.035);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-s * 0.14, -s * 0.05), s * 0.03, s * 0.03);
    p.drawEllipse(QPointF(s * 0.16, -s * 0.05), s * 0.03, s * 0.03);
    p.setBrush(QColor(0xF4, 0x8F, 0xB1, 150));
    p.drawEllipse(QPointF(-s * 0.26, s * 0.1), s * 0.06, s * 0.04);
    p.drawEllipse(QPointF(s * 0.26, s * 0.1), s * 0.06, s * 0.04);
}

void MascotStandIn::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the widget cancels the tap.
    if (!rect().contains(event->position().toPoint())) return;
    ++wiggles_;
    update();
    // The second step makes the count even again, so the face ends upright even after quick,
    // overlapping taps.
    QTimer::singleShot(180, this, [this] {
        ++wiggles_;
        update();
    });
    emit tapped();
}

}  // namespace quillon

#include "moc_mascot_stand_in.cpp"
