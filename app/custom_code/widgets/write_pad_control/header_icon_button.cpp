/*
 * Paints a round icon button from the look last passed to setLook, while QAbstractButton handles
 * the pressing and clicking.
 */
#include "app/custom_code/widgets/write_pad_control/header_icon_button.h"

#include "app/loomwork/controls/material_icons.h"

#include <QPainter>

namespace quillon {

HeaderIconButton::HeaderIconButton(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // A press leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void HeaderIconButton::setLook(const QString& iconName, bool active, bool dark, bool tablet) {
    icon_ = iconName;
    active_ = active;
    dark_ = dark;
    tablet_ = tablet;
    // Has to follow the assignment of tablet_, which sizeHint reads.
    setFixedSize(sizeHint());
    update();
}

QSize HeaderIconButton::sizeHint() const { return tablet_ ? QSize(52, 52) : QSize(40, 40); }

void HeaderIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The circle stays 2 clear of each edge: 48 across in a 52 button, 36 in a 40 one.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Active is tested first, so an active button looks the same while held down.
    if (active_) {
        p.setPen(Qt::NoPen);
        p.setBrush(dark_ ? QColor(66, 133, 244, 70) : QColor(227, 242, 253));
        p.drawEllipse(r);
    } else if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(dark_ ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 20));
        p.drawEllipse(r);
    }
    const QColor colour = active_ ? QColor(25, 118, 210) : (dark_ ? QColor(203, 213, 225) : QColor(97, 97, 97));
    MaterialIcons::icon(icon_, colour, tablet_ ? 28 : 20).paint(p, QRectF(rect()));
}

}  // namespace quillon

#include "moc_header_icon_button.cpp"
