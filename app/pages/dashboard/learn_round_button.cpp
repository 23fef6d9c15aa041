/*
 * Draws a disc with an icon on it and runs one stored action when clicked. The look and the action
 * are set separately, and painting reads the stored look. Clicks count inside the circle, not in
 * the corners of the square widget.
 */
#include "app/pages/dashboard/learn_round_button.h"

#include "app/loomwork/controls/material_icons.h"

#include <QPainter>

namespace quillon {

LearnRoundButton::LearnRoundButton(const QString& name, int diameter, QWidget* parent)
    : QAbstractButton(parent), diameter_(diameter) {
    setObjectName(name);
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Calling a copy keeps the callable and its captures alive even if the button, and action_
    // with it, is destroyed during the call.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may rebuild the page and take this button with it.
        if (const std::function<void()> run = action_) run();
    });
}

void LearnRoundButton::setLook(const QString& icon, QColor iconColour, QColor discColour, int iconSize) {
    if (icon == icon_ && iconColour == iconColour_ && discColour == disc_ && iconSize == iconSize_) return;
    icon_ = icon;
    iconColour_ = iconColour;
    disc_ = discColour;
    iconSize_ = iconSize;
    update();
}

bool LearnRoundButton::hitButton(const QPoint& pos) const {
    // At diameter 40 the centre is (20, 20); a press at (2, 2) gives 18² + 18² = 648, above 20² =
    // 400, so it misses.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= (diameter_ / 2.0) * (diameter_ / 2.0);
}

void LearnRoundButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor disc = disc_;
    if (isDown()) disc = disc.lighter(120);
    p.setBrush(disc);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF box(width() / 2.0 - iconSize_ / 2.0, height() / 2.0 - iconSize_ / 2.0, iconSize_, iconSize_);
    MaterialIcons::icon(icon_).paint(p, box, iconColour_);
}

}  // namespace quillon

#include "moc_learn_round_button.cpp"
