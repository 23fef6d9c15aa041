/*
 * Draws the level, XP, coin and streak figures and the character dots straight onto a painter,
 * keeping no state between calls. The two figure painters share one scheme: the level goes at the
 * left end, rightTexts places coins and streak from the right end and answers where they begin,
 * and xpBar fills the gap between them. The two dot painters colour by position against the
 * current index; the larger one also blends from a previous index, so its caller supplies the time
 * that moves the blend.
 */
#include "app/custom_code/widgets/write_pad_control/write_pad_chrome_painters.h"

#include "app/loomwork/theme/material_palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

namespace {

using material_palette::kGreen;
const QColor kBlue(25, 118, 210);
const QColor kOrange(245, 124, 0);

// Starts from the font already set on the painter, so the family follows it. The size is in
// pixels, in step with the fixed pixel heights used here.
QFont sized(const QPainter& p, int px, bool bold) {
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

double textWidth(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }

void xpBar(QPainter& p, const QRectF& r, double fraction, bool dark) {
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 25));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The fill is at least as wide as the bar is high, so its rounded ends keep their shape: on a
    // bar of 100 by 8, a fraction of 0.02 gives 8 instead of 2. At 0 the track stays empty.
    const double f = std::clamp(fraction, 0.0, 1.0);
    if (f <= 0) return;
    p.setBrush(QColor(255, 179, 0));
    p.drawRoundedRect(QRectF(r.topLeft(), QSizeF(std::max(r.height(), r.width() * f), r.height())), r.height() / 2,
                      r.height() / 2);
}

// The coins and streak texts from the right edge leftwards; answers where they begin.
double rightTexts(QPainter& p, const QRectF& area, const WritePadStats& s, bool dark, const QString& gap) {
    const QFont f = sized(p, 14, true);
    p.setFont(f);
    double x = area.right();
    // Without a streak nothing is drawn for it and the coins move to the right edge.
    if (s.streak > 0) {
        const QString streak = QStringLiteral("🔥") + gap + QString::number(s.streak);
        const double w = textWidth(f, streak);
        x -= w;
        p.setPen(kOrange);
        p.drawText(QRectF(x, area.top(), w + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft, streak);
        x -= 10;
    }
    const QString coins = QStringLiteral("🪙") + gap + QString::number(s.coins);
    const double w = textWidth(f, coins);
    x -= w;
    p.setPen(dark ? QColor(241, 245, 249) : QColor(62, 39, 35));
    p.drawText(QRectF(x, area.top(), w + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft, coins);
    return x - 10;
}

}  // namespace

void paintWritePadStatusBar(QPainter& p, const QSizeF& size, const WritePadStats& s, bool dark) {
    const QRectF strip = QRectF(QPointF(0, 0), size).adjusted(12, 4, -12, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 16) : QColor(255, 255, 255, 150));
    p.drawRoundedRect(strip, 14, 14);
    const QRectF inner = strip.adjusted(8, 0, -10, 0);
    const QFont f = sized(p, 13, true);
    const QString badge = QStringLiteral("⚡ Lv ") + QString::number(s.level);
    const QRectF badgeRect(inner.left(), inner.center().y() - 11, textWidth(f, badge) + 16, 22);
    p.setBrush(QColor(255, 193, 7));
    p.drawRoundedRect(badgeRect, 11, 11);
    p.setFont(f);
    p.setPen(QColor(62, 39, 35));
    p.drawText(badgeRect, Qt::AlignCenter, badge);
    const double end = rightTexts(p, inner, s, dark, QStringLiteral(" "));
    const double left = badgeRect.right() + 10;
    // The bar comes last because its width depends on both ends; with 8 pixels or less between
    // them it is left out.
    if (end > left + 8) xpBar(p, QRectF(left, inner.center().y() - 4, end - left, 8), s.xpFraction, dark);
}

void paintWritePadStatsChip(QPainter& p, const QSizeF& size, const WritePadStats& s, bool dark) {
    const QRectF chip = QRectF(QPointF(0, 0), size).adjusted(0, 2, 0, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(255, 255, 255, 20) : QColor(255, 248, 225));
    p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    const QRectF inner = chip.adjusted(10, 0, -10, 0);
    const QFont f = sized(p, 13, true);
    p.setFont(f);
    const QString level = QStringLiteral("⚡") + QString::number(s.level);
    const double lw = textWidth(f, level);
    p.setPen(dark ? QColor(255, 213, 79) : QColor(230, 81, 0));
    p.drawText(QRectF(inner.left(), inner.top(), lw + 1, inner.height()), Qt::AlignVCenter | Qt::AlignLeft, level);
    const double end = rightTexts(p, inner, s, dark, QString());
    const double left = inner.left() + lw + 8;
    if (end > left + 6) xpBar(p, QRectF(left, inner.center().y() - 3, end - left, 6), s.xpFraction, dark);
}

