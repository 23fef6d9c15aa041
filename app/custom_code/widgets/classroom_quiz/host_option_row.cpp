/*
 * Paints one answer option as a card with a lettered badge, its text and, once revealed, its
 * result. setReveal and clearReveal store the state and request a repaint, and paintEvent derives
 * the whole picture from it. Space is taken from the right edge inward, so the option text gets
 * what is left.
 */
#include "app/custom_code/widgets/classroom_quiz/host_option_row.h"

#include "app/loomwork/controls/material_icons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillon {

HostOptionRow::HostOptionRow(const QuizLook& look, QString letter, QString text, QWidget* parent)
    : QWidget(parent), look_(look), letter_(std::move(letter)), text_(std::move(text)) {
    // Uses the member because the parameter was already moved from in the initializer list.
    setObjectName(QStringLiteral("option") + letter_);
    setFixedHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HostOptionRow::setReveal(bool correct, const QString& countText, std::optional<double> share) {
    revealed_ = true;
    correct_ = correct;
    count_ = countText;
    share_ = share;
    update();
}

void HostOptionRow::clearReveal() {
    revealed_ = correct_ = false;
    count_.clear();
    share_.reset();
    update();
}

QSize HostOptionRow::sizeHint() const { return {420, 64}; }
QSize HostOptionRow::minimumSizeHint() const { return {240, 64}; }

void HostOptionRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(kQuizGreen);
    const bool right = revealed_ && correct_;
    // The side inset of 1.5 holds the outer half of the 3 pixel pen of the right option. At height
    // 64 the box runs from y 2 to y 58.
    const QRectF box = QRectF(rect()).adjusted(1.5, 2, -1.5, -6);
    QColor fill = look_.card;
    if (right) fill = look_.dark ? QColor(0x1B, 0x3D, 0x2A) : QColor(0xE8, 0xF5, 0xE9);
    p.setPen(QPen(right ? green : look_.line, right ? 3 : 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(box, 12, 12);

    const QRectF badge(box.left() + 12, box.center().y() - 16, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(right ? green : QColor(kQuizBlue));
    p.drawEllipse(badge);
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, letter_);

    // Right limit of the text, moved left by each part drawn: 30 for the check mark, then the
    // count's width plus 8.
    double right_edge = box.right() - 12;
    if (right) {
        MaterialIcons::icon(QStringLiteral("check_circle"), green, 24)
            .paint(p, QRectF(right_edge - 24, box.center().y() - 12, 24, 24));
        right_edge -= 30;
    }
    if (revealed_) {
        QFont c = font();
        c.setPixelSize(13);
        p.setFont(c);
        p.setPen(look_.dim);
        const double w = QFontMetricsF(c).horizontalAdvance(count_) + 4;
        p.drawText(QRectF(right_edge - w, box.top(), w, box.height()), Qt::AlignRight | Qt::AlignVCenter, count_);
        right_edge -= w + 8;
    }
    QFont tf = font();
    tf.setPixelSize(20);
    tf.setBold(right);
    p.setFont(tf);
    p.setPen(right ? QColor(0x1B, 0x5E, 0x20) : look_.ink);
    if (right && look_.dark) p.setPen(QColor(0xA5, 0xD6, 0xA7));
    const QRectF textBox(badge.right() + 12, box.top(), right_edge - badge.right() - 12, box.height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(tf).elidedText(text_, Qt::ElideRight, textBox.width()));

    // No share draws no bar, while a share of 0 still draws the empty track. The share is a
    // fraction from 0 to 1: 0.25 fills 50 of a 200 pixel track.
    if (revealed_ && share_) {
        const QRectF track(box.left() + 12, box.bottom() - 8, box.width() - 24, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(look_.line);
        p.drawRoundedRect(track, 2, 2);
        p.setBrush(right ? green : QColor(0x90, 0xA4, 0xAE));
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * *share_, track.height()), 2, 2);
    }
}

}  // namespace quillon

#include "moc_host_option_row.cpp"
