#pragma once
// The grids of the board games (maze, snake, falling blocks): cells, a
// walkable test, neighbours in the fixed order up, down, left, right with
// the grid's wrap, the first step of a shortest path, and the cells joined
// to a start.

#include "app/custom_code/games/arcade/input_mapping.h"

#include <QHashFunctions>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace quillon {

struct Cell {
    int row = 0;
    int col = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline size_t qHash(const Cell& cell, size_t seed = 0) { return qHashMulti(seed, cell.row, cell.col); }

// How moves leave the grid: not at all; on every edge (leaving the right
// enters the left of the same row, leaving the top enters the bottom of the
// same column); or only sideways on one row (a maze's tunnel).
enum class GridWrap { none, everyEdge, oneRow };

class ArcadeGrid {
public:
    using Walkable = std::function<bool(Cell)>;

    // No walkable test: every cell of the grid is walkable. wrapRow is the
    // tunnel row of GridWrap::oneRow.
    ArcadeGrid(int rows, int cols, Walkable walkable = {}, GridWrap wrap = GridWrap::none, int wrapRow = -1);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(Cell cell) const;
    // Inside the grid and passing the walkable test.
    bool isWalkable(Cell cell) const;

    // The cell one step away in direction, wrapped as the grid wraps; none
    // off the grid.
    std::optional<Cell> neighbour(Cell cell, Direction direction) const;
    // The four neighbours, up, down, left, right (none where off the grid).
    std::array<std::optional<Cell>, 4> neighbours(Cell cell) const;

    // The first cell of a shortest walkable path from `from` to `to`
    // (breadth first, neighbours tried in the fixed order, so ties go to the
    // path found first); none when they are the same cell or no path joins
    // them (a wall, a cell off the grid, a cut-off target).
    std::optional<Cell> firstStepToward(Cell from, Cell to) const;
    // Every walkable cell that walkable steps join to start, in the order
    // they are reached (start first); empty when start is not walkable.
    std::vector<Cell> connectedTo(Cell start) const;

private:
    int indexOf(Cell cell) const { return cell.row * cols_ + cell.col; }

    int rows_;
    int cols_;
    Walkable walkable_;
    GridWrap wrap_;
    int wrapRow_;
};

}  // namespace quillon