void paintWritePadProgressDots(QPainter& p, const QSizeF& size, int current, int total, bool dark, int previous,
                               double t) {
    if (total <= 0) return;
    const double cy = size.height() / 2;
    // Label and fill differ by one: for current 5 of 25 the label says 6/25 while the bar is
    // filled to 5 / 25 = 0.2.
    if (total > kWritePadMaxDots) {
        const QFont f = sized(p, 12, true);
        const QString label = QStringLiteral("%1/%2").arg(current + 1).arg(total);
        const double lw = textWidth(f, label);
        const double barWidth = std::min(size.width() - 48 - lw, 360.0);
        const double x0 = (size.width() - barWidth - 10 - lw) / 2;
        // Fraction 0 draws just the track, since the fill here is green instead of xpBar's amber.
        // xpBar also leaves the pen off for the fill below.
        xpBar(p, QRectF(x0, cy - 3, barWidth, 6), 0, dark);
        const double fraction = std::clamp(double(current) / total, 0.0, 1.0);
        if (fraction > 0) {
            p.setBrush(kGreen);
            p.drawRoundedRect(QRectF(x0, cy - 3, std::max(6.0, barWidth * fraction), 6), 3, 3);
        }
        p.setFont(f);
        p.setPen(dark ? QColor(203, 213, 225) : QColor(97, 97, 97));
        p.drawText(QRectF(x0 + barWidth + 10, 0, lw + 1, size.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        return;
    }
    const double gap = 6;
    // A negative previous means no change is running, so k is 1 and the final look is drawn at
    // once.
    const double k = previous < 0 ? 1.0 : std::clamp(t, 0.0, 1.0);
    const QColor faint = dark ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 40);
    auto colourFor = [&](int i, int at) { return i == at ? kBlue : i < at ? kGreen : faint; };
    auto widthFor = [](int i, int at) { return i == at ? 12.0 : 8.0; };
    auto mix = [k](const QColor& a, const QColor& b) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                                a.blueF() + (b.blueF() - a.blueF()) * k, a.alphaF() + (b.alphaF() - a.alphaF()) * k);
    };
    const int from = previous < 0 ? current : previous;
    // Room for one wide dot and total - 1 narrow ones. During a change the old dot loses what the
    // new one gains (at k = 0.25 they are 11 and 9 wide), so the sum holds and the row does not
    // shift sideways.
    const double width = (total - 1) * (8 + gap) + 12;
    double x = (size.width() - width) / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < total; ++i) {
        const double w = widthFor(i, from) + (widthFor(i, current) - widthFor(i, from)) * k;
        const QRectF dot(x, cy - 4, w, 8);
        if (i == current) {
            // The glow belongs to the new dot alone and fades in with k.
            p.setBrush(QColor(25, 118, 210, int(50 * k)));
            p.drawRoundedRect(dot.adjusted(-3, -3, 3, 3), 7, 7);
        }
        p.setBrush(mix(colourFor(i, from), colourFor(i, current)));
        p.drawRoundedRect(dot, 4, 4);
        x += w + gap;
    }
}

void paintWritePadInlineDots(QPainter& p, const QSizeF& size, int current, int total, bool dark) {
    if (total <= 0) return;
    const double gap = 5, cy = size.height() / 2;
    const double width = (total - 1) * (7 + gap) + 12;
    // Scrolled so that the current dot stays in view.
    const double currentX = current * (7 + gap);
    // A row that fits is centred; a longer one is shifted left, but not past its own ends. With 30
    // dots (width 360) in a strip of 120 and current 15, currentX is 180, so x is -120 and the dot
    // starts at 60, the middle.
    double x = width <= size.width() ? (size.width() - width) / 2
                                     : -std::clamp(currentX - size.width() / 2, 0.0, width - size.width());
    p.save();
    // Dots scrolled past the strip's ends are cut off here; save and restore keep this clip from
    // reaching the caller's later drawing.
    p.setClipRect(QRectF(QPointF(0, 0), size));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < total; ++i) {
        const double w = i == current ? 12 : 7;
        p.setBrush(i == current  ? kBlue
                   : i < current ? kGreen
                                 : (dark ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 40)));
        p.drawRoundedRect(QRectF(x, cy - 3.5, w, 7), 3.5, 3.5);
        x += w + gap;
    }
    p.restore();
}

}  // namespace quillon
