/*
 * Draws a score bar and a round avatar from plain values. The bar's track, fill share and number
 * come from helpers that need no painter, and the avatar takes its letter from another helper and
 * its colour from the palette. Both paint functions save the painter first and restore it last, so
 * the pen, brush, font and antialiasing they set do not reach the caller's later drawing.
 */
#include "app/custom_code/widgets/batch_oral/batch_oral_painting.h"

#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillon::batch_oral {

double scoreFillFraction(double score) {
    // NaN and both infinities count as 0, so an infinite score leaves the bar empty instead of
    // filling it.
    if (!std::isfinite(score)) return 0;
    return qBound(0.0, score / 100.0, 1.0);
}

QString wholeScoreText(double score) {
    if (!std::isfinite(score)) return QStringLiteral("0");
    // Cutting instead of rounding keeps the number in step with the badge colour: 79.9 reads 79
    // and stays below the 80 limit. The value is not clamped, so 120 reads 120 beside a full bar.
    return QString::number(static_cast<long long>(std::trunc(score)));
}

QRect scoreBarTrack(const QRect& rect, const ScoreBarLook& look) {
    const int h = qMin(8, rect.height());
    const int left = rect.left() + look.labelWidth;
    // With the default columns a 300 wide rectangle leaves 300 - 84 - 36 - 8 = 172 for the track;
    // one that is too narrow gives 0, not a negative width.
    const int width = qMax(0, rect.width() - look.labelWidth - look.valueWidth - 8);
    return QRect(left, rect.center().y() - h / 2, width, h);
}

void paintScoreBar(QPainter& painter, const QRect& rect, const ScoreBarLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(look.labelColor);
    const QRect labelRect(rect.left(), rect.top(), look.labelWidth - 6, rect.height());
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(look.label, Qt::ElideRight, labelRect.width()));

    const QRect track = scoreBarTrack(rect, look);
    const double radius = track.height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.trackColor);
    painter.drawRoundedRect(track, radius, radius);
    const double fraction = scoreFillFraction(look.score);
    if (fraction > 0) {
        const QRectF filled(track.left(), track.top(), track.width() * fraction, track.height());
        QColor start = look.color;
        start.setAlphaF(0.5);
        QLinearGradient gradient(filled.topLeft(), filled.topRight());
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, look.color);
        painter.setBrush(gradient);
        painter.drawRoundedRect(filled, radius, radius);
    }

    painter.setPen(look.color);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    // QRect::right() is left + width - 1, so the + 1 makes the column end on the last pixel of the
    // rectangle.
    const QRect valueRect(rect.right() - look.valueWidth + 1, rect.top(), look.valueWidth, rect.height());
    painter.drawText(valueRect, Qt::AlignVCenter | Qt::AlignRight, wholeScoreText(look.score));
    painter.restore();
}

QString avatarLetter(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("?");
    // A character outside the basic plane takes two QChars; cutting between them would leave half
    // a surrogate pair.
    const qsizetype n = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(n).toUpper();
}

void paintAvatar(QPainter& painter, const QRectF& rect, const QString& name, bool ring) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = rect.adjusted(1, 1, -1, -1);
    painter.setPen(ring ? QPen(Qt::white, 2.5) : Qt::NoPen);
    painter.setBrush(palette::avatarColor(name));
    painter.drawEllipse(circle);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // A 40 pixel avatar has a 38 pixel circle and so a 17 pixel letter; tiny avatars stop at 8.
    font.setPixelSize(qMax(8, int(circle.height() * 0.45)));
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, avatarLetter(name));
    painter.restore();
}

}  // namespace quillon::batch_oral
