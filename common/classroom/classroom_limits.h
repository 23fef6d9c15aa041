#pragma once
// The limits on what a room or a live quiz carries that the program and the
// relay must agree on: the program cuts or refuses what it sends by these
// numbers, and the relay refuses anything beyond them. Lengths of names and
// texts count Unicode code points; byte sizes count UTF-8 bytes.

#include <cstddef>

namespace quillon::classroom {

// A pupil's nickname in a room and in a quiz, and the lead's name.
inline constexpr std::size_t kMaxNicknameCodePoints = 32;

// Pupils seated in one room (the relay's default; an operator may lower or raise it).
inline constexpr int kDefaultMaxSeats = 40;
// Pupils in one live quiz.
inline constexpr int kMaxQuizPlayers = 60;

// An avatar's JSON text, sent to every member with every state push.
inline constexpr std::size_t kMaxAvatarBytes = 4096;
// A mascot pack id, a game type, a game event's name.
inline constexpr std::size_t kMaxLabelBytes = 64;

// A live quiz and its questions.
inline constexpr std::size_t kMaxQuizTitleCodePoints = 100;
inline constexpr std::size_t kMaxQuizQuestions = 50;
inline constexpr std::size_t kMaxQuizOptions = 4;
inline constexpr std::size_t kMaxQuizCharacterCodePoints = 16;    // a question's "zi"
inline constexpr std::size_t kMaxQuizPinyinCodePoints = 64;       // a question's "pinyin"
inline constexpr std::size_t kMaxQuizTranslationCodePoints = 200; // a question's "translation"
inline constexpr std::size_t kMaxQuizOptionCodePoints = 64;       // each of its options

}  // namespace quillon::classroom
