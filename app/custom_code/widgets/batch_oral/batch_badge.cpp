/*
 * Draws a pill whose size follows from its text and font. Both public setters go through set,
 * which stores text, colour and style together and asks for layout and repaint only as far as
 * needed; painting then reads that stored state.
 */
#include "app/custom_code/widgets/batch_oral/batch_badge.h"

#include <QPainter>

namespace quillon::batch_oral {

BatchBadge::BatchBadge(QWidget* parent) : QWidget(parent) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BatchBadge::setFilled(const QString& text, const QColor& colour) { set(text, colour, false); }
void BatchBadge::setTinted(const QString& text, const QColor& colour) { set(text, colour, true); }

void BatchBadge::set(const QString& text, const QColor& colour, bool tinted) {
    if (text == text_ && colour == colour_ && tinted == tinted_) return;
    // Compared before text_ is overwritten. Only the text affects sizeHint, so a new colour or
    // style repaints without a new layout.
    const bool resized = text != text_;
    text_ = text;
    colour_ = colour;
    tinted_ = tinted;
    if (resized) updateGeometry();
    update();
}

QSize BatchBadge::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(text_) + 16, fm.height() + 4};
}

void BatchBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = colour_;
    // Only the copy is made translucent; colour_ stays as given for the text drawn later.
    if (tinted_) fill.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.setPen(tinted_ ? colour_ : QColor(Qt::white));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace quillon::batch_oral

#include "moc_batch_badge.cpp"
