#pragma once
// Emoji (and other short glyph texts) drawn from pictures made once per text,
// size, colour and pixel ratio. The colour emoji font keeps its glyphs as
// compressed bitmaps that the text engine decodes again for every layout,
// measuring included: a widget that repaints a few times a second with an
// emoji on it paid a decode each time. A picture is drawn where drawText with
// Qt::AlignCenter would have put the text.

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace quillon::EmojiPictures {

// The text in the default font at pixelSize, in colour (colour glyphs keep
// their own), at the pixel ratio; transparent around it.
QPixmap picture(const QString& text, int pixelSize, qreal dpr, const QColor& colour = Qt::black);
// Draws the text's picture centred in box, at the pixel ratio of the painter's device.
void drawCentred(QPainter& p, const QRectF& box, const QString& text, int pixelSize, const QColor& colour = Qt::black);
// How many pictures have been made (for tests and measurements).
int madeCount();

}  // namespace quillon::EmojiPictures
