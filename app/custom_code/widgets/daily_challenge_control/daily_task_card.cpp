/*
 * Paints one rounded task card by hand and reports a tap on it. setTexts() and setDone() store
 * state and ask for a repaint; paintEvent() then works out the layout afresh from the widget's
 * size, with the emoji at the left, the badge at the right and the texts in the space between.
 * done_ drives the colours, the cursor and whether a release counts as a tap.
 */
#include "app/custom_code/widgets/daily_challenge_control/daily_task_card.h"

#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillon {

namespace {
using material_palette::kGreen;
const QColor kDarkGreen = QColor::fromRgba(0xFF2E7D32);
}  // namespace

DailyTaskCard::DailyTaskCard(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(84);
}

void DailyTaskCard::setTexts(Texts texts) {
    texts_ = std::move(texts);
    update();
}

// Leaves the badge wording as it is, so the caller must also pass fitting texts through
// setTexts().
void DailyTaskCard::setDone(bool done) {
    done_ = done;
    setCursor(done ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// Acts on release, so a press that slides off the card before letting go does nothing.
void DailyTaskCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !done_) Q_EMIT tapped();
}

void DailyTaskCard::paintEvent(QPaintEvent*) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = done_ ? kGreen : accent_;
    // The 2 px pen is centred on the outline and reaches 1 px outwards; the 1.5 px inset keeps it
    // from being clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(border, 2));
    p.setBrush(theme.secondaryBackground());
    p.drawRoundedRect(box, 16, 16);

    QFont emojiFont = font();
    emojiFont.setPixelSize(30);
    p.setFont(emojiFont);
    p.setPen(theme.primaryText());
    const QRectF emojiRect(box.left() + 12, box.top(), 44, box.height());
    p.drawText(emojiRect, Qt::AlignCenter, texts_.emoji);

    QFont badgeFont = font();
    badgeFont.setPixelSize(14);
    badgeFont.setBold(true);
    // 28 leaves 14 px on each side of the badge text, so the pill grows with longer translations
    // and takes that room from the title.
    const double badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(texts_.badge) + 28;
    const QRectF badge(box.right() - 12 - badgeWidth, box.center().y() - 15, badgeWidth, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(done_ ? kGreen : accent_);
    p.drawRoundedRect(badge, 15, 15);
    p.setFont(badgeFont);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, texts_.badge);

    const double textLeft = emojiRect.right() + 10;
    // In a 320 px card with a 68 px badge, the text starts at 67.5 and the badge at 238.5, which
    // leaves 238.5 - 12 - 67.5 = 159 px.
    const QRectF textRect(textLeft, box.top() + 12, badge.left() - 12 - textLeft, box.height() - 24);
    QFont titleFont = font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    QFont subFont = font();
    subFont.setPixelSize(13);
    const QFontMetricsF tm(titleFont), sm(subFont);
    p.setFont(titleFont);
    p.setPen(done_ ? (theme.isDark() ? kGreen : kDarkGreen) : theme.primaryText());
    // The title above the subtitle, centred in the card's height.
    const double top = box.center().y() - (tm.height() + 4 + sm.height()) / 2;
    // With a title 20 px high and a subtitle of 16, the block is 40 px; around the centre at 42
    // the title starts at 22 and the subtitle at 46.
    const QRectF titleRect(textRect.left(), top, textRect.width(), tm.height());
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(texts_.title, Qt::ElideRight, titleRect.width()));
    p.setFont(subFont);
    p.setPen(theme.secondaryText());
    const QRectF subRect(textRect.left(), titleRect.bottom() + 4, textRect.width(), sm.height());
    p.drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
               sm.elidedText(texts_.subtitle, Qt::ElideRight, subRect.width()));
}

}  // namespace quillon

#include "moc_daily_task_card.cpp"
