/*
 * Fills the widget's whole area with a rounded horizontal gradient; setColors stores a new pair
 * and schedules the repaint that shows it.
 */
#include "app/custom_code/widgets/comp_control/comp_gradient_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

CompGradientBar::CompGradientBar(QColor from, QColor to, QWidget* parent) : QWidget(parent), from_(from), to_(to) {
    setMinimumHeight(44);
}

void CompGradientBar::setColors(QColor from, QColor to) {
    from_ = from;
    to_ = to;
    update();
}

void CompGradientBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Both ends lie on the top edge, so the colour changes with x alone.
    QLinearGradient g(rect().topLeft(), rect().topRight());
    g.setColorAt(0, from_);
    g.setColorAt(1, to_);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(path, g);
}

}  // namespace quillon

#include "moc_comp_gradient_bar.cpp"
