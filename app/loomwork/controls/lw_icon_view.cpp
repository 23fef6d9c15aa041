/*
 * Keeps a widget fixed to the size of its icon and lets the icon paint itself into the whole
 * widget.
 */
#include "app/loomwork/controls/lw_icon_view.h"

#include <QPainter>

#include <cmath>

namespace quillon {

LWIconView::LWIconView(LWIcon icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

void LWIconView::setIcon(const LWIcon& icon) {
    icon_ = icon;
    // The new icon may have another size, so the fixed size is set again.
    setFixedSize(sizeHint());
    update();
}

QSize LWIconView::sizeHint() const {
    // Rounded up so a fractional size isn't cut off: 23.5 gives 24.
    const int side = int(std::ceil(icon_.size));
    return {side, side};
}

void LWIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    icon_.paint(p, QRectF(rect()));
}

}  // namespace quillon

#include "moc_lw_icon_view.cpp"
