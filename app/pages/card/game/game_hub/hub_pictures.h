#pragma once
// The hub's pictures, drawn in code: a picture for each game's tile, an icon
// for each zone, and the decoration strip's ship, chest and star burst (the
// mascot corner's panda is the mascot's own). Each paints into the square
// centred in a box of any size; a name without a picture paints nothing and
// answers false, so the caller shows the emoji instead.

#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace quillon {

// A game's tile picture by hub key.
bool paintGamePicture(QPainter& painter, const QRectF& box, const QString& hubKey);
// A zone's icon by its index (0..5).
bool paintZoneIcon(QPainter& painter, const QRectF& box, int zone);
// "pirate_ship", "treasure_chest", "star_burst".
bool paintHubDecoration(QPainter& painter, const QRectF& box, const QString& name);

// The pictures above, rendered once per name, size and pixel ratio and kept:
// kind "game", "zone" or "decoration". A null pixmap when there is none.
QPixmap hubPicture(const QString& kind, const QString& name, int side, qreal devicePixelRatio);

}  // namespace quillon
