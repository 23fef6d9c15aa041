/*
 * Draws a pill button whose look and clickability both follow from whether it holds an action.
 * setAction stores the action, enables or disables the widget and starts a fade when that presence
 * changes. The fade writes the colour in between to painted_, which paintEvent uses for the pill,
 * while backgroundColor gives the colour the fade ends at.
 */
#include "app/custom_code/widgets/comp_control/comp_action_chip.h"

#include "app/loomwork/controls/lw_shape.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quillon {

CompActionChip::CompActionChip(QIcon icon, QColor color, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), color_(color) {
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // No action is set yet, so the chip starts out pale and needs no fade to get there.
    painted_ = backgroundColor();
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(kFadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        painted_ = value.value<QColor>();
        update();
    });
}

void CompActionChip::setLabel(const QString& label) {
    label_ = label;
    setAccessibleName(label);
    update();
}

void CompActionChip::setAction(std::function<void()> action) {
    const bool was = static_cast<bool>(action_);
    action_ = std::move(action);
    setEnabled(static_cast<bool>(action_));
    // Replacing one action by another leaves the colour alone; only gaining or losing an action
    // changes it.
    if (was != static_cast<bool>(action_)) {
        // Turning pale or back fades over a moment while the chip is on screen.
        fade_->stop();
        if (isVisible()) {
            // Starting from the colour on screen lets a fade that is reversed halfway turn back
            // without a jump.
            fade_->setStartValue(painted_);
            fade_->setEndValue(backgroundColor());
            fade_->start();
        } else {
            painted_ = backgroundColor();
        }
    }
    update();
}

QColor CompActionChip::backgroundColor() const {
    QColor c = color_;
    if (!action_) c.setAlphaF(0.4);
    return c;
}

void CompActionChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -3);
    paintRaisedCard(p, pill, 24, painted_, QColor(0, 0, 0, action_ ? 40 : 15), 2);

    QFont font = p.font();
    font.setPointSizeF(13 * 0.75);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    const QFontMetrics fm(font);
    const int iconSide = 16;
    const int gap = 5;
    // The 16 px taken off leave 8 at each end. A chip 96 wide has a pill of 94, so the text gets
    // 94 - 16 - 5 - 16 = 57 px before it is elided; the max keeps a very narrow chip from going
    // negative.
    const int maxText = std::max(0, static_cast<int>(pill.width()) - iconSide - gap - 16);
    const QString text = fm.elidedText(label_, Qt::ElideRight, maxText);
    const int total = iconSide + gap + fm.horizontalAdvance(text);
    const int x = static_cast<int>(pill.center().x()) - total / 2;
    const int cy = static_cast<int>(pill.center().y());
    if (!icon_.isNull()) icon_.paint(&p, QRect(x, cy - iconSide / 2, iconSide, iconSide));
    p.setPen(Qt::white);
    p.drawText(QRect(x + iconSide + gap, 0, total, static_cast<int>(pill.height())), Qt::AlignVCenter | Qt::AlignLeft,
               text);
}

void CompActionChip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_) {
        // The copy keeps the function alive while it runs, even if a slot of clicked or the action
        // itself calls setAction and replaces action_.
        auto action = action_;
        emit clicked();
        action();
    }
}

}  // namespace quillon

#include "moc_comp_action_chip.cpp"
