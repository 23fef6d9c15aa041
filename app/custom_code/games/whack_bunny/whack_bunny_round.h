#pragma once
// The whack-a-bunny room payloads as a device reads and writes them.
//
// A round ("bunny_round") is the lead's nine holes and prompt. It is read
// whole or not at all: it needs a "holes" list of nine maps whose "idx"
// values are 0 to 8, each once, and a whole-number "round_index" of at
// least 0; anything else gives none and the pupil keeps what it shows.
// Missing texts count as empty, missing flags as false; every label and
// prompt text is cut to kMostLabelChars characters. "reveal_at_ms" is a
// wall-clock time; one in the past, absent, or more than kMostRevealAheadMs
// ahead counts as now.
//
// A tap ("bunny_tap") names the tapper, whether it was right, the round and
// the hole. A frame's leaderboard is taken only when every entry has a text
// nickname and a numeric score; entries named "Teacher" are left out.
// Reading never throws and takes a value only in its own kind.

#include "app/custom_code/games/whack_bunny/whack_mode.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace quillon {

namespace WhackRoom {
inline constexpr const char* kRoundEvent = "bunny_round";
inline constexpr const char* kTapEvent = "bunny_tap";
inline constexpr int kMostLabelChars = 16;
inline constexpr qint64 kMostRevealAheadMs = 2000;
}  // namespace WhackRoom

struct WhackRoundHole {
    bool isActive = false;
    bool isCorrect = false;
    QString top;
    QString sub;
    bool operator==(const WhackRoundHole&) const = default;
};

struct WhackRound {
    std::array<WhackRoundHole, 9> holes;
    QString promptMain;
    QString promptSub;
    qint64 roundIndex = 0;
    qint64 revealAtMs = 0;  // 0: absent
    bool operator==(const WhackRound&) const = default;
};

struct WhackTap {
    QString nickname;
    bool isCorrect = false;
    std::optional<qint64> roundIndex;
    std::optional<int> holeIndex;  // 0 to 8 only
};

struct WhackLeaderEntry {
    QString nickname;
    qint64 score = 0;
    bool operator==(const WhackLeaderEntry&) const = default;
};

std::optional<WhackRound> readWhackRound(const nlohmann::ordered_json& payload);
nlohmann::ordered_json writeWhackRound(const WhackRound& round);

// None when the data is not an object.
std::optional<WhackTap> readWhackTap(const nlohmann::ordered_json& data);
nlohmann::ordered_json writeWhackTap(const WhackTap& tap);

// The frame's "leaderboard" when it is a non-empty list of well-formed entries; none otherwise.
std::optional<QList<WhackLeaderEntry>> readFrameLeaderboard(const nlohmann::ordered_json& frame);

// A text cut to at most `most` characters (code points, so a character
// outside the Basic Multilingual Plane is never split).
QString cutToChars(const QString& text, int most);

// The room configuration's names of a mode and a difficulty.
const char* whackModeName(WhackMode mode);
const char* whackDifficultyName(WhackDifficulty difficulty);

}  // namespace quillon
