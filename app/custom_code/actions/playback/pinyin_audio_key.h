#pragma once
// The asset key of a syllable recording. The recordings are named by the
// syllable in lower case with "v" for ü and a tone digit 1 to 4, or 5 for the
// neutral tone: "assets/audios/pinyin/lv4.mp3".
//
// The pinyin a caller passes may come from a room peer or a lesson file, and
// it becomes a file name: only a tone-numbered syllable is accepted, so no
// text can name another file.

#include <QString>

#include <optional>

namespace quillon {

inline constexpr char kPinyinAudioFolder[] = "assets/audios/pinyin";

// The syllable of a pinyin: lower-cased, trimmed at both ends, "u:" and "ü"
// written "v", and "5" appended unless it then ends in a digit 1 to 5. It
// must then be 1 to 6 letters a to z followed by one digit 1 to 5; anything
// else (tone marks, separators, several syllables, long texts) gives none.
// "Lu:4", "lv4" and " LV4 " all give "lv4"; "ma" gives "ma5"; "ma6", "mā"
// and "ni3 hao3" give none.
std::optional<QString> pinyinSyllable(const QString& pinyin);

// "assets/audios/pinyin/" + the syllable + ".mp3"; none when the pinyin is no syllable.
std::optional<QString> pinyinAudioKey(const QString& pinyin);

}  // namespace quillon
