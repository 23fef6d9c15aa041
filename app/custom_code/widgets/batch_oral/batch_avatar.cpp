/*
 * Keeps a name and a ring flag for a fixed square widget and hands both to paintAvatar at each
 * paint, with the setters asking for a repaint only when the value really changes.
 */
#include "app/custom_code/widgets/batch_oral/batch_avatar.h"

#include "app/custom_code/widgets/batch_oral/batch_oral_painting.h"

#include <QPainter>

namespace quillon::batch_oral {

BatchAvatar::BatchAvatar(int diameter, QWidget* parent) : QWidget(parent) { setFixedSize(diameter, diameter); }

void BatchAvatar::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    update();
}

void BatchAvatar::setRing(bool ring) {
    if (ring == ring_) return;
    ring_ = ring;
    update();
}

void BatchAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintAvatar(painter, QRectF(rect()), name_, ring_);
}

}  // namespace quillon::batch_oral

#include "moc_batch_avatar.cpp"
