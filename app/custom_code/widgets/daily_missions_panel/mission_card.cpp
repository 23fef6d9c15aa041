/*
 * Paints one mission as a card with an emoji, a title, a progress bar, a count and a mark at the
 * end, and emits tapped() while the mission is unfinished. The mission, the theme and the compact
 * size are fixed at construction, so a change of progress needs a new card, which the sheet's
 * rebuild() provides. paintEvent() places the emoji and the mark first and fits the texts and bar
 * between them.
 */
#include "app/custom_code/widgets/daily_missions_panel/mission_card.h"

#include "app/custom_code/games/frame/zi_decorations.h"
#include "app/loomwork/theme/material_palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

namespace {
using material_palette::kGreen;
}

MissionCard::MissionCard(Mission mission, bool dark, bool compact, QWidget* parent)
    : QWidget(parent), mission_(std::move(mission)), dark_(dark), compact_(compact) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // sizeHint() depends on compact_, which the initialiser list has already set.
    setFixedHeight(sizeHint().height());
    setCursor(mission_.done() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QSize MissionCard::sizeHint() const { return {320, compact_ ? 72 : 88}; }

// The count is formatted as in paintEvent(); keep the two in step, or this reports text that is
// not on the card.
QStringList MissionCard::shownTexts() const {
    return {mission_.emoji, mission_.title, QStringLiteral("%1/%2").arg(mission_.progress).arg(mission_.target)};
}

// Counts only a left release inside the card, so sliding off before letting go cancels the tap.
void MissionCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !mission_.done())
        Q_EMIT tapped();
}

void MissionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset takes 8 px off the height, which leaves 80 px of an 88 px card and 64 px of a
    // compact one.
    const QRectF box = QRectF(rect()).adjusted(4, 3, -4, -5);
    paintBoxDecoration(p, box, ZiDecorations::missionCard(dark_));
    const bool done = mission_.done();
    const QColor ink = dark_ ? QColor(Qt::white) : QColor::fromRgba(0xFF263238);
    const QColor soft = dark_ ? QColor(255, 255, 255, 170) : QColor::fromRgba(0xFF607D8B);

    QFont emojiFont = font();
    emojiFont.setPixelSize(compact_ ? 24 : 30);
    p.setFont(emojiFont);
    p.setPen(ink);
    const QRectF emojiRect(box.left() + 10, box.top(), compact_ ? 36 : 44, box.height());
    p.drawText(emojiRect, Qt::AlignCenter, mission_.emoji);

    // The check or the chevron at the end.
    const double markSize = compact_ ? 22 : 26;
    const QRectF mark(box.right() - 12 - markSize, box.center().y() - markSize / 2, markSize, markSize);
    if (done) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(mark);
        QPen tick(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        // Points are fractions of the mark's size, so the tick scales with it: at 26 px it starts
        // about 7 px in and 13.5 px down.
        path.moveTo(mark.left() + markSize * 0.27, mark.top() + markSize * 0.52);
        path.lineTo(mark.left() + markSize * 0.44, mark.top() + markSize * 0.68);
        path.lineTo(mark.left() + markSize * 0.74, mark.top() + markSize * 0.36);
        p.drawPath(path);
    } else {
        QPen chevron(soft, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(chevron);
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(mark.left() + markSize * 0.38, mark.top() + markSize * 0.22);
        path.lineTo(mark.left() + markSize * 0.66, mark.top() + markSize * 0.5);
        path.lineTo(mark.left() + markSize * 0.38, mark.top() + markSize * 0.78);
        p.drawPath(path);
    }

    const double left = emojiRect.right() + 8;
    // Whatever remains between the emoji and the mark, less a 12 px gap; a longer title is cut
    // with an ellipsis.
    const double width = mark.left() - 12 - left;
    QFont titleFont = font();
    titleFont.setPixelSize(compact_ ? 14 : 16);
    titleFont.setBold(true);
    titleFont.setStrikeOut(done);
    const QFontMetricsF tm(titleFont);
    const double lineGap = compact_ ? 5 : 7;
    QFont small = font();
    small.setPixelSize(12);
    const QFontMetricsF sm(small);
    const double barHeight = 8;
    // Adds up title, bar and count with the two gaps, so the block can be centred; y then moves
    // down through it row by row.
    const double total = tm.height() + lineGap + barHeight + lineGap + sm.height();
    double y = box.center().y() - total / 2;
    p.setFont(titleFont);
    p.setPen(done ? soft : ink);
    p.drawText(QRectF(left, y, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(mission_.title, Qt::ElideRight, width));
    y += tm.height() + lineGap;

    // A target of 0 is treated as 1 to avoid dividing by zero, and the clamp keeps the bar inside
    // its track: 3 of 2 fills it, a negative count leaves it empty.
    const double value = std::clamp(double(mission_.progress) / std::max(1, mission_.target), 0.0, 1.0);
    const QRectF track(left, y, width, barHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(dark_ ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 20));
    p.drawRoundedRect(track, 4, 4);
    // With no progress the fill is skipped, so only the bare track shows.
    if (value > 0) {
        p.setBrush(done ? kGreen : mission_.color);
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * value, barHeight), 4, 4);
    }
    y += barHeight + lineGap;
    p.setFont(small);
    p.setPen(soft);
    p.drawText(QRectF(left, y, width, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1/%2").arg(mission_.progress).arg(mission_.target));
}

}  // namespace quillon

#include "moc_mission_card.cpp"
