#pragma once
// The asset key of a syllable recording. The recordings are named by the
// syllable in lower case with "v" for ü and a tone digit 1 to 4, or 5 for the
// neutral tone: "assets/audios/pinyin/lv4.mp3".

#include <QString>

namespace quillon {

inline constexpr char kPinyinAudioFolder[] = "assets/audios/pinyin";

// Lower-cases the pinyin, trims white space at both ends, writes every "u:"
// as "v" and appends "5" unless the text then ends in a digit 1 to 5. Tone
// marks are not converted: the pinyin must carry tone numbers. "Lu:4",
// "lv4" and " LV4 " all give "assets/audios/pinyin/lv4.mp3"; "ma" gives
// ma5.mp3, "ma6" gives ma65.mp3 (which does not exist).
QString pinyinAudioKey(const QString& pinyin);

}  // namespace quillon
