/*
 * Draws one result row from a stored item, with fixed columns for the emoji, label and value and a
 * track that takes the width left over. setItem replaces the item and schedules a repaint. The
 * paint code reads the same fillFraction and trackRect that callers can query, so the drawn bar
 * and the reported geometry agree.
 */
#include "app/custom_code/widgets/comp_control/comp_score_bar.h"

#include "app/custom_code/actions/ai/rubric_scale.h"
#include "app/custom_code/widgets/comp_control/comp_band.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {
constexpr int kEmojiWidth = 24;
constexpr int kLabelWidth = 66;
constexpr int kValueWidth = 30;
constexpr int kTrackHeight = 18;
}  // namespace

CompScoreBar::CompScoreBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CompScoreBar::setItem(CompScoreItem item) {
    item_ = std::move(item);
    setAccessibleName(item_.label);
    update();
}

double CompScoreBar::fillFraction() const { return barFraction(item_.score, item_.maximum); }

// At a widget width of 300 the track starts at 24 + 66 + 6 = 96 and is 300 - 96 - 30 - 6 = 168
// wide. Below 132 nothing is left over, and the width is held at 0 instead of turning negative.
QRect CompScoreBar::trackRect() const {
    const int left = kEmojiWidth + kLabelWidth + 6;
    const int width = std::max(0, this->width() - left - kValueWidth - 6);
    return {left, (kHeight - kTrackHeight) / 2, width, kTrackHeight};
}

void CompScoreBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    // The emoji follows the share of the maximum, not the raw score.
    p.drawText(QRect(0, 0, kEmojiWidth, kHeight), Qt::AlignCenter, compScoreEmoji(fillFraction() * 100.0));
    p.setPen(QColor(66, 66, 66));
    p.drawText(QRect(kEmojiWidth, 0, kLabelWidth, kHeight), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(item_.label, Qt::ElideRight, kLabelWidth));

    const QRect track = trackRect();
    QPainterPath trackPath;
    trackPath.addRoundedRect(QRectF(track), kTrackHeight / 2.0, kTrackHeight / 2.0);
    p.fillPath(trackPath, QColor(238, 238, 238));
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.drawPath(trackPath);

    const double fill = fillFraction();
    if (fill > 0) {
        const QRectF filled(track.left(), track.top(), track.width() * fill, track.height());
        QLinearGradient shade(filled.topLeft(), filled.topRight());
        QColor c50 = item_.color, c80 = item_.color;
        c50.setAlphaF(0.5);
        c80.setAlphaF(0.8);
        shade.setColorAt(0, c50);
        shade.setColorAt(0.6, c80);
        shade.setColorAt(1, item_.color);
        QPainterPath fillPath;
        fillPath.addRoundedRect(filled, kTrackHeight / 2.0, kTrackHeight / 2.0);
        p.fillPath(fillPath, shade);
        QPainterPath gloss;
        // The highlight sits in the upper part of the fill: of its 18 pixels in height, 2 go at
        // the top and 9 at the bottom, which leaves 7.
        gloss.addRoundedRect(filled.adjusted(2, 2, -2, -filled.height() / 2), 4, 4);
        p.fillPath(gloss, QColor(255, 255, 255, 70));
    }

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(item_.color);
    // The raw score is cut towards zero, not rounded: 89.9 shows as 89.
    p.drawText(QRect(width() - kValueWidth, 0, kValueWidth, kHeight), Qt::AlignVCenter | Qt::AlignRight,
               QString::number(static_cast<long long>(std::trunc(item_.score))));
}

}  // namespace quillon

#include "moc_comp_score_bar.cpp"
