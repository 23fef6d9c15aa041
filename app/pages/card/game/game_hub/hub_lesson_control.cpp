/*
 * Draws one control in two forms from the same paint code: an emoji at the left, an arrow at the
 * right, an optional badge beside the arrow, and the label in whatever is left. Whether a lesson
 * is set decides the colour, emoji, texts, weight and arrow together, so setLesson is the one
 * place the state changes. A tap is only emitted; nothing here acts on it.
 */
#include "app/pages/card/game/game_hub/hub_lesson_control.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

namespace {
using material_palette::kTeal;
const QColor kRed = QColor::fromRgb(0xE53935);

// c is the middle of the arrow and s its half width. With s = 5 the down form is a chevron from 5
// left to 5 right of c and 2.5 above to 2.5 below; the other form is a shaft 10 px long with its
// head at the left end.
void paintArrow(QPainter& p, QPointF c, qreal s, bool down, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (down) {
        path.moveTo(c.x() - s, c.y() - s / 2);
        path.lineTo(c.x(), c.y() + s / 2);
        path.lineTo(c.x() + s, c.y() - s / 2);
    } else {
        path.moveTo(c.x() + s, c.y());
        path.lineTo(c.x() - s, c.y());
        path.moveTo(c.x() - s / 3, c.y() - s * 0.66);
        path.lineTo(c.x() - s, c.y());
        path.lineTo(c.x() - s / 3, c.y() + s * 0.66);
    }
    p.drawPath(path);
    p.restore();
}
}  // namespace

HubLessonControl::HubLessonControl(Form form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(form == Form::bar ? QStringLiteral("lessonIndicator") : QStringLiteral("lessonChip"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(form == Form::bar ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The chip's size hint depends on the label and its weight, so the layout is told as well as the
// painter.
void HubLessonControl::setLesson(const QString& lesson, int characters) {
    if (lesson == lesson_ && characters == characters_) return;
    lesson_ = lesson;
    characters_ = characters;
    updateGeometry();
    update();
}

// The placeholder is looked up at each call, so a language change needs no stored text to be
// renewed.
QString HubLessonControl::labelText() const {
    if (hasLesson()) return lesson_;
    return form_ == Form::bar ? gameText(this, QStringLiteral("No lesson selected"), QStringLiteral("未选择课文"))
                              : gameText(this, QStringLiteral("Pick lesson"), QStringLiteral("选择课文"));
}

// The chip has no badge, and neither has a bar whose count is zero or negative; paintEvent takes
// an empty text as no badge and leaves its room to the label.
QString HubLessonControl::badgeText() const {
    if (form_ != Form::bar || !hasLesson() || characters_ <= 0) return {};
    return QString::number(characters_) + u' ' + gameText(this, QStringLiteral("chars"), QStringLiteral("字"));
}

QSize HubLessonControl::sizeHint() const {
    if (form_ == Form::bar) return {360, 44};
    QFont f = font();
    f.setPixelSize(13);
    // Bold must match the label font in paintEvent, or the measured width would not fit the drawn
    // text.
    f.setBold(hasLesson());
    const qreal text = QFontMetricsF(f).horizontalAdvance(labelText());
    // Of the 84 px added, 70 go to the borders, paddings, emoji and arrow, and 14 are spare: a 100
    // px label asks for 184 and gets a box of 114. The cap is reached at 216 px of text; at 300
    // the label box is 230, and longer lessons are elided.
    return {int(qMin(300.0, text + 84)), 34};
}

QSize HubLessonControl::minimumSizeHint() const { return form_ == Form::bar ? QSize(160, 44) : QSize(96, 34); }

void HubLessonControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        updateGeometry();
        update();
    }
}

void HubLessonControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = LoomworkTheme::isDarkAt(this);
    const QColor tint = hasLesson() ? kTeal : kRed;
    QColor back = tint;
    back.setAlpha(dark ? 60 : 30);
    QColor edge = tint;
    edge.setAlpha(dark ? 150 : 110);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // For the chip, half the height gives fully round ends: 34 px less the 1 px inset on both
    // sides is 32, so the radius is 16.
    const qreal radius = form_ == Form::bar ? 14 : r.height() / 2;
    p.setPen(QPen(edge, 1.2));
    p.setBrush(back);
    p.drawRoundedRect(r, radius, radius);

    const QColor text = dark ? tint.lighter(170) : tint.darker(130);
    QFont emojiFont = font();
    emojiFont.setPixelSize(form_ == Form::bar ? 17 : 14);
    p.setFont(emojiFont);
    p.setPen(text);
    const qreal pad = form_ == Form::bar ? 12 : 10;
    const QRectF emojiBox(r.left() + pad, r.top(), 22, r.height());
    p.drawText(emojiBox, Qt::AlignCenter, hasLesson() ? QStringLiteral("📖") : QStringLiteral("\u26A0\uFE0F"));

    const qreal arrowRight = r.right() - pad - 6;
    // The right limit of the content, moved left once a badge is placed. In a 360 px bar the arrow
    // centres on 341 and the limit is 327; a badge with 30 px of text takes 283 to 327, and the
    // label then ends at 275.
    qreal right = arrowRight - 14;
    QFont badgeFont = font();
    badgeFont.setPixelSize(11);
    badgeFont.setBold(true);
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        const qreal w = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 14;
        const QRectF b(right - w, r.center().y() - 10, w, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(b, 10, 10);
        p.setFont(badgeFont);
        p.setPen(Qt::white);
        p.drawText(b, Qt::AlignCenter, badge);
        right = b.left() - 8;
    }
    QFont labelFont = font();
    labelFont.setPixelSize(form_ == Form::bar ? 14 : 13);
    labelFont.setBold(hasLesson());
    p.setFont(labelFont);
    p.setPen(text);
    // On a narrow control the space can come out negative; the box is then held at zero width.
    const QRectF labelBox(emojiBox.right() + 6, r.top(), qMax(0.0, right - emojiBox.right() - 6), r.height());
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(labelFont).elidedText(labelText(), Qt::ElideRight, labelBox.width()));
    paintArrow(p, QPointF(arrowRight, r.center().y()), 5, hasLesson(), text);
}

void HubLessonControl::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the control is dropped, so a press can be called off by sliding away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

}  // namespace quillon

#include "moc_hub_lesson_control.cpp"
