#pragma once
// The maze chase's maze data: the eight fixed grids (four size tiers, two
// grid families), the theme record that carries a grid with its name and
// colours, the cells that follow from a grid (player start, ghost exit and
// respawn, tunnel row, house), the board skin of each round, the string keys
// by which layouts, tiers, difficulties and modes travel in configurations
// and room rounds, and the tier and difficulty of a pupil's school level.

#include "app/custom_code/games/arcade/arcade_grid.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace quillon {

enum class MazeLayout { classic, city, forest, space };
enum class MazeTier { starter, growing, explorer, master };
enum class PacDiff { easy, medium, hard };
enum class PacMode { character, pinyin, word };
enum class PacBoardSkin { miniMaze, cloud, island, book, lantern };

// Cell codes of a grid.
namespace MazeCode {
inline constexpr int floor = 0;
inline constexpr int wall = 1;
inline constexpr int pellet = 2;
inline constexpr int powerPellet = 3;
inline constexpr int house = 4;
}  // namespace MazeCode

// A layout's grid with its Chinese name and its colours (walls and frame of the plain skin).
struct MazeTheme {
    QString name;    // Chinese
    QString nameEn;  // English
    QColor wallColor;
    QColor accentColor;
    std::vector<std::vector<int>> grid;

    int rows() const { return int(grid.size()); }
    int cols() const { return grid.empty() ? 0 : int(grid.front().size()); }
    // The code of a cell; a wall outside the grid.
    int code(Cell cell) const;
    int pacStartCol() const { return cols() / 2; }
    int pacStartRow() const;
    Cell pacStart() const { return {pacStartRow(), pacStartCol()}; }
    int tunnelRow() const;
    // Every cell of the code, in row-major order.
    QList<Cell> cellsWithCode(int code) const;
    Cell ghostExit() const;
    Cell ghostRespawn() const;
};

MazeTheme buildTheme(MazeLayout layout, MazeTier tier);

// The skin of a 1-based round number: miniMaze, cloud, island, book, lantern, then again.
PacBoardSkin boardSkinOfRound(int roundNumber);

QString keyOf(MazeLayout layout);
QString keyOf(MazeTier tier);
QString keyOf(PacDiff difficulty);
QString keyOf(PacMode mode);
QString keyOf(PacBoardSkin skin);
// The exact keys; any other text gives classic, easy or character.
MazeLayout layoutOfKey(const QString& key);
PacDiff difficultyOfKey(const QString& key);
PacMode modeOfKey(const QString& key);
// None for any other text.
std::optional<MazeTier> tierOfKey(const QString& key);

// The level number of the active level: the first digit 1 to 6 of the
// selected level (trimmed) or, when that is empty, of the student level's name.
std::optional<int> activeLevelNumber(const QString& selectedLevel, const QString& studentLevelName);
MazeTier tierOfLevel(std::optional<int> level);
PacDiff difficultyOfLevel(std::optional<int> level);

// Seconds of a round, a player step and a ghost step at a difficulty.
double roundSeconds(PacDiff difficulty);
double playerStepSeconds(PacDiff difficulty);
double ghostStepSeconds(PacDiff difficulty);
// Ghosts of a round at a tier and difficulty.
int ghostCountOf(MazeTier tier, PacDiff difficulty);

}  // namespace quillon
