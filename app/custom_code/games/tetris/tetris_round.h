#pragma once
// The falling-blocks room round: what the lead's device sends with each
// round and how a device reads it. Every device plays the round on a field
// of its own, from the same characters, words and seed, so every field
// starts on the same pieces and the room's scores are a fair race.
//
// Round keys: "seed" (a whole number 0 to 2^32 - 1), "time_secs" (the
// round's length), "chars" (a list of {"zi", "pinyin"}: one character each,
// its pinyin as the lesson gives it) and "words" (two-character words that
// score a bonus). A round comes from another device: a value that cannot be
// read takes its default, an entry that is not one character (or a word
// that is not two) is left out, and the lists are cut to their caps. No
// characters left: the device plays its own lesson's.

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace quillon {

namespace TetrisRoom {
inline constexpr int kDefaultSeconds = 120;
inline constexpr int kLeastSeconds = 30;
inline constexpr int kMostSeconds = 300;
inline constexpr int kMostCharacters = 60;
inline constexpr int kMostWords = 120;
inline constexpr int kMostPinyinLength = 12;
inline constexpr std::uint32_t kDefaultSeed = 1;
// The lead ends a round nobody reported this long after its time.
inline constexpr int kRoundEndGraceSeconds = 5;
}  // namespace TetrisRoom

struct TetrisRoundChar {
    QString zi;
    QString pinyin;  // may be empty
    bool operator==(const TetrisRoundChar&) const = default;
};

struct TetrisRound {
    std::uint32_t seed = TetrisRoom::kDefaultSeed;
    int seconds = TetrisRoom::kDefaultSeconds;
    QList<TetrisRoundChar> chars;
    QStringList words;
    bool operator==(const TetrisRound&) const = default;
};

nlohmann::ordered_json writeTetrisRound(const TetrisRound& round);
TetrisRound readTetrisRound(const nlohmann::ordered_json& payload);

}  // namespace quillon
