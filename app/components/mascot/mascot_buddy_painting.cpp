/*
 * Paints the parts around the mascot with a given painter and keeps no state between calls. The
 * bubble is measured and painted through the same line layout, so a box from the measuring
 * function fits the text drawn in it. The bounds functions repeat the geometry of their paint
 * functions and let the caller clip and repaint; a change of offset, spread or blur in one must be
 * made in the other, or edges get cut off.
 */
#include "app/components/mascot/mascot_buddy_painting.h"

#include "app/loomwork/controls/emoji_pictures.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

constexpr double kBubbleMaxWidth = 200;
constexpr double kBubblePadX = 12;
constexpr double kBubblePadY = 8;
constexpr double kBubbleRadius = 16;
constexpr double kBubbleLineHeight = 1.3;
constexpr double kBubbleFontPx = 13;
constexpr double kBubbleShadowBlur = 8;
constexpr double kBadgeSide = 22;
constexpr double kBadgeShadowBlur = 3;
constexpr double kSparkleBox = 14;

QFont bubbleFont() {
    QFont f;
    f.setPixelSize(int(kBubbleFontPx));
    return f;
}

}  // namespace

// Leaves the layout finished and ready to draw, with positions relative to the text's top left.
// The height is not returned: callers multiply lineCount() by lineHeight.
double layOutBubbleLines(QTextLayout& layout, double width, double lineHeight) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    double widest = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Centres the font's own line in the fixed line height: a 15-high line in 16.9 is set 0.95
        // lower. This keeps the spacing even when a fallback font has other metrics.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        widest = std::max(widest, line.naturalTextWidth());
        y += lineHeight;
    }
    layout.endLayout();
    return widest;
}

QColor buddyMoodColor(MascotMood mood) {
    switch (mood) {
    case MascotMood::idle:
    case MascotMood::greeting: return QColor::fromRgba(0xFFBDBDBD);
    case MascotMood::encouragement: return QColor::fromRgba(0xFF2196F3);
    case MascotMood::celebration:
    case MascotMood::levelUp: return QColor::fromRgba(0xFFFFC107);
    case MascotMood::consolation: return QColor::fromRgba(0xFFF48FB1);
    case MascotMood::hint: return QColor::fromRgba(0xFF009688);
    case MascotMood::streak: return QColor::fromRgba(0xFFFF9800);
    }
    // Reached only by a value outside the enumeration; it gets the idle grey.
    return QColor::fromRgba(0xFFBDBDBD);
}

QSizeF buddyBubbleSize(const QString& text) {
    QTextLayout layout(text, bubbleFont());
    // The text may take 200 - 24 = 176. One line is 13 * 1.3 = 16.9 high, so the box is ceil(32.9)
    // = 33 high for one line and ceil(49.8) = 50 for two.
    const double widest = layOutBubbleLines(layout, kBubbleMaxWidth - 2 * kBubblePadX, kBubbleFontPx * kBubbleLineHeight);
    const int lines = std::max(1, layout.lineCount());
    return {std::ceil(std::min(kBubbleMaxWidth, widest + 2 * kBubblePadX)),
            std::ceil(lines * kBubbleFontPx * kBubbleLineHeight + 2 * kBubblePadY)};
}

// The 2 is the shadow's downward shift in paintBuddyBubble.
double buddyBubbleShadowReach() { return shadowMargin(kBubbleShadowBlur) + 2; }

void paintBuddyBubble(QPainter& p, const QRectF& box, const QString& text, MascotMood mood) {
    const QColor mc = buddyMoodColor(mood);
    QColor shadow = mc;
    shadow.setAlphaF(0.15f);
    const QImage blur = blurredRoundedRect(box.size(), kBubbleRadius, kBubbleShadowBlur, shadow);
    const int m = shadowMargin(kBubbleShadowBlur);
    p.drawImage(QRectF(box.left() - m, box.top() + 2 - m, box.width() + 2 * m, box.height() + 2 * m), blur);
    QColor border = mc;
    border.setAlphaF(0.5f);
    p.setPen(QPen(border, 1.5));
    p.setBrush(Qt::white);
    // Inset by half the 1.5 pen, so the border's outer edge falls on the box and not past it.
    p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), kBubbleRadius, kBubbleRadius);
    QTextLayout layout(text, bubbleFont());
    layOutBubbleLines(layout, box.width() - 2 * kBubblePadX, kBubbleFontPx * kBubbleLineHeight);
    p.setPen(QColor::fromRgba(0xFF424242));
    layout.draw(&p, box.topLeft() + QPointF(kBubblePadX, kBubblePadY));
}

