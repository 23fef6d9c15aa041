#pragma once
// The character snake's room payloads as a device reads and writes them:
// the lead's round ("snake_round" on the relay, the round data of the round
// controller), a player's position ("snake_pos"), its score ("snake_score"),
// the shared board ("snake_board_sync") and the relay's final leaderboard.
//
// Reading never throws and takes a value only in its own kind; a value of
// another kind counts as absent. A cell needs finite numbers with "col"
// 0..7 and "row" 0..9 (cut to whole numbers); any other entry is skipped. A
// food map keeps at most kMostFoods foods, one per cell (the first wins); a
// body at most kMostBodyCells cells. Every text is cut to kMostTextChars
// characters and is shown as plain text. "time_secs" is 60 when absent or
// not a finite number, else kept within 10..300. An unknown mode is word
// building, an unknown difficulty easy, an unknown direction right.

#include "app/custom_code/games/snake/snake_types.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

enum class SnakeGameMode { buildCi, pinyinMatch, wordPairing };
const char* snakeModeName(SnakeGameMode mode);
// "pinyinMatch", "wordPairing"; anything else (or none) is word building.
SnakeGameMode snakeModeOf(const std::optional<QString>& name);

namespace SnakeRoom {
inline constexpr const char* kRoundEvent = "snake_round";
inline constexpr const char* kPosEvent = "snake_pos";
inline constexpr const char* kScoreEvent = "snake_score";
inline constexpr const char* kBoardSync = "snake_board_sync";
inline constexpr int kMostFoods = 8;
inline constexpr int kMostBodyCells = 80;
inline constexpr int kMostTextChars = 32;
inline constexpr double kDefaultSeconds = 60;
inline constexpr double kFewestSeconds = 10;
inline constexpr double kMostSeconds = 300;
}  // namespace SnakeRoom

struct SnakeTargets {
    QString label, hint, pinyin;
    bool operator==(const SnakeTargets&) const = default;
};

struct SnakeRound {
    qint64 roundIndex = 0;
    SnakeGameMode mode = SnakeGameMode::buildCi;
    bool easy = true;
    SnakeTargets targets;
    SnakeFoods foods;
    double timeSecs = SnakeRoom::kDefaultSeconds;
    bool operator==(const SnakeRound&) const = default;
};

// A shared board: the targets present (absent ones keep theirs) and its foods.
struct SnakeBoard {
    std::optional<QString> label, hint, pinyin;
    SnakeFoods foods;
};

struct SnakePos {
    SnakeCells body;
    SnakeDir dir = SnakeDir::right;
};

struct SnakeLeaderRow {
    QString nickname;
    qint64 score = 0;
    bool operator==(const SnakeLeaderRow&) const = default;
};

// Not an object: an empty round with every default.
SnakeRound readSnakeRound(const nlohmann::ordered_json& payload);
nlohmann::ordered_json writeSnakeRound(const SnakeRound& round);
// None when there is no "food_map" list (the board is then ignored).
std::optional<SnakeBoard> readSnakeBoard(const nlohmann::ordered_json& payload);
nlohmann::ordered_json writeSnakeBoard(const SnakeTargets& targets, const SnakeFoods& foods);
SnakePos readSnakePos(const nlohmann::ordered_json& data);
nlohmann::ordered_json writeSnakePos(const QString& nickname, const SnakeCells& body, SnakeDir dir);
// Entries that are not objects are skipped; a missing nickname is empty, a missing score 0. Highest first.
QList<SnakeLeaderRow> readSnakeLeaderboard(const nlohmann::ordered_json& list);

SnakeFoods readFoodMap(const nlohmann::ordered_json& list);
nlohmann::ordered_json writeFoodMap(const SnakeFoods& foods);
// The cell of an entry with usable "col" and "row"; none otherwise.
std::optional<SnakeCell> readCell(const nlohmann::ordered_json& entry);
QString cutSnakeText(const QString& text);

}  // namespace quillon
