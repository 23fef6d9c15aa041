#pragma once
// The builder's icons are named as in the rounded Material set
// ("face_rounded"); the Material Icons font has one glyph per base name.
// materialGlyphName maps each name the builder uses to the font's glyph.

#include <QString>

namespace quillon {

// The font's glyph name for a rounded icon name; a name not in the table
// loses its "_rounded" ending.
QString materialGlyphName(const QString& roundedName);

}  // namespace quillon
