#pragma once
// The icon that hints at a word's meaning on a card back without a picture:
// the first of a fixed, ordered list of keyword rules that the lower-cased
// English translation holds (as a plain substring, also inside longer words;
// the number words one to ten only as whole words), else sparkles. The
// result is the name of a Material icon glyph; rules that show the same
// meaning share one glyph. Pure; cannot fail.

#include <QString>

namespace quillon {

QString iconForTranslation(const QString& translation);

}  // namespace quillon
