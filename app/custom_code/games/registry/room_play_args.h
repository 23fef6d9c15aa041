#pragma once
// The arguments a room-game descriptor computes for its play control, as
// one plain record: which arguments the control takes and their values.
// An argument the control does not take is left unset (none), so the record
// says exactly what the game's control is given. When a game's own control
// lands, its descriptor builds it from this record in place of the stand-in.

#include "app/custom_code/games/bird_nest/game_mode.h"
#include "app/custom_code/games/registry/game_runtime.h"
#include "app/custom_code/games/whack_bunny/whack_mode.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quillon {

class RoomGameHost;

struct RoomPlayArgs {
    QString gameId;
    int totalRounds = 1;
    bool sized = true;          // the control is given the space available to it
    bool layoutBuilder = true;  // false: the control is returned directly
    std::optional<bool> lead;
    std::optional<bool> player;
    bool takesNickname = false;
    std::optional<QString> nickname;  // none: no local player
    bool takesSession = false;
    ClassroomSessionService* session = nullptr;  // only with a room code
    bool takesRoundController = true;
    RoundController* roundController = nullptr;
    std::optional<bool> noReward;
    std::optional<bool> embedded;
    std::optional<bool> pageCountdown;
    std::optional<bool> dailyTask;
    // The game's text settings in the control's order ("mode", "difficulty", ...): none when missing.
    std::vector<std::pair<QString, std::optional<QString>>> texts;
    std::optional<int> gradeLevel;
    std::optional<QString> boardLevel;
    std::optional<GameMode> birdMode;
    std::optional<WhackMode> whackMode;
    std::optional<WhackDifficulty> whackDifficulty;
    std::optional<QString> roomCode;
    // Not an argument of the game's control: the page the stand-in asks for a restart or to leave.
    RoomGameHost* host = nullptr;

    // The text setting of that name; none when absent or missing.
    std::optional<QString> text(const QString& key) const;
    // One line naming every argument given and its value, in a fixed order (for logs and tests).
    QString describe() const;
};

// The common part: id, rounds, lead and player flags, nickname, round
// controller and host from the runtime; nothing else set.
RoomPlayArgs commonPlayArgs(const QString& gameId, int totalRounds, const GameRuntime& runtime);
// The session when the runtime's room code is not empty, else none.
ClassroomSessionService* sessionWithRoomCode(const GameRuntime& runtime);
// The configuration a game reads: the runtime's when it is a non-empty
// object, else the fallback (an empty object when none).
nlohmann::ordered_json configOrFallback(const GameRuntime& runtime, const std::optional<nlohmann::ordered_json>& fallback);
// The value under key as a text; none when missing or of another kind.
std::optional<QString> configText(const nlohmann::ordered_json& config, const char* key);
// The whole number under key, the fallback when missing or of another kind.
int configInt(const nlohmann::ordered_json& config, const char* key, int fallback);
WhackMode whackModeOf(const std::optional<QString>& mode);
WhackDifficulty whackDifficultyOf(const std::optional<QString>& difficulty);

}  // namespace quillon
