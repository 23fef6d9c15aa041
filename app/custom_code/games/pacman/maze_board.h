#pragma once
// The board outline of each skin and the cells a round is played on.
//
// One outline function serves the painter (which draws and clips to it) and
// the round's cells (a cell takes part when its corners lie inside it). A
// round's cells are worked out once, before the round is laid out, on one
// fixed logical board, so every device plays the same cells whatever its
// window; the outline is made of fractions of the board, so the painter's
// outline at any size frames the same cells. The ghost house and its exit
// always take part; when the grid's start cell does not, or cannot reach
// the ghost exit, the round starts (and the player comes back after a lost
// life) on the nearest cell joined to the exit. Labels go only on pellet
// cells the start can reach.

#include "app/custom_code/games/pacman/maze_layouts.h"

#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QSizeF>

namespace quillon {

// The logical board every device works the round's cells out on.
inline constexpr double kLogicalBoardWidth = 1000;
inline constexpr double kLogicalBoardHeight = 760;

// The board rectangle of a board area: margins of 2.5 % of each side, at least 8.
QRectF mazeBoardRect(QSizeF size);
// The board rectangle shrunk by 1.8 % of its shorter side: the cells' area.
QRectF mazeInnerRect(const QRectF& boardRect);
// The closed outline of a skin for a board rectangle.
QPainterPath makeBoardPath(PacBoardSkin skin, const QRectF& rect);
// The cells whose four corners (each 1 pixel inside the cell) lie inside the outline.
QSet<Cell> computeVisibleCells(const QRectF& rect, int cols, int rows, PacBoardSkin skin);

struct RoundCells {
    QSet<Cell> visible;     // inside the outline (walls too), the house and its exit always
    QSet<Cell> walkable;    // the visible cells that are not walls
    Cell start;             // the player's start and comeback cell
    QSet<Cell> reachable;   // the walkable cells joined to the start
    bool contains(Cell cell) const { return walkable.contains(cell); }
};

// The cells of a round on its skin (on the logical board).
RoundCells roundCellsFor(const MazeTheme& theme, PacBoardSkin skin);

}  // namespace quillon
