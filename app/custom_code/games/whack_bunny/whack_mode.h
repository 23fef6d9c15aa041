#pragma once
// The whack-a-bunny game's modes and difficulties. Their index and name are
// what room payloads carry and what the room descriptor maps a room's
// configuration onto.

namespace quillon {

// character: the prompt gives the pinyin, the player taps the character;
// pinyin: the prompt gives the character, the player taps its pinyin;
// word: the prompt gives a word, the player taps its character.
enum class WhackMode { character, pinyin, word };
enum class WhackDifficulty { easy, medium, hard };

}  // namespace quillon
