/*
 * Paints the game completion dialog: confetti, a dimming layer, and a card kept as an image so
 * that most of its drawing is not repeated for each frame. paint first calls prepare, which
 * redraws the card image when its key changes and makes the chip images while there are none.
 * Until the chips settle they are drawn over the card at the frame's scale; then prepare merges
 * them into the card image. Layout rectangles inside the card count from the card's own corner,
 * and kMargin shifts them within the image.
 */
#include "app/custom_code/actions/show_game_completion_dialog/completion_card_painter.h"

#include "app/custom_code/games/frame/box_decoration.h"
#include "app/custom_code/games/frame/confetti_controller.h"
#include "app/custom_code/games/frame/game_pictures.h"
#include "app/loomwork/shared_blur/shared_blur.h"
#include "app/custom_code/games/frame/zi_decorations.h"
#include "app/loomwork/controls/material_icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

const QColor kAmber = QColor::fromRgba(0xFFFFC107);
const QColor kPlay = QColor::fromRgba(0xFFFF9800);
const QColor kSecondText = QColor::fromRgba(0xFF1E88E5);
const QColor kXp = QColor::fromRgba(0xFFFFD54F);
const QColor kCoin = QColor::fromRgba(0xFFFFB300);
// Room around the card in its kept image for the shadows.
const int kMargin = shadowMargin(30) + 10;

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The first angle
// is -90 degrees, which points up because y grows downwards. A box 40 wide gives radii of 20 and
// 9.
QPainterPath starPath(const QRectF& box) {
    QPainterPath path;
    const QPointF c = box.center();
    const double outer = box.width() / 2, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = (i % 2 == 0) ? outer : inner;
        const QPointF pt(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r);
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void paintHero(QPainter& p, const CompletionLayout& l, const CompletionContent& c) {
    paintStarBurstPicture(p, l.hero);
    // Insets each side by a fifth, so a hero 100 wide leaves a square of 60 for the trophy or the
    // avatar.
    const QRectF inner =
        l.hero.adjusted(l.hero.width() * 0.2, l.hero.height() * 0.2, -l.hero.width() * 0.2, -l.hero.height() * 0.2);
    if (!c.avatar) {
        paintTrophy(p, inner);
        return;
    }
    // The outfit, the head above it and the accessory at its lower right, in one square.
    const auto& [head, outfit, accessory] = *c.avatar;
    const double s = inner.width();
    p.setPen(Qt::white);
    p.setFont(completionFont(s * 0.42, false));
    // The outfit's box starts at 45% of the square and the head's ends at 50%. The outfit is drawn
    // first, so the head lies on top where they meet.
    p.drawText(QRectF(inner.left(), inner.top() + s * 0.45, s, s * 0.55), Qt::AlignCenter, outfit);
    p.setFont(completionFont(s * 0.40, false));
    p.drawText(QRectF(inner.left(), inner.top(), s, s * 0.5), Qt::AlignCenter, head);
    p.setFont(completionFont(s * 0.24, false));
    p.drawText(QRectF(inner.left() + s * 0.62, inner.top() + s * 0.62, s * 0.38, s * 0.38), Qt::AlignCenter, accessory);
}

// The font at size px, made smaller (down to minPx) until text fits width;
// what still does not fit is cut with an ellipsis by the caller.
QFont shrunkToFit(double px, double minPx, bool bold, const QString& text, double width) {
    QFont f = completionFont(px, bold);
    // Measures again after each step of one pixel. The minimum is tested before the step, so a
    // fractional one can be passed by less than a pixel: from 20 with a minimum of 12.5 the size
    // ends at 12.
    while (px > minPx && QFontMetricsF(f).horizontalAdvance(text) > width) {
        px -= 1;
        f = completionFont(px, bold);
    }
    return f;
}

// Stacks icon, value and label from the top down, each placed from the height of the one before.
// With a value size of 20 the icon is 21 high and the value starts 29 below the tile's top.
void paintTile(QPainter& p, const QRectF& r, const CompletionMetrics& m, const CompletionStatStruct& stat) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawRoundedRect(r, 14, 14);
    const double icon = m.tileValue * 1.05;
    MaterialIcons::icon(completionIconName(stat.iconName()), Qt::white, icon)
        .paint(p, QRectF(r.left(), r.top() + 6, r.width(), icon));
    double y = r.top() + 6 + icon + 2;
    // A long value or label is drawn smaller before it is cut.
    const double room = r.width() - 8;
    // Measured with the full-size font, not the shrunken one, so that labels start at the same
    // height in equally placed tiles whatever their values' lengths.
    const double vh = QFontMetricsF(completionFont(m.tileValue, true)).height();
    const QFont valueFont = shrunkToFit(m.tileValue, m.tileValue * 0.6, true, stat.value(), room);
    // Shrinks a label to about 9 px at the least; one whose normal size is already below 9 keeps
    // that size.
    const QFont labelFont = shrunkToFit(m.tileLabel, std::min(m.tileLabel, 9.0), false, stat.label(), room);
    p.setPen(Qt::white);
    const QRectF valueBox(r.left() + 4, y, r.width() - 8, vh);
    if (QFontMetricsF(valueFont).horizontalAdvance(stat.value()) <= room) {
        p.setFont(valueFont);
        p.drawText(valueBox, Qt::AlignCenter, stat.value());
    } else {
        // Too long for one line at its smallest (an achievement's sentence):
        // two lines of half the height, and only what still does not fit is cut.
        const QFont twoLines = completionFont(std::max(9.0, m.tileValue * 0.5), true);
        const QRectF needed = QFontMetricsF(twoLines).boundingRect(valueBox, Qt::AlignCenter | Qt::TextWordWrap, stat.value());
        // The height test rejects text that needs a third line, the width test a single word too
        // long to wrap. The small allowances absorb rounding in the font metrics.
        if (needed.height() <= vh + 1 && needed.width() <= room + 0.5) {
            p.setFont(twoLines);
            p.drawText(valueBox, Qt::AlignCenter | Qt::TextWordWrap, stat.value());
        } else {
            p.setFont(valueFont);
            p.drawText(valueBox, Qt::AlignCenter, QFontMetricsF(valueFont).elidedText(stat.value(), Qt::ElideRight, room));
        }
    }
    y += vh;
    p.setFont(labelFont);
    p.setPen(QColor(255, 255, 255, 220));
    // The label gets whatever height is left in the tile and, unlike the value, never wraps; it is
    // cut with an ellipsis.
    p.drawText(QRectF(r.left() + 4, y, r.width() - 8, r.bottom() - y), Qt::AlignHCenter | Qt::AlignTop,
               QFontMetricsF(labelFont).elidedText(stat.label(), Qt::ElideRight, room));
}

