/*
 * Lays out and paints one settings row by hand, without a layout or labels. Resizing puts the
 * trailing control at the right edge, and painting then reads that control's position to decide
 * how much width the text gets. A tap runs the stored action when the mouse is released.
 */
#include "app/pages/settings/shared_settings_item_row.h"

#include "app/loomwork/theme/loomwork_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

SharedSettingsItemRow::SharedSettingsItemRow(LWIcon icon, QString title, std::optional<QString> subtitle,
                                             QWidget* trailing, std::function<void()> onTap,
                                             std::optional<QColor> iconColor, QWidget* parent)
    : QWidget(parent),
      icon_(std::move(icon)),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      trailing_(trailing),
      onTap_(std::move(onTap)),
      iconColor_(iconColor) {
    // The row becomes the control's parent and so deletes it with itself.
    if (trailing_) trailing_->setParent(this);
    if (onTap_) setCursor(Qt::PointingHandCursor);
    setMinimumHeight(sizeHint().height());
}

// The test is for a subtitle being present, not for its text, so an empty one still gives the
// taller row.
QSize SharedSettingsItemRow::sizeHint() const { return {320, subtitle_ ? 68 : 56}; }

void SharedSettingsItemRow::resizeEvent(QResizeEvent*) {
    if (!trailing_) return;
    const QSize s = trailing_->sizeHint();
    // In a row of 360 by 56, a control of 44 by 24 lands at x 304, y 16.
    trailing_->setGeometry(width() - 12 - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

// A release outside the row does nothing, so a press can be called off by dragging away.
void SharedSettingsItemRow::mouseReleaseEvent(QMouseEvent* event) {
    if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
}

void SharedSettingsItemRow::paintEvent(QPaintEvent*) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, theme.secondaryBackground());
    QColor border = theme.alternate();
    border.setAlphaF(0.5);
    p.setPen(QPen(border, 1));
    p.drawPath(box);
    if (!icon_.isNull())
        icon_.painter(p, QRectF(12, height() / 2.0 - 12, 24, 24), iconColor_.value_or(theme.primaryText()));
    // The text ends 8 px before the control: with the control at 304 it runs from 48 to 296, 248
    // px wide.
    const double right = trailing_ ? trailing_->x() - 8 : width() - 12;
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(theme.primaryText());
    if (subtitle_) {
        p.drawText(QRectF(48, 10, right - 48, 24), Qt::AlignLeft | Qt::AlignVCenter, title_);
        QFont s = font();
        s.setPixelSize(12);
        p.setFont(s);
        p.setPen(theme.secondaryText());
        p.drawText(QRectF(48, 34, right - 48, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(s).elidedText(*subtitle_, Qt::ElideRight, right - 48));
    } else {
        p.drawText(QRectF(48, 0, right - 48, height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }
}

}  // namespace quillon

#include "moc_shared_settings_item_row.cpp"
