/*
 * Paints one of two icons according to a stored flag and reports clicks through a callback. A
 * click leaves the flag alone: the owner has to answer the callback with setValue, which stores
 * the new state and schedules the repaint.
 */
#include "app/loomwork/controls/toggle_icon.h"

#include "app/loomwork/controls/lw_shape.h"

#include <QPainter>

#include <cmath>

namespace quillon {

namespace {
constexpr double kPadding = 8;  // the icon button's own inner spacing
}

ToggleIcon::ToggleIcon(bool value, std::function<void()> onPressed, LWIcon onIcon, LWIcon offIcon, QWidget* parent)
    : QAbstractButton(parent),
      value_(value),
      onPressed_(std::move(onPressed)),
      onIcon_(std::move(onIcon)),
      offIcon_(std::move(offIcon)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
}

void ToggleIcon::setValue(bool value) {
    // An unchanged value costs no repaint. The callback is not run from here, so an owner may call
    // this from inside onPressed without a loop.
    if (value_ == value) return;
    value_ = value;
    update();
}

QSize ToggleIcon::sizeHint() const {
    // The larger icon decides, so toggling between unequal sizes does not shift the layout: 24 and
    // 20 give 24 + 2 * 8 = 40.
    const double side = std::max(onIcon_.size, offIcon_.size) + 2 * kPadding;
    return {int(std::ceil(side)), int(std::ceil(side))};
}

void ToggleIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted before the icon so that the tint, black at about 12% (31 of 255), lies beneath it.
    if (hasFocus()) paintShape(p, QRectF(rect()), LWCornerRadii::all(8), QColor(0, 0, 0, 31), nullptr);
    shownIcon().paint(p, QRectF(rect()));
}

}  // namespace quillon

#include "moc_toggle_icon.cpp"
