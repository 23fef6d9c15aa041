#pragma once
// The maze chase's drawings: the whole board (backdrop and outline of the
// round's skin, walls, labelled and power pellets, the ghost house, ghosts,
// the other players of a room and the local player), and the three small
// pictures around it: the joystick, a layout's miniature and the setup
// screen's player icon. Each is a function of the state and the size; the
// board is drawn on every frame, so it keeps its blurs and labels in caches.
//
// The player and the ghosts are drawn from eleven sprites when all of them
// can be read, else (one log line) with vector shapes for the control's life.

#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "app/custom_code/games/pacman/maze_chase_rules.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <optional>

class QPainter;

namespace quillon {

class MazeSprites {
public:
    // The eleven pictures, in the order they are read.
    static QStringList names();
    // Reads them all; one missing or broken picture leaves the set unusable (logged once).
    explicit MazeSprites(SpriteCache::Resolve resolve = {});
    bool usable() const { return usable_; }
    // The player's picture for its heading and mouth (closed below 0.08 rad).
    static QString playerFor(Direction dir, double mouthAngle);
    static QString ghostFor(const MazeGhost& ghost);
    void draw(QPainter& p, const QString& name, QPointF centre, double side);

private:
    SpriteCache cache_;
    bool usable_ = false;
};

struct MazePaintCaches {
    GlowCache glows;
    TextLayoutCache labels;
    // What does not change during a round (sky, backdrop, walls, house, door, frame), drawn once
    // per size, skin, maze and pixel ratio.
    QImage board;
    QString boardKey;
    int boardDraws = 0;
    // Each labelled pellet's look (glow, ring, disc and label) by label, kind, size and pixel ratio.
    QHash<QString, QImage> pellets;
};

// The colours of a skin: backdrop gradient, frame, wall fill and highlight.
struct MazeSkinLook {
    QColor backdropFrom, backdropTo, frame, wallFill, wallHighlight;
};
MazeSkinLook skinLook(PacBoardSkin skin, const MazeTheme& theme);

// The board as the rules hold it now, on a canvas of size (the board area).
void paintMazeBoard(QPainter& p, QSizeF size, const MazeChaseRules& rules, MazeSprites* sprites, MazePaintCaches& caches);

// The joystick pad (a square of side), its lit direction drawn brighter.
void paintMazeJoystick(QPainter& p, double side, std::optional<Direction> activeDir);
// A layout's miniature at the given tier.
void paintMazePreview(QPainter& p, QSizeF size, const MazeTheme& theme);
// The setup screen's player icon.
void paintSetupPac(QPainter& p, double side);

}  // namespace quillon
