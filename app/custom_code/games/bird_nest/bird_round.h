#pragma once
// The bird game's room traffic as plain data: the lead's round payload, what
// a device reads back from it, and the "correct_nest" note a player sends
// for each right drop.
//
// A round is {"characters": [{"ziData", "nestOptions", "correctNestIndex"}]}
// (the nest game) or {"mode": "pinyin_builder"} (the pinyin builder). Each
// "ziData" is the character's record with only its character and pinyin set:
// that is all a player reads, and it keeps a lesson's round well inside the
// relay's frame limit. A round holds at most 200 characters; a longer list is
// cut to 200. An entry that is not a map, or whose "ziData" is not a map,
// makes the round unreadable as a whole (the device keeps its state); an
// entry without a usable "ziData" is read from its own "zi" and "pinyin".
// Nest options that are not three distinct non-empty texts, or a right index
// outside them, are dropped: that character gets options drawn on the device.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

namespace BirdNest {
inline constexpr int kNests = 3;
inline constexpr int kMostRoundCharacters = 200;
inline constexpr const char* kCorrectNest = "correct_nest";
inline constexpr const char* kPinyinSelectionAnswered = "pinyin_selection_answered";
inline constexpr const char* kPinyinBuilderMode = "pinyin_builder";
}  // namespace BirdNest

// One character of a round with its nests, as the lead writes it.
struct BirdRoundEntry {
    ZiDataStruct zi;
    QStringList nestOptions;
    int correctNestIndex = 0;
};

struct BirdRound {
    enum class Kind {
        characters,     // a nest-game round: the lists below
        pinyinBuilder,  // "mode": "pinyin_builder"
        other,          // neither: the device starts a game of its own
        refused,        // a malformed "characters" list: nothing is applied
    };
    Kind kind = Kind::other;
    QList<ZiDataStruct> characters;
    // One per character; an empty list: options drawn on the device.
    QList<QStringList> nestOptions;
    QList<int> correctIndexes;
};

// {"characters": [...]} of at most 200 entries; every record cut to its character and pinyin.
nlohmann::ordered_json birdRoundPayload(const QList<BirdRoundEntry>& entries);
nlohmann::ordered_json pinyinBuilderRoundPayload();
BirdRound readBirdRound(const nlohmann::ordered_json& payload);
// Three distinct non-empty syllables with the right index among them.
bool validNestOptions(const QStringList& options, int correctIndex);

// The note of a right drop.
struct CorrectNestNote {
    QString zi;
    QString pinyin;
    QString fromZi;
    QString nextZi;
    QString nextPinyin;
};

nlohmann::ordered_json correctNestPayload(const CorrectNestNote& note);
// None when a key holds a value of another kind than text. "fromZi" defaults to "zi".
std::optional<CorrectNestNote> readCorrectNest(const nlohmann::ordered_json& payload);
// The pinyin builder's note of a right answer: "round" (the sender's question before it) and "nextRound" too.
nlohmann::ordered_json pinyinAnsweredPayload(const CorrectNestNote& note, int round);
// The note's "nextRound": a whole number from 0 to 15; none when missing, of another kind or outside.
std::optional<int> readNextRound(const nlohmann::ordered_json& payload);

}  // namespace quillon
