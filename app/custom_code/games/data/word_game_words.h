#pragma once
// What the two-character word games (bubble pop, the character finder) share:
// the lesson's words of exactly two characters, each once, topped up with a
// game's built-in words when the lesson has too few (a built-in word the
// lesson already has is not taken twice, so every word on a board can be
// found); and a word as a round carries it, {"ci", "chars", "pinyin"}, read
// back with the missing values of the games' Parts.
//
// A round comes from another device: a text of another kind, or one longer
// than kMostRoundTextUnits, reads as missing (empty).

#include "app/custom_code/games/data/game_data_provider.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

// The longest text a word game reads from a round (a word, a syllable list, a character).
inline constexpr qsizetype kMostRoundTextUnits = 48;

// The lesson's words of exactly two characters, in order, each once.
QList<CiData> twoCharacterWords(const QList<CiData>& lesson);
// Those words, followed by the built-in words they lack while fewer than padBelow.
QList<CiData> twoCharacterWordsPadded(const QList<CiData>& lesson, const QList<CiData>& builtIn, int padBelow);
// A word with its characters (the word's own when none are given) and its pinyin.
CiData ciDataOf(const QString& word, const QString& pinyin);

// {"ci": word, "chars": [...], "pinyin": pinyin}.
nlohmann::ordered_json ciDataToMap(const CiData& word);
// The map's word: a missing "ci" or "pinyin" an empty text, missing "chars" an empty list
// (an item that is no text, or too long, is left out).
CiData ciDataFromMap(const nlohmann::ordered_json& map);

// The word of another player's find, a progress note of the given action
// with {"ci": word}: none for another action, or for a "ci" of another kind
// (the note is then ignored); an empty text when it has none.
std::optional<QString> foundWordOf(const QString& action, const nlohmann::ordered_json& payload, const char* expected);

// The text under key: empty when absent, of another kind or longer than kMostRoundTextUnits.
QString roundText(const nlohmann::ordered_json& object, const char* key);

}  // namespace quillon
