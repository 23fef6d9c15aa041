/*
 * Draws small pictures from code and keeps rendered copies of them. The shapes use coordinates
 * between 0 and 100, and the three paint functions set a Unit on the painter first so that the
 * drawing lands in the caller's box. hubPicture picks one of these functions by kind, renders into
 * a transparent pixmap and caches the result. A false answer or a null pixmap tells the caller to
 * show something else.
 */
#include "app/pages/card/game/game_hub/hub_pictures.h"

#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/registry/tile_drawing.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace quillon {

namespace {

using namespace tile_drawing;

using Painter = std::function<void(QPainter&)>;

void zoneAction(QPainter& p) {
    fill(p, rgb(0xECEFF1), rgb(0x455A64), 3);
    p.drawRoundedRect(QRectF(10, 34, 80, 40), 20, 20);
    fill(p, rgb(0x455A64));
    // Both bars are centred on (33, 53), so together they make a plus.
    p.drawRect(QRectF(24, 50, 18, 6));
    p.drawRect(QRectF(30, 44, 6, 18));
    fill(p, rgb(0xE53935));
    p.drawEllipse(QPointF(66, 48), 5, 5);
    fill(p, rgb(0x1E88E5));
    p.drawEllipse(QPointF(76, 58), 5, 5);
}

void zoneAdventure(QPainter& p) {
    fill(p, rgb(0xFFE0B2), rgb(0x8D6E63), 3);
    p.drawPolygon(QPolygonF({QPointF(12, 22), QPointF(38, 14), QPointF(62, 22), QPointF(88, 14), QPointF(88, 78),
                             QPointF(62, 86), QPointF(38, 78), QPointF(12, 86)}));
    p.setPen(QPen(rgb(0xE53935), 3, Qt::DashLine, Qt::RoundCap));
    // QPainter fills an open path as if it were closed, so the brush is cleared to leave just the
    // dashed line.
    p.setBrush(Qt::NoBrush);
    QPainterPath route;
    route.moveTo(22, 70);
    route.cubicTo(36, 40, 56, 72, 70, 36);
    p.drawPath(route);
    p.setPen(QPen(rgb(0xC62828), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(66, 28), QPointF(76, 38));
    p.drawLine(QPointF(76, 28), QPointF(66, 38));
}

void zonePuzzle(QPainter& p) {
    fill(p, rgb(0xFFCA28), rgb(0xF57F17), 3);
    QPainterPath piece;
    piece.moveTo(20, 30);
    piece.lineTo(40, 30);
    // A negative sweep runs clockwise: from the circle's left point (40, 28) over its top to (60,
    // 28), so this knob sticks out upwards.
    piece.arcTo(QRectF(40, 18, 20, 20), 180, -180);
    piece.lineTo(80, 30);
    piece.lineTo(80, 50);
    // From the top point (80, 50) clockwise to (80, 70), so this knob sticks out to the right.
    piece.arcTo(QRectF(70, 50, 20, 20), 90, -180);
    piece.lineTo(80, 82);
    piece.lineTo(20, 82);
    piece.closeSubpath();
    p.drawPath(piece);
}

void zoneSpeed(QPainter& p) {
    fill(p, rgb(0xFFEB3B), rgb(0xF57F17), 3);
    p.drawPolygon(QPolygonF(
        {QPointF(56, 8), QPointF(22, 56), QPointF(46, 56), QPointF(38, 92), QPointF(78, 40), QPointF(54, 40)}));
}

void zoneMemory(QPainter& p) {
    fill(p, rgb(0xF8BBD0), rgb(0xAD1457), 3);
    p.drawEllipse(QRectF(14, 20, 40, 56));
    p.drawEllipse(QRectF(46, 20, 40, 56));
    p.setPen(QPen(rgb(0xAD1457), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(50, 24), QPointF(50, 74));
    // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock. This arc is
    // an upper half, the next one a lower half.
    p.drawArc(QRectF(22, 34, 20, 16), 0, 180 * 16);
    p.drawArc(QRectF(58, 46, 20, 16), 180 * 16, 180 * 16);
}

void zoneWord(QPainter& p) {
    fill(p, Qt::white, rgb(0x5D4037), 3);
    p.drawRoundedRect(QRectF(20, 12, 56, 76), 6, 6);
    p.setPen(QPen(rgb(0x90A4AE), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(30, 30 + i * 13), QPointF(66, 30 + i * 13));
    // The pencil is drawn upright around its own origin and tilted by 35 degrees about (74, 60).
    // Restoring keeps the shift and the turn from reaching later drawing.
    p.save();
    p.translate(74, 60);
    p.rotate(35);
    fill(p, rgb(0xFFA000));
    p.drawRect(QRectF(-5, -30, 10, 36));
    fill(p, rgb(0x5D4037));
    p.drawPolygon(QPolygonF({QPointF(-5, 6), QPointF(5, 6), QPointF(0, 16)}));
    p.restore();
}

void pirateShip(QPainter& p) {
    fill(p, rgb(0x6D4C41), rgb(0x3E2723), 2);
    QPainterPath hull;
    hull.moveTo(8, 60);
    hull.lineTo(92, 60);
    hull.quadTo(82, 86, 24, 86);
    hull.closeSubpath();
    p.drawPath(hull);
    p.setPen(QPen(rgb(0x3E2723), 4));
    p.drawLine(QPointF(50, 60), QPointF(50, 10));
    fill(p, rgb(0xFAFAFA), rgb(0xBDBDBD), 1.5);
    p.drawPolygon(QPolygonF({QPointF(52, 14), QPointF(84, 52), QPointF(52, 52)}));
    p.drawPolygon(QPolygonF({QPointF(48, 20), QPointF(48, 52), QPointF(22, 52)}));
    fill(p, rgb(0x212121));
    p.drawRect(QRectF(50, 8, 16, 9));
}

void treasureChest(QPainter& p) {
    // The coins come first so that the chest and its lid, drawn later, overlap them.
    fill(p, rgb(0xFFD54F));
    for (const QPointF c : {QPointF(34, 40), QPointF(50, 36), QPointF(66, 40)}) p.drawEllipse(c, 9, 6);
    fill(p, rgb(0x8D6E63), rgb(0x4E342E), 2.5);
    p.drawRoundedRect(QRectF(16, 44, 68, 40), 4, 4);
    fill(p, rgb(0xA1887F), rgb(0x4E342E), 2.5);
    QPainterPath lid;
    lid.moveTo(16, 44);
    lid.quadTo(50, 18, 84, 44);
    lid.closeSubpath();
    p.drawPath(lid);
    fill(p, rgb(0xFFC107), rgb(0xF57F17), 2);
    p.drawRect(QRectF(44, 50, 12, 14));
}

void starBurst(QPainter& p) {
    fill(p, rgb(0xFFE082));
    star(p, QPointF(50, 50), 46, 24);
    fill(p, rgb(0xFFC107));
    star(p, QPointF(50, 50), 30, 14);
}

}  // namespace

bool paintGamePicture(QPainter& painter, const QRectF& box, const QString& hubKey) {
    const GameDescriptor* game = GameCatalog::byHubKey(hubKey);
    // Covers both an unknown key and a game without a drawing, before the painter is touched.
    if (!game || !game->paintTile) return false;
    Unit unit(painter, box);
    game->paintTile(painter);
    return true;
}

bool paintZoneIcon(QPainter& painter, const QRectF& box, int zone) {
    static const Painter painters[] = {zoneAction, zoneAdventure, zonePuzzle, zoneSpeed, zoneMemory, zoneWord};
    // The zone number is the position in the array above, so this bound has to match the number of
    // entries there.
    if (zone < 0 || zone >= 6) return false;
    Unit unit(painter, box);
    painters[zone](painter);
    return true;
}

bool paintHubDecoration(QPainter& painter, const QRectF& box, const QString& name) {
    static const QHash<QString, Painter> painters = {{QStringLiteral("pirate_ship"), pirateShip},
                                                     {QStringLiteral("treasure_chest"), treasureChest},
                                                     {QStringLiteral("star_burst"), starBurst}};
    const auto it = painters.constFind(name);
    if (it == painters.cend()) return false;
    Unit unit(painter, box);
    (*it)(painter);
    return true;
}

QPixmap hubPicture(const QString& kind, const QString& name, int side, qreal devicePixelRatio) {
    static QHash<QString, QPixmap> cache;
    if (side <= 0) return {};
    // The key holds everything that changes the pixels: zone 2 at side 26 and ratio 2 becomes
    // "zone/2/26@2".
    const QString key = kind + u'/' + name + u'/' + QString::number(side) + u'@' + QString::number(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.cend()) return *found;
    // The pixmap is sized in device pixels while the box below stays in logical units: side 26 at
    // ratio 1.5 gives 39 pixels.
    const int px = qMax(1, qRound(side * devicePixelRatio));
    QPixmap pixmap(px, px);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    bool drawn = false;
    {
        // The painter lives in its own block because it must be finished before the pixmap is
        // replaced or copied.
        QPainter p(&pixmap);
        const QRectF box(0, 0, side, side);
        if (kind == QLatin1String("game"))
            drawn = paintGamePicture(p, box, name);
        else if (kind == QLatin1String("zone"))
            drawn = paintZoneIcon(p, box, name.toInt());
        else
            drawn = paintHubDecoration(p, box, name);
    }
    // The null result is cached as well, so a name without a picture is not tried again at the
    // same size and ratio.
    if (!drawn) pixmap = QPixmap();
    // A few sizes per layout: the cache stays small.
    if (cache.size() > 512) cache.clear();
    cache.insert(key, pixmap);
    return pixmap;
}

}  // namespace quillon
