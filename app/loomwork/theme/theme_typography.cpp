/*
 * Builds one style from four values; attributes it does not set stay unset.
 */
#include "app/loomwork/theme/theme_typography.h"

namespace quillon {

TextStyle ThemeTypography::make(const char* family, double size, int weight, QColor color) {
    TextStyle s;
    s.fontFamily = QString::fromLatin1(family);
    s.fontSize = size;
    s.fontWeight = weight;
    s.color = color;
    return s;
}

}  // namespace quillon