QRectF buddyGlowBounds(QPointF topLeft, double side) {
    // The reach at strength 0.8: a spread of 0.8 * 3 + 2 = 4.4 plus the margin of a blur of 14.8.
    // A stronger glow would paint outside these bounds, so a higher maximum needs a change here.
    const double reach = 0.8 * 3 + 2 + shadowMargin(0.8 * 6 + 10);
    return QRectF(topLeft.x() + side * 0.15 - reach, topLeft.y() + side * 0.7 - reach, side * 0.7 + 2 * reach,
                  side * 0.3 + 2 * reach);
}

void paintBuddyGlow(QPainter& p, QPointF topLeft, double side, double g, const QColor& color) {
    // The strength is kept in twentieths, so a breathing glow reuses a few
    // blurred images instead of blurring on every frame.
    g = std::round(std::clamp(g, 0.0, 1.0) * 20) / 20;
    const double spread = g * 3 + 2;
    const double blur = g * 6 + 10;
    // Before the spread, the shape is 0.7 of the panda's side wide and 0.3 high, centred at 0.85
    // of its height.
    const QSizeF box(std::round(side * 0.7 + 2 * spread), std::round(side * 0.3 + 2 * spread));
    QColor solid = color;
    // The image is made fully opaque and the colour's own alpha comes back in the painter's
    // opacity below, so colours differing only in alpha ask for the same image.
    solid.setAlpha(255);
    const QImage image = blurredRoundedRect(box, box.height() / 2, blur, solid, p.device()->devicePixelRatioF());
    const int m = shadowMargin(blur);
    const QPointF at(topLeft.x() + side / 2 - box.width() / 2 - m, topLeft.y() + side * 0.7 + side * 0.15 -
                                                                        box.height() / 2 - m);
    p.save();
    // Multiplies the opacity already set, so a dimmed panda has a dimmed glow. An opaque colour at
    // strength 0.8 is drawn at 0.32.
    p.setOpacity(p.opacity() * g * 0.4 * color.alphaF());
    p.drawImage(QRectF(at, QSizeF(box.width() + 2 * m, box.height() + 2 * m)), image);
    p.restore();
}

void paintBuddyTierBadge(QPainter& p, QPointF corner, const QString& emoji, const QColor& color) {
    const QRectF box(corner.x() - kBadgeSide, corner.y() - kBadgeSide, kBadgeSide, kBadgeSide);
    const QImage shadow = blurredRoundedRect(box.size(), kBadgeSide / 2, kBadgeShadowBlur, QColor(0, 0, 0, 38));
    const int m = shadowMargin(kBadgeShadowBlur);
    p.drawImage(box.adjusted(-m, -m, m, m), shadow);
    p.setPen(QPen(color, 1.5));
    p.setBrush(Qt::white);
    // The same half-pen inset as the bubble's keeps the ring inside the 22-unit box.
    p.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    EmojiPictures::drawCentred(p, box, emoji, 12);
}

QRectF buddySparkleBounds(QPointF topLeft, double side) {
    // The radius of the sparkles' circle, as in paintBuddySparkles. For a side of 100 it is 58, so
    // the sparkles span from 63 before the centre to 67 after it, 130 in all; the box is 135 wide.
    const double r = 8 + side / 2;
    return QRectF(topLeft.x() + side / 2 - r - 5, topLeft.y() + side / 2 - r - 5, 2 * r + kSparkleBox + 5,
                  2 * r + kSparkleBox + 5);
}

void paintBuddySparkles(QPainter& p, QPointF topLeft, double side, double opacity) {
    QFont f;
    f.setPixelSize(10);
    p.save();
    p.setFont(f);
    p.setOpacity(p.opacity() * std::clamp(opacity, 0.0, 1.0));
    p.setPen(QColor::fromRgba(0xFFFFC107));
    for (int i = 0; i < 3; ++i) {
        // Angles of 0, 120 and 240 degrees. With y growing downward that is right, lower left and
        // upper left.
        const double a = i * 2.0 * std::numbers::pi / 3.0;
        // The 5 is half the 10-pixel font size; it brings the sign's middle, not its corner, near
        // the circle.
        const QPointF at(side / 2 + std::cos(a) * (8 + side / 2) - 5, side / 2 + std::sin(a) * (8 + side / 2) - 5);
        p.drawText(QRectF(topLeft + at, QSizeF(kSparkleBox, kSparkleBox)), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("✨"));
    }
    p.restore();
}

}  // namespace quillon
