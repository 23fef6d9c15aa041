#pragma once
// The character snake's shared records: a board cell, the four headings,
// a food and the board's foods (one per cell, in the order they were put
// down), the engine's colours, and another player's snake as last reported.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace quillon {

namespace Snake {
inline constexpr int kCols = 8;
inline constexpr int kRows = 10;
}  // namespace Snake

// Column x 0..7 from the left, row y 0..9 from the top.
struct SnakeCell {
    int x = 0;
    int y = 0;
    bool operator==(const SnakeCell&) const = default;
};
// Head first.
using SnakeCells = QList<SnakeCell>;

enum class SnakeDir { up, down, left, right };
SnakeDir reverseOf(SnakeDir dir);
const char* snakeDirName(SnakeDir dir);
// "up", "down", "left"; anything else (or none) is right.
SnakeDir snakeDirOf(const std::optional<QString>& name);

struct FoodData {
    QString display;
    bool isCorrect = false;
    bool operator==(const FoodData&) const = default;
};

struct SnakeFood {
    SnakeCell cell;
    FoodData food;
    bool operator==(const SnakeFood&) const = default;
};
// At most one food per cell, in insertion order.
using SnakeFoods = QList<SnakeFood>;
// The food at the cell, none when it holds none.
const FoodData* foodAt(const SnakeFoods& foods, SnakeCell cell);

struct SnakeGhost {
    SnakeCells cells;
    SnakeDir dir = SnakeDir::right;
    bool operator==(const SnakeGhost&) const = default;
};
// Nickname -> snake, in insertion order.
using SnakeGhosts = QList<QPair<QString, SnakeGhost>>;

struct SnakeTheme {
    QColor gridLight{0xFF1E1B4B}, gridDark{0xFF181545}, gridLine{0xFF312E81};
    QColor snakeHead{0xFF4ADE80}, snakeBody{0xFF22C55E}, snakeTail{0xFF166534};
    QColor foodTile{0xFFFBBF24}, foodText{0xFF1E1B4B};
    QColor correctColor{0xFF4ADE80}, wrongColor{0xFFEF4444};
};

}  // namespace quillon
