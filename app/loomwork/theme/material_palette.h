#pragma once
// Fixed accent colours of the Material palette that screens share whatever
// the theme (the theme's own colours are in loomwork_theme.h). A file takes
// the ones it uses with a using-declaration.

#include <QColor>

namespace quillon::material_palette {

inline const QColor kGreen = QColor::fromRgb(0x43A047);   // green 600
inline const QColor kTeal = QColor::fromRgb(0x00897B);    // teal 600
inline const QColor kIndigo = QColor::fromRgb(0x5C6BC0);  // indigo 400

}  // namespace quillon::material_palette
