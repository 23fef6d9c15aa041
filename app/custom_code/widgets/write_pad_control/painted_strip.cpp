/*
 * Hands each paint to a stored function, so whatever that function refers to must live as long as
 * the widget.
 */
#include "app/custom_code/widgets/write_pad_control/painted_strip.h"

#include <QPainter>

namespace quillon {

PaintedStrip::PaintedStrip(const QString& name, Paint paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void PaintedStrip::paintEvent(QPaintEvent*) {
    // Calling an empty std::function would throw.
    if (!paint_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    paint_(p, QSizeF(size()));
}

}  // namespace quillon

#include "moc_painted_strip.cpp"
