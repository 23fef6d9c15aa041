/*
 * Paints a square icon button and runs an asynchronous handler when it is clicked. A click starts
 * press(), whose task goes to logPressFailure(), while other callers can await press() themselves.
 * loading_ spans the handler's run and blocks a second one.
 */
#include "app/loomwork/controls/loomwork_icon_button.h"

#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/controls/press_failure_log.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace quillon {

// A missing border colour or width becomes transparent or 0, while a missing fill stays unset
// until paintEvent() replaces it with transparent.
LoomworkIconButton::LoomworkIconButton(LWIcon icon, double borderRadius, double buttonSize, PressHandler onPressed,
                                       std::optional<QColor> fillColor, std::optional<QColor> borderColor,
                                       std::optional<double> borderWidth, QWidget* parent)
    : QAbstractButton(parent),
      borderRadius_(borderRadius),
      buttonSize_(buttonSize),
      onPressed_(std::move(onPressed)),
      fillColor_(fillColor),
      borderColor_(borderColor.value_or(QColor(Qt::transparent))),
      borderWidth_(borderWidth.value_or(0)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setIcon(icon);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this,
            [this] { logPressFailure(press(), QStringLiteral("LoomworkIconButton")); });
}

void LoomworkIconButton::setIcon(const LWIcon& icon) {
    icon_ = icon;
    effectiveIcon_ = icon;
    iconColor_ = icon.color;
    update();
}

void LoomworkIconButton::setFillColor(std::optional<QColor> fill) {
    fillColor_ = fill;
    update();
}

QSize LoomworkIconButton::sizeHint() const {
    const int side = int(std::ceil(buttonSize_));
    return {side, side};
}

// loading_ is set before the handler is called, so a press made while it is suspended returns at
// once, as does one with no handler set.
QCoro::Task<void> LoomworkIconButton::press() {
    if (loading_ || !onPressed_) co_return;
    // The copy lives in the coroutine, so the handler and its captures survive setOnPressed() or
    // the button's deletion during the wait.
    PressHandler handler = onPressed_;
    QPointer<LoomworkIconButton> self(this);
    loading_ = true;
    update();
    // The exception is held back so that loading_ is cleared first; otherwise one failed press
    // would leave the button blocked.
    std::exception_ptr failure;
    try {
        co_await handler();
    } catch (...) {
        failure = std::current_exception();
    }
    // The handler may have led to the button's deletion, so members are touched only through the
    // QPointer after the wait.
    if (self) {
        self->loading_ = false;
        self->update();
    }
    if (failure) std::rethrow_exception(failure);
}

void LoomworkIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const LWBorderSide border{borderColor_, borderWidth_};
    paintShape(p, QRectF(rect()), LWCornerRadii::all(borderRadius_), fillColor_.value_or(QColor(Qt::transparent)),
               borderWidth_ > 0 ? &border : nullptr);
    effectiveIcon_.paint(p, QRectF(rect()), iconColor_);
}

}  // namespace quillon

#include "moc_loomwork_icon_button.cpp"