void paintButton(QPainter& p, const QRectF& r, const CompletionMetrics& m, const QString& text, const QString& icon,
                 QColor fill, QColor ink, bool focused) {
    // A null rectangle means the layout has no place for this button.
    if (r.isNull()) return;
    const double radius = r.height() / 2;
    // This pen stays set for both the shadow and the fill, so the focus ring is drawn with each of
    // them.
    p.setPen(focused ? QPen(Qt::white, 3) : Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(0, 3), radius, radius);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    const QFont f = completionFont(m.buttonText, true);
    const double iconSize = m.buttonText * 1.4;
    // Leaves room for the icon, the gap of 8 and 24 for the rounded ends: a button 200 wide with
    // an icon of 28 has 140 for its text.
    const double room = r.width() - iconSize - 8 - 24;
    const QString label = QFontMetricsF(f).elidedText(text, Qt::ElideRight, std::max(10.0, room));
    const double textW = QFontMetricsF(f).horizontalAdvance(label);
    // Centres icon, gap and text as one group. With an icon of 28 and text of 64 the group is 100
    // wide and starts 50 left of the centre.
    const double x = r.center().x() - (iconSize + 8 + textW) / 2;
    MaterialIcons::icon(icon, ink, iconSize).paint(p, QRectF(x, r.center().y() - iconSize / 2, iconSize, iconSize));
    p.setFont(f);
    p.setPen(ink);
    // The two extra units keep a rounded text width from clipping the last glyph.
    p.drawText(QRectF(x + iconSize + 8, r.top(), textW + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

void paintChip(QPainter& p, const QRectF& r, const CompletionMetrics& m, const QString& emoji, const QString& text,
               QColor colour, double scale) {
    if (r.isNull() || scale <= 0) return;
    p.save();
    // The origin moves to the chip's centre first, so scaling grows it evenly around that point.
    p.translate(r.center());
    p.scale(scale, scale);
    const QRectF box(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    QColor tint = colour;
    tint.setAlpha(70);
    p.setPen(QPen(colour, 1.5));
    p.setBrush(tint);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QFont f = completionFont(m.chipText, true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, emoji + QLatin1Char(' ') + text);
    p.restore();
}

}  // namespace

void CompletionCardPainter::paintCard(QPainter& p, const CompletionLayout& l, const CompletionContent& c, double scroll,
                                      int focused) {
    // The card is painted at the origin; its place in the window matters only when paint puts the
    // finished image there.
    const QRectF card(QPointF(0, 0), l.card.size());
    const CompletionMetrics& m = l.metrics;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Painted before the clip is set, because the shadow falls outside the card's outline.
    paintBoxDecoration(p, card, ZiDecorations::celebrationDialog());
    QPainterPath clip;
    clip.addRoundedRect(card, 24, 24);
    p.setClipPath(clip);
    paintCelebrationBackground(p, card);
    // Comes after the clip and the background, so both stay still while the content scrolls
    // beneath the rounded edge.
    p.translate(0, -scroll);

    paintHero(p, l, c);
    p.setPen(Qt::white);
    p.setFont(completionFont(m.title, true));
    p.drawText(l.title, Qt::AlignHCenter | Qt::TextWordWrap, c.title);
    p.setFont(completionFont(m.subtitle, false));
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(l.subtitle, Qt::AlignHCenter | Qt::TextWordWrap, c.subtitle);

    const int filled = c.filledStars();
    for (int i = 0; i < 3; ++i) {
        const QPainterPath star = starPath(l.stars[i]);
        if (i < filled) {
            p.setPen(QPen(QColor::fromRgba(0xFFFF8F00), 1.5));
            p.setBrush(kAmber);
        } else {
            p.setPen(QPen(QColor(255, 255, 255, 190), 2.5));
            p.setBrush(QColor(255, 255, 255, 25));
        }
        p.drawPath(star);
    }
    if (!l.notice.isNull()) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRoundedRect(l.notice, l.notice.height() / 2, l.notice.height() / 2);
        p.setFont(completionFont(m.chipText, true));
        p.setPen(Qt::white);
        p.drawText(l.notice, Qt::AlignCenter, c.notice);
    }
    if (!l.statsBox.isNull()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawRoundedRect(l.statsBox, 18, 18);
        // Stops at the shorter list, so a tile without a stat, or a stat without a tile, is not
        // painted.
        for (int i = 0; i < l.statTiles.size() && i < c.stats.size(); ++i) paintTile(p, l.statTiles[i], m, c.stats[i]);
    }
    // Focus index 0 is this button and 1 the second; other values leave both without a ring.
    paintButton(p, l.playButton, m, c.buttonText, c.buttonIcon, kPlay, Qt::white, focused == 0);
    if (c.hasSecondAction)
        paintButton(p, l.secondButton, m, c.secondButtonText, c.secondButtonIcon, Qt::white, kSecondText,
                    focused == 1);
    p.restore();
}

void CompletionCardPainter::paintChips(QPainter& p, const CompletionLayout& l, const CompletionContent& c,
                                       double scale) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A chip appears only for a positive amount. prepare relies on this to paint one chip at a
    // time.
    if (c.xpEarned > 0) paintChip(p, l.xpChip, l.metrics, QStringLiteral("⭐"), xpChipText(c.xpEarned), kXp, scale);
    if (c.coinsEarned > 0)
        paintChip(p, l.coinChip, l.metrics, QStringLiteral("🪙"), coinChipText(c.coinsEarned), kCoin, scale);
    p.restore();
}

void CompletionCardPainter::prepare(const CompletionLayout& l, const CompletionContent& c, const CompletionFrame& f,
                                    qreal dpr) {
    // Lists what forces a redraw of the card image: its size, the scroll offset, the focused
    // button and the pixel ratio. Pop and chip scales are left out because they change during the
    // animation and are applied to finished images.
    const QString key =
        QStringLiteral("%1x%2 %3 %4 %5").arg(l.card.width()).arg(l.card.height()).arg(f.scroll).arg(f.focused).arg(dpr);
    if (key != key_ || card_.isNull()) {
        key_ = key;
        ++renders_;
        // The fresh image has no chips yet, so settled ones must be merged again, which happens
        // further down in this same call.
        chipsInCard_ = false;
        card_ = QImage(QSizeF((l.card.width() + 2 * kMargin) * dpr, (l.card.height() + 2 * kMargin) * dpr).toSize(),
                       QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is opened, so the painting code keeps using logical units at
        // every pixel ratio.
        card_.setDevicePixelRatio(dpr);
        // A new QImage holds undefined pixels, and the margin around the card must be see-through.
        card_.fill(Qt::transparent);
        QPainter cp(&card_);
        cp.translate(kMargin, kMargin);
        paintCard(cp, l, c, f.scroll, f.focused);
    }
    if (chipImages_.isEmpty()) {
        // The chips grow from images made once: their emoji are costly to draw on every frame.
        for (const bool xp : {true, false}) {
            const QRectF r = xp ? l.xpChip : l.coinChip;
            if (r.isNull()) {
                // An empty image holds the place, because drawChipImages pairs images and
                // rectangles by position: XP at 0, coins at 1.
                chipImages_.append(QImage());
                continue;
            }
            // A fifth more pixels than the screen needs, so a chip can be drawn at up to 1.2 times
            // its size without being enlarged from too few.
            const qreal scale = dpr * 1.2;
            QImage img((r.size() * scale + QSizeF(4, 4)).toSize(), QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(scale);
            img.fill(Qt::transparent);
            QPainter ip(&img);
            // Puts the chip's corner at (1, 1). The border is 1.5 wide and centred on the outline,
            // so 0.75 of it lies outside and would otherwise be cut off.
            ip.translate(-r.topLeft() + QPointF(1, 1));
            // A copy in which the other amount is set to zero, so paintChips draws only the chip
            // this image is for.
            CompletionContent just = c;
            (xp ? just.coinsEarned : just.xpEarned) = 0;
            paintChips(ip, l, just, 1.0);
            chipImages_.append(img);
        }
    }
    if (f.chipsSettled && !chipsInCard_) {
        // Settled chips become part of the kept card.
        chipsInCard_ = true;
        QPainter cp(&card_);
        cp.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(kMargin, kMargin), l.card.size()), 24, 24);
        cp.setClipPath(clip);
        // The clip was set before this shift, so it stays on the card's outline while the chips
        // move with the scrolled content.
        cp.translate(kMargin, kMargin - f.scroll);
        drawChipImages(cp, l, 1.0);
    }
}

void CompletionCardPainter::drawChipImages(QPainter& p, const CompletionLayout& l, double scale) const {
    const QRectF rects[2] = {l.xpChip, l.coinChip};
    for (int i = 0; i < 2 && i < chipImages_.size(); ++i) {
        if (rects[i].isNull() || chipImages_[i].isNull() || scale <= 0) continue;
        p.save();
        p.translate(rects[i].center());
        p.scale(scale, scale);
        // Also takes back the one-unit offset the image was made with: for a chip of 80 by 30 the
        // shift is -41, -16, which puts its corner at -40, -15 from the centre.
        p.translate(-rects[i].width() / 2 - 1, -rects[i].height() / 2 - 1);
        p.drawImage(QPointF(0, 0), chipImages_[i]);
        p.restore();
    }
}

void CompletionCardPainter::paint(QPainter& p, QSize window, const CompletionLayout& l, const CompletionContent& c,
                                  const CompletionFrame& f, const ConfettiController* confetti) {
    // Bottom to top: the confetti, the dimming layer, the card.
    if (confetti) confetti->paint(p, QPointF(window.width() / 2.0, 0));
    p.fillRect(QRect(QPoint(0, 0), window), QColor(0, 0, 0, 138));
    // With no card, or before the pop begins, the confetti and the dimming layer are still shown.
    if (l.card.isEmpty() || f.popScale <= 0) return;

    // Must run before card_ is drawn and before chipsInCard_ is read, since it brings both up to
    // date for this frame.
    prepare(l, c, f, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    p.save();
    // Moves to the card's centre, scales, then steps back by half its size, so the card pops out
    // of its centre rather than its corner.
    p.translate(l.card.center());
    p.scale(f.popScale, f.popScale);
    p.translate(-l.card.width() / 2, -l.card.height() / 2);
    // While the card pops in it is drawn scaled without smoothing: a few frames, at speed.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Starts outside the card by the margin, so the shadow surrounds it and the card's own corner
    // lands on the origin.
    p.drawImage(QPointF(-kMargin, -kMargin), card_);
    // Once the chips are part of the card image, drawing them here as well would double their
    // translucent fill.
    if (!chipsInCard_) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), l.card.size()), 24, 24);
        p.setClipPath(clip);
        p.translate(0, -f.scroll);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawChipImages(p, l, f.chipScale);
    }
    p.restore();
}

}  // namespace quillon
