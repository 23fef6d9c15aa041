/*
 * Answers movement questions on a grid of cells, with both searches built on one step function
 * that applies the wrap. A step only has to land inside the grid, and the searches then ask
 * isWalkable before they enter a cell. Both are breadth first and mark a cell when it is queued,
 * so no cell is queued twice. Cells are numbered row by row for the lookup tables.
 */
#include "app/custom_code/games/arcade/arcade_grid.h"

#include <algorithm>
#include <deque>

namespace quillon {

ArcadeGrid::ArcadeGrid(int rows, int cols, Walkable walkable, GridWrap wrap, int wrapRow)
    : rows_(std::max(0, rows)), cols_(std::max(0, cols)), walkable_(std::move(walkable)), wrap_(wrap), wrapRow_(wrapRow) {}

bool ArcadeGrid::contains(Cell cell) const { return cell.row >= 0 && cell.row < rows_ && cell.col >= 0 && cell.col < cols_; }

bool ArcadeGrid::isWalkable(Cell cell) const { return contains(cell) && (!walkable_ || walkable_(cell)); }

std::optional<Cell> ArcadeGrid::neighbour(Cell cell, Direction direction) const {
    Cell next{cell.row + rowStepOf(direction), cell.col + columnStepOf(direction)};
    if (wrap_ == GridWrap::everyEdge && rows_ > 0 && cols_ > 0) {
        // The remainder of a negative number is negative in C++, hence the added size: with 20
        // rows, row -1 gives -1, then 19, and row 20 gives 0.
        next.row = (next.row % rows_ + rows_) % rows_;
        next.col = (next.col % cols_ + cols_) % cols_;
    } else if (wrap_ == GridWrap::oneRow && next.row == wrapRow_) {
        if (next.col == -1) next.col = cols_ - 1;
        else if (next.col == cols_) next.col = 0;
    }
    if (!contains(next)) return std::nullopt;
    return next;
}

std::array<std::optional<Cell>, 4> ArcadeGrid::neighbours(Cell cell) const {
    std::array<std::optional<Cell>, 4> out;
    for (size_t i = 0; i < kDirections.size(); ++i) out[i] = neighbour(cell, kDirections[i]);
    return out;
}

std::optional<Cell> ArcadeGrid::firstStepToward(Cell from, Cell to) const {
    // The start only has to be inside the grid, so a path may leave a cell that isn't walkable.
    if (from == to || !contains(from) || !isWalkable(to)) return std::nullopt;
    // Each visited cell keeps the cell it was reached from (-1: the start).
    std::vector<int> cameFrom(size_t(rows_) * size_t(cols_), -2);
    std::deque<Cell> queue{from};
    cameFrom[size_t(indexOf(from))] = -1;
    while (!queue.empty()) {
        const Cell cell = queue.front();
        queue.pop_front();
        if (cell == to) {
            Cell at = to;
            for (;;) {
                // Walks back from the target until the cell whose predecessor is the start. The
                // two differ, so there is always one. With 10 columns, index 23 is row 2, column
                // 3.
                const int previous = cameFrom[size_t(indexOf(at))];
                if (previous == indexOf(from)) return at;
                at = Cell{previous / cols_, previous % cols_};
            }
        }
        for (const std::optional<Cell>& next : neighbours(cell)) {
            if (!next || cameFrom[size_t(indexOf(*next))] != -2 || !isWalkable(*next)) continue;
            cameFrom[size_t(indexOf(*next))] = indexOf(cell);
            queue.push_back(*next);
        }
    }
    return std::nullopt;
}

std::vector<Cell> ArcadeGrid::connectedTo(Cell start) const {
    std::vector<Cell> reached;
    if (!isWalkable(start)) return reached;
    std::vector<bool> seen(size_t(rows_) * size_t(cols_), false);
    seen[size_t(indexOf(start))] = true;
    reached.push_back(start);
    // The result doubles as the queue, read by index because push_back may move its storage.
    for (size_t i = 0; i < reached.size(); ++i) {
        for (const std::optional<Cell>& next : neighbours(reached[i])) {
            if (!next || seen[size_t(indexOf(*next))] || !isWalkable(*next)) continue;
            seen[size_t(indexOf(*next))] = true;
            reached.push_back(*next);
        }
    }
    return reached;
}

}  // namespace quillon
