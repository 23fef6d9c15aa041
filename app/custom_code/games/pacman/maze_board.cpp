/*
 * Shapes the maze board for each skin and works out which grid cells a round uses. roundCellsFor
 * drives the rest: it takes the board rectangle of the logical size, has computeVisibleCells test
 * the grid against the outline from makeBoardPath, then filters out walls and follows connections
 * from the ghost exit to settle the start and the reachable cells. The functions keep no state, so
 * equal arguments give equal cells.
 */
#include "app/custom_code/games/pacman/maze_board.h"

#include <algorithm>
#include <cstdlib>

namespace quillon {

QRectF mazeBoardRect(QSizeF size) {
    // On the logical 1000 by 760 board the margins are 25 and 19, leaving 950 by 722. The floor of
    // 8 takes over on sides shorter than 320.
    const double mx = std::max(8.0, size.width() * 0.025), my = std::max(8.0, size.height() * 0.025);
    return QRectF(QPointF(mx, my), QPointF(size.width() - mx, size.height() - my));
}

QRectF mazeInnerRect(const QRectF& boardRect) {
    const double inset = 0.018 * std::min(boardRect.width(), boardRect.height());
    return boardRect.adjusted(inset, inset, -inset, -inset);
}

QPainterPath makeBoardPath(PacBoardSkin skin, const QRectF& rect) {
    const double L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    const double W = rect.width(), H = rect.height(), CX = rect.center().x();
    QPainterPath p;
    switch (skin) {
    case PacBoardSkin::miniMaze: {
        // Holding the radius to half of each side keeps the corners from overlapping on a board
        // narrower or lower than 56.
        const double r = std::min({28.0, W / 2, H / 2});
        p.addRoundedRect(rect, r, r);
        break;
    }
    case PacBoardSkin::cloud:
        p.moveTo(L + 0.1 * W, T + 0.45 * H);
        p.cubicTo(L + 0.02 * W, T + 0.3 * H, L + 0.16 * W, T + 0.16 * H, L + 0.3 * W, T + 0.24 * H);
        p.cubicTo(L + 0.37 * W, T + 0.03 * H, L + 0.62 * W, T + 0.03 * H, L + 0.68 * W, T + 0.24 * H);
        p.cubicTo(L + 0.84 * W, T + 0.14 * H, R - 0.02 * W, T + 0.31 * H, R - 0.11 * W, T + 0.48 * H);
        p.cubicTo(R - 0.03 * W, T + 0.66 * H, R - 0.2 * W, B - 0.16 * H, R - 0.36 * W, B - 0.22 * H);
        p.cubicTo(R - 0.5 * W, B - 0.03 * H, L + 0.22 * W, B - 0.09 * H, L + 0.18 * W, B - 0.31 * H);
        p.cubicTo(L + 0.04 * W, B - 0.34 * H, L + 0.02 * W, T + 0.56 * H, L + 0.1 * W, T + 0.45 * H);
        break;
    case PacBoardSkin::island:
        p.moveTo(L + 0.08 * W, T + 0.52 * H);
        p.cubicTo(L + 0.07 * W, T + 0.18 * H, L + 0.35 * W, T + 0.08 * H, L + 0.56 * W, T + 0.12 * H);
        p.cubicTo(R - 0.08 * W, T + 0.18 * H, R - 0.03 * W, T + 0.62 * H, R - 0.19 * W, B - 0.18 * H);
        p.cubicTo(L + 0.58 * W, B - 0.01 * H, L + 0.18 * W, B - 0.08 * H, L + 0.08 * W, T + 0.52 * H);
        break;
    case PacBoardSkin::book:
        p.moveTo(L + 0.06 * W, T + 0.14 * H);
        p.quadTo(L + 0.28 * W, T, CX, T + 0.12 * H);
        p.quadTo(R - 0.28 * W, T, R - 0.06 * W, T + 0.14 * H);
        p.lineTo(R - 0.06 * W, B - 0.14 * H);
        p.quadTo(R - 0.28 * W, B, CX, B - 0.12 * H);
        p.quadTo(L + 0.28 * W, B, L + 0.06 * W, B - 0.14 * H);
        break;
    case PacBoardSkin::lantern: {
        // The inset is 4 % of the width on all four sides, so a board lower than 8 % of its width
        // has no box left and the path stays empty.
        const QRectF box = rect.adjusted(0.04 * W, 0.04 * W, -0.04 * W, -0.04 * W);
        if (box.isEmpty()) break;
        // The corner radii are held to half the box, so a wide board keeps a lantern's shape.
        const double rx = std::min(0.26 * W, box.width() / 2), ry = std::min(0.48 * H, box.height() / 2);
        p.addRoundedRect(box, rx, ry);
        break;
    }
    }
    p.closeSubpath();
    return p;
}

QSet<Cell> computeVisibleCells(const QRectF& rect, int cols, int rows, PacBoardSkin skin) {
    QSet<Cell> cells;
    if (cols <= 0 || rows <= 0 || rect.isEmpty()) return cells;
    const QPainterPath outline = makeBoardPath(skin, rect);
    const QRectF inner = mazeInnerRect(rect);
    const double cw = inner.width() / cols, ch = inner.height() / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Moving the corners in by 1 keeps a cell that just touches the outline from being
            // dropped through rounding. Only the corners are tested, so an outline that cuts an
            // edge between them does not exclude the cell.
            const double x0 = inner.left() + c * cw + 1, x1 = inner.left() + (c + 1) * cw - 1;
            const double y0 = inner.top() + r * ch + 1, y1 = inner.top() + (r + 1) * ch - 1;
            if (outline.contains(QPointF(x0, y0)) && outline.contains(QPointF(x1, y0)) &&
                outline.contains(QPointF(x0, y1)) && outline.contains(QPointF(x1, y1)))
                cells.insert({r, c});
        }
    }
    return cells;
}

