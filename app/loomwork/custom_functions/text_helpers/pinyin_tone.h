#pragma once

#include <QString>

namespace quillon {

// Tone-number pinyin to tone marks: "ni3hao3" -> "nǐhǎo", "lve4" -> "lüè".
// The text is lower-cased and every neutral-tone "5" dropped; a digit is then
// moved behind the vowel that carries the mark and the vowel and digit become
// the marked vowel; "v" becomes "ü". Digits that no rule consumes stay.
QString convertPinyinTone(const QString& pinyin);

}  // namespace quillon
