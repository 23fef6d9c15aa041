#pragma once
// The floating panda's drawings as functions of their state, size and
// colours: the glow under its feet, the tier badge, the celebration
// sparkles and the speech bubble. The widget places them; tests probe them.

#include "app/custom_code/games/mascot/mascot_lines.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QTextLayout;

namespace quillon {

// Lays out a bubble's text in lines of at most `width`, each `lineHeight`
// high, breaking at words or, in Chinese, anywhere; answers the widest line.
double layOutBubbleLines(QTextLayout& layout, double width, double lineHeight);

// The bubble's border and shadow colour for a line's mood.
QColor buddyMoodColor(MascotMood mood);

// The bubble's box for a line: at most 200 wide, the text wrapped inside.
QSizeF buddyBubbleSize(const QString& text);
// The bubble at `box` (its size from buddyBubbleSize), with its shadow.
void paintBuddyBubble(QPainter& p, const QRectF& box, const QString& text, MascotMood mood);
// How far the bubble's shadow reaches past its box.
double buddyBubbleShadowReach();

// The glow under the feet of a panda drawn `side` units square with its top
// left at `topLeft`, at glow strength g (0.3 to 0.8 as it breathes).
void paintBuddyGlow(QPainter& p, QPointF topLeft, double side, double g, const QColor& color);
// The glow's painted box for the same panda (its blur included).
QRectF buddyGlowBounds(QPointF topLeft, double side);

// The tier badge: a 22-unit white disc with its bottom-right corner at `corner`.
void paintBuddyTierBadge(QPainter& p, QPointF corner, const QString& emoji, const QColor& color);

// The three sparkles around a panda drawn `side` units square with its top
// left at `topLeft`; their opacity follows the glow.
void paintBuddySparkles(QPainter& p, QPointF topLeft, double side, double opacity);
// The sparkles' painted box.
QRectF buddySparkleBounds(QPointF topLeft, double side);

}  // namespace quillon
