/*
 * Shared drawing helpers for the painted game screens, working directly on the caller's painter.
 * The larger views are built from gameFont() and drawFittedText(), which measures with the font
 * currently set, so the font must be set before the text is drawn. Helpers that set a pen, brush
 * or font leave it set; only drawShrunkText() puts its font back.
 */
#include "app/custom_code/games/frame/game_painting.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace quillon {

QFont gameFont(double px, bool bold) {
    QFont f;
    // Rounded, and held at 1 or more because QFont does not accept a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(bold);
    return f;
}

void drawFittedText(QPainter& p, const QRectF& r, const QString& text, int flags) {
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, int(r.width()));
    p.drawText(r, flags, shown);
}

void drawShrunkText(QPainter& p, const QRectF& r, const QString& text, double minPx, int flags) {
    QFont f = p.font();
    const QFont before = f;
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the size really used.
    double px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    // Shrinks one pixel at a time: a 20 px font with minPx 12 tries 19, 18 and so on, stopping at
    // the first that fits or at 12, where drawFittedText() cuts the rest.
    while (px > minPx && QFontMetricsF(f).horizontalAdvance(text) > r.width()) {
        px -= 1;
        f.setPixelSize(int(px));
    }
    p.setFont(f);
    drawFittedText(p, r, text, flags);
    p.setFont(before);
}

void paintBackArrow(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF m = r.center();
    // The arrow has a fixed size of 9 by 18 around the centre and does not scale with r.
    p.drawPolyline(QPolygonF({m + QPointF(4, -9), m + QPointF(-5, 0), m + QPointF(4, 9)}));
}

void paintWaitingView(QPainter& p, QSizeF size, const QString& emoji, const QString& title, double spin) {
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(Qt::white);
    p.setFont(gameFont(64, false));
    p.drawText(QRectF(0, c.y() - 130, size.width(), 80), Qt::AlignCenter, emoji);
    p.setFont(gameFont(28, true));
    drawFittedText(p, QRectF(16, c.y() - 40, size.width() - 32, 40), title);
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counter-clockwise, so the minus sign turns the
    // 100 degree arc clockwise: spin 0.25 starts it at -1440, a quarter turn on.
    p.drawArc(QRectF(c.x() - 18, c.y() + 24, 36, 36), int(-spin * 360 * 16), 100 * 16);
}

void paintRoomNotice(QPainter& p, const QRectF& area, const RoomNotice& notice, const QColor& veil,
                     const QColor& card, const QColor& lineColour) {
    p.fillRect(area, veil);
    // Leaves at least 16 on each side: an area 320 wide gets a card of 288. The extra 40 in height
    // makes room for the line's row.
    const double cardW = std::min(360.0, area.width() - 32.0), cardH = notice.line.isEmpty() ? 150 : 190;
    const QRectF c(area.left() + (area.width() - cardW) / 2, area.top() + (area.height() - cardH) / 2, cardW, cardH);
    p.setPen(Qt::NoPen);
    p.setBrush(card);
    p.drawRoundedRect(c, 24, 24);
    p.setPen(Qt::white);
    p.setFont(gameFont(40, false));
    p.drawText(QRectF(c.left(), c.top() + 14, c.width(), 56), Qt::AlignCenter, notice.emoji);
    p.setFont(gameFont(24, true));
    drawFittedText(p, QRectF(c.left() + 12, c.top() + 76, c.width() - 24, 40), notice.title);
    if (!notice.line.isEmpty()) {
        p.setPen(lineColour);
        p.setFont(gameFont(16, false));
        drawFittedText(p, QRectF(c.left() + 12, c.top() + 124, c.width() - 24, 40), notice.line);
    }
}

QString roomFindText(const QString& from, const QString& what) {
    return QStringLiteral("✓ ") + from + QStringLiteral(" → ") + what;
}

void paintFindToast(QPainter& p, const QRectF& r, const QString& text) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x43, 0xA0, 0x47, 235));
    p.drawRoundedRect(r, 18, 18);
    p.setPen(Qt::white);
    p.setFont(gameFont(16, true));
    drawFittedText(p, r.adjusted(14, 0, -14, 0), text);
}

void paintSky(QPainter& p, QImage& cache, QSize size, const QColor& top, const QColor& bottom) {
    // Only the size is compared, so new colours at the same size need a cleared cache. A zero size
    // is raised to 1 by 1, since QPainter cannot paint on a null image.
    if (cache.size() != size.expandedTo(QSize(1, 1))) {
        cache = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter b(&cache);
        QLinearGradient sky(0, 0, 0, size.height());
        sky.setColorAt(0, top);
        sky.setColorAt(1, bottom);
        b.fillRect(cache.rect(), sky);
    }
    p.drawImage(0, 0, cache);
}

}  // namespace quillon