RoundCells roundCellsFor(const MazeTheme& theme, PacBoardSkin skin) {
    RoundCells out;
    const QRectF board = mazeBoardRect(QSizeF(kLogicalBoardWidth, kLogicalBoardHeight));
    const QSet<Cell> inside = computeVisibleCells(board, theme.cols(), theme.rows(), skin);
    out.visible = inside;
    const Cell exit = theme.ghostExit();
    for (const Cell& cell : theme.cellsWithCode(MazeCode::house)) out.visible.insert(cell);
    if (theme.code(exit) != MazeCode::wall) out.visible.insert(exit);
    for (const Cell& cell : out.visible)
        if (theme.code(cell) != MazeCode::wall) out.walkable.insert(cell);

    // The callback reads out.walkable by reference, so that set must be complete before the grid
    // is searched and must not change afterwards.
    const ArcadeGrid grid(theme.rows(), theme.cols(), [&out](Cell c) { return out.walkable.contains(c); },
                          GridWrap::oneRow, theme.tunnelRow());
    const std::vector<Cell> joined = grid.connectedTo(exit);
    const QSet<Cell> joinedSet(joined.begin(), joined.end());
    out.start = theme.pacStart();
    if (!joinedSet.contains(out.start) && !joined.empty()) {
        // The nearest joined cell by row plus column steps, the first in row-major order on a tie.
        const Cell from = out.start;
        // The tie rule makes the choice independent of the order in which the grid lists its
        // cells. From (5, 5), the cells (4, 5) and (5, 4) are both one step away, and (4, 5) wins
        // by its smaller row.
        Cell best = joined.front();
        int bestDistance = -1;
        for (const Cell& c : joined) {
            const int d = std::abs(c.row - from.row) + std::abs(c.col - from.col);
            const bool earlier = c.row < best.row || (c.row == best.row && c.col < best.col);
            if (bestDistance < 0 || d < bestDistance || (d == bestDistance && earlier)) {
                best = c;
                bestDistance = d;
            }
        }
        out.start = best;
    }
    // Searched from the final start, so it has to come after the move above. With nothing joined
    // to the exit, the theme's own start is kept and searched from.
    const std::vector<Cell> reach = grid.connectedTo(out.start);
    out.reachable = QSet<Cell>(reach.begin(), reach.end());
    return out;
}

}  // namespace quillon
