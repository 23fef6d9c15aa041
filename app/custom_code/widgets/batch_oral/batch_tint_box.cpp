/*
 * Paints a rounded, borderless box in one tint and recolours a widget's text through its palette.
 */
#include "app/custom_code/widgets/batch_oral/batch_tint_box.h"

#include <QPainter>

namespace quillon::batch_oral {

BatchTintBox::BatchTintBox(QColor tint, QWidget* parent) : QFrame(parent), tint_(tint) {}

void BatchTintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    // Setting a palette makes Qt notify and repaint the widget, so an unchanged colour returns
    // early.
    if (p.color(QPalette::WindowText) == colour) return;
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

}  // namespace quillon::batch_oral

#include "moc_batch_tint_box.cpp"
