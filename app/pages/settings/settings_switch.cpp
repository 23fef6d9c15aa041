/*
 * Paints a checkable button as a pill with a knob; QAbstractButton holds the checked state and
 * flips it on a click, and painting only reads it.
 */
#include "app/pages/settings/settings_switch.h"

#include <QPainter>

namespace quillon {

SettingsSwitch::SettingsSwitch(bool on, QColor accent, QWidget* parent) : QAbstractButton(parent), accent_(accent) {
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? accent_ : QColor(189, 189, 189));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // At 44 by 24 the knob is 18 wide, its left edge at 3 when off and 23 when on.
    const double d = r.height() - 4;
    const double x = isChecked() ? r.right() - 2 - d : r.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, r.top() + 2, d, d));
}

}  // namespace quillon

#include "moc_settings_switch.cpp"
