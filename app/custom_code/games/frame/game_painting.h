#pragma once
// What the painted game screens draw alike: their fonts, a text cut with "…"
// to its box (always plain text: names and words from other devices are
// never read as markup), the round back arrow, the room's waiting view (an
// emoji, the game's name and a turning spinner), the card a room player sees
// once its own game is over, the green toast of another player's find with
// its text, and a vertical sky made once per size.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace quillon {

QFont gameFont(double px, bool bold);
void drawFittedText(QPainter& p, const QRectF& r, const QString& text, int flags = Qt::AlignCenter);
// The text on one line in r, its font made smaller (down to minPx) before
// anything is cut; what still does not fit is cut with an ellipsis.
void drawShrunkText(QPainter& p, const QRectF& r, const QString& text, double minPx, int flags = Qt::AlignCenter);
// A faint round button with a white arrow pointing left.
void paintBackArrow(QPainter& p, const QRectF& r);
// Centred in size; spin (0 to 1) turns the spinner.
void paintWaitingView(QPainter& p, QSizeF size, const QString& emoji, const QString& title, double spin);
// What a room player sees over its screen once its own game is over while
// the round goes on, or at the round's end: an emoji, a title and a line
// (may be empty).
struct RoomNotice {
    QString emoji, title, line;
    bool operator==(const RoomNotice&) const = default;
};
// The card, centred in area over a veil of that colour that hides the game under it.
void paintRoomNotice(QPainter& p, const QRectF& area, const RoomNotice& notice, const QColor& veil,
                     const QColor& card, const QColor& lineColour);
// "✓ Ann → 学生"
QString roomFindText(const QString& from, const QString& what);
void paintFindToast(QPainter& p, const QRectF& r, const QString& text);
// Draws the sky from top to bottom colour, remade in cache only when the size changes.
void paintSky(QPainter& p, QImage& cache, QSize size, const QColor& top, const QColor& bottom);

}  // namespace quillon
