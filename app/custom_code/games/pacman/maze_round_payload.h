#pragma once
// The maze chase's room traffic: the lead's round payload and the game
// events ("pacman_pos", "pacman_ghosts", "pacman_score"), written and read.
//
// Everything read here comes from another device. Reading never throws and
// takes each value only in its own kind (another kind counts as missing and
// takes the default): labels are plain texts of at most kMostLabelChars
// characters (a longer one is left out), at most kMostDecoys decoys are
// kept, a round's length is a finite number of seconds within 10..300 (else
// 60), fright seconds lie within 0..5. Which cells a round may label, and
// whether a cell lies inside the grid, the rules decide with their maze.

#include "app/custom_code/games/arcade/arcade_grid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

namespace MazeRoom {
inline constexpr const char* kPosition = "pacman_pos";
inline constexpr const char* kGhosts = "pacman_ghosts";
inline constexpr const char* kScore = "pacman_score";
inline constexpr qsizetype kMostLabelChars = 16;
inline constexpr int kMostDecoys = 12;
inline constexpr double kShortestRound = 10;
inline constexpr double kLongestRound = 300;
inline constexpr double kDefaultRound = 60;
inline constexpr double kMostFright = 5;
// More ghost entries than any maze has are not read.
inline constexpr int kMostGhostEntries = 16;
}  // namespace MazeRoom

struct MazePelletLabel {
    Cell cell;
    QString label;
    bool operator==(const MazePelletLabel&) const = default;
};

struct MazeRoundData {
    qint64 index = 0;
    QString target;
    QString targetPinyin;
    QStringList decoys;
    QString mode = QStringLiteral("character");
    QString difficulty = QStringLiteral("easy");
    // "layout:tier"; the layout "classic" when missing.
    QString mazeLayout = QStringLiteral("classic");
    double timeSecs = MazeRoom::kDefaultRound;
    QList<MazePelletLabel> pellets;
    QString boardSkin;  // sent for others' use; receivers take the skin from the round index
};

nlohmann::ordered_json writeMazeRound(const MazeRoundData& round);
MazeRoundData readMazeRound(const nlohmann::ordered_json& payload);

// A text no longer than the label limit (in characters); none otherwise.
std::optional<QString> mazeLabelOf(const nlohmann::ordered_json& value);

struct MazeGhostUpdate {
    std::optional<int> row;
    std::optional<int> col;
    std::optional<double> fright;
    QString mode;  // empty when missing or of another kind
};

QList<MazeGhostUpdate> readGhostUpdates(const nlohmann::ordered_json& data);

// "row" and "col" of a position event, 0 when missing.
Cell readPlayerCell(const nlohmann::ordered_json& data);

}  // namespace quillon
