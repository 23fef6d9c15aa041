// Geometry and grids: distance tests in list order, wraps and neighbours,
// first steps of shortest paths, connected cells and outlines.

#include "app/custom_code/games/arcade/arcade_geometry.h"
#include "app/custom_code/games/arcade/arcade_grid.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

// A grid drawn as text: '#' is a wall.
ArcadeGrid gridOf(const QStringList& rows, GridWrap wrap = GridWrap::none, int wrapRow = -1) {
    return ArcadeGrid(int(rows.size()), int(rows.value(0).size()),
                      [rows](Cell c) { return rows.at(c.row).at(c.col) != QLatin1Char('#'); }, wrap, wrapRow);
}

TEST(ArcadeGeometryTest, FirstAndNearestMatchInListOrder) {
    struct Orb {
        QPointF at;
        double radius;
        bool gone;
    };
    const std::vector<Orb> orbs = {{{0.5, 0.5}, 0.1, true}, {{0.55, 0.5}, 0.08, false}, {{0.5, 0.52}, 0.08, false}};
    const auto live = [](const Orb& o) { return !o.gone; };
    const auto at = [](const Orb& o) { return o.at; };
    const auto radius = [](const Orb& o) { return o.radius; };
    EXPECT_EQ(firstWithin(orbs, {0.5, 0.5}, live, at, radius), 1u);  // the gone one is skipped; list order wins
    EXPECT_EQ(firstWithin(orbs, {0.9, 0.9}, live, at, radius), std::nullopt);
    EXPECT_EQ(nearestTo(orbs, {0.5, 0.5}, live, at), 2u);
    EXPECT_EQ(nearestTo(orbs, {0.5, 0.5}, live, at, 0.01), std::nullopt);
    EXPECT_TRUE(isWithin({0, 0}, {3, 4}, 5));  // touching counts
    EXPECT_FALSE(isWithin({0, 0}, {3, 4}, 4.999));
}

TEST(ArcadeGridTest, NeighboursWrapOnEveryEdgeOrOnOneRow) {
    const ArcadeGrid torus(3, 4, {}, GridWrap::everyEdge);
    const auto n = torus.neighbours({0, 0});
    EXPECT_EQ(n[0], (Cell{2, 0}));  // up from the top enters the bottom
    EXPECT_EQ(n[1], (Cell{1, 0}));
    EXPECT_EQ(n[2], (Cell{0, 3}));  // left from the left edge enters the right
    EXPECT_EQ(n[3], (Cell{0, 1}));
    EXPECT_EQ(torus.neighbour({2, 3}, Direction::right), (Cell{2, 0}));

    const ArcadeGrid tunnel(3, 4, {}, GridWrap::oneRow, 1);
    EXPECT_EQ(tunnel.neighbour({1, 0}, Direction::left), (Cell{1, 3}));
    EXPECT_EQ(tunnel.neighbour({1, 3}, Direction::right), (Cell{1, 0}));
    EXPECT_EQ(tunnel.neighbour({0, 0}, Direction::left), std::nullopt);
    EXPECT_EQ(tunnel.neighbour({0, 0}, Direction::up), std::nullopt);  // the tunnel is sideways only

    const ArcadeGrid closed(3, 4);
    EXPECT_EQ(closed.neighbour({1, 0}, Direction::left), std::nullopt);
    EXPECT_FALSE(closed.isWalkable({-1, 0}));
}

TEST(ArcadeGridTest, FirstStepOfAShortestPath) {
    const ArcadeGrid open = gridOf({"...", "...", "..."});
    EXPECT_EQ(open.firstStepToward({1, 1}, {0, 0}), (Cell{0, 1}));  // equal paths: up is tried first
    EXPECT_EQ(open.firstStepToward({1, 1}, {1, 1}), std::nullopt);
    EXPECT_EQ(open.firstStepToward({1, 1}, {5, 5}), std::nullopt);

    const ArcadeGrid maze = gridOf({"....", ".##.", "..#.", "#..."});
    EXPECT_EQ(maze.firstStepToward({2, 1}, {1, 3}), (Cell{3, 1}));  // round the walls the short way
    EXPECT_EQ(maze.firstStepToward({0, 0}, {1, 1}), std::nullopt);  // a wall target: no step

    const ArcadeGrid cut = gridOf({".#.", ".#.", ".#."});
    EXPECT_EQ(cut.firstStepToward({0, 0}, {0, 2}), std::nullopt);
    const ArcadeGrid tunnel = gridOf({"###", ".#.", "###"}, GridWrap::oneRow, 1);
    EXPECT_EQ(tunnel.firstStepToward({1, 0}, {1, 2}), (Cell{1, 2}));  // through the tunnel
}

TEST(ArcadeGridTest, CellsConnectedToAStart) {
    const ArcadeGrid grid = gridOf({"..#.", "#.#.", "..#."});
    const std::vector<Cell> reached = grid.connectedTo({0, 0});
    EXPECT_EQ(reached, (std::vector<Cell>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}));
    EXPECT_TRUE(grid.connectedTo({0, 2}).empty());  // a wall
    EXPECT_EQ(gridOf({"..#."}, GridWrap::everyEdge).connectedTo({0, 0}).size(), 3u);
}

TEST(ArcadeGeometryTest, PointInOutlineFillsByWinding) {
    QPainterPath twice;
    twice.setFillRule(Qt::OddEvenFill);
    twice.addRect(0, 0, 10, 10);
    twice.addRect(5, 5, 10, 10);
    EXPECT_FALSE(twice.contains(QPointF(7, 7)));
    EXPECT_TRUE(isInsideOutline(twice, {7, 7}));  // the overlap is inside by winding
    EXPECT_TRUE(isInsideOutline(twice, {2, 2}));
    EXPECT_FALSE(isInsideOutline(twice, {12, 2}));
    EXPECT_FALSE(isInsideOutline(QPainterPath(), {0, 0}));
}

}  // namespace
}  // namespace quillon
