/*
 * Hands out text styles built afresh on each call from two colours held by value. Each accessor
 * passes a fixed size and weight to make(), so a style never reflects a later palette change; a
 * new palette needs a new object.
 */
#pragma once
// The eleven text styles of one palette; headings in "Inter Tight", the rest
// in "Inter", coloured with the palette's primary or secondary text colour.

#include "app/loomwork/theme/text_style.h"

namespace quillon {

class ThemeTypography {
public:
    ThemeTypography(QColor primaryText, QColor secondaryText)
        : primaryText_(primaryText), secondaryText_(secondaryText) {}

    // Sizes are pixels, since TextStyle::toFont() sets a pixel size.
    TextStyle headlineLarge() const { return make(kHeadingFamily, 32, 600, primaryText_); }
    TextStyle headlineMedium() const { return make(kHeadingFamily, 28, 600, primaryText_); }
    TextStyle headlineSmall() const { return make(kHeadingFamily, 24, 600, primaryText_); }
    TextStyle titleLarge() const { return make(kHeadingFamily, 20, 600, primaryText_); }
    TextStyle titleMedium() const { return make(kHeadingFamily, 18, 600, primaryText_); }
    TextStyle titleSmall() const { return make(kHeadingFamily, 16, 600, primaryText_); }
    // Same font as bodyMedium; only the colour differs.
    TextStyle labelMedium() const { return make(kBodyFamily, 14, 400, secondaryText_); }
    TextStyle labelSmall() const { return make(kBodyFamily, 12, 400, secondaryText_); }
    TextStyle bodyLarge() const { return make(kBodyFamily, 16, 400, primaryText_); }
    TextStyle bodyMedium() const { return make(kBodyFamily, 14, 400, primaryText_); }
    TextStyle bodySmall() const { return make(kBodyFamily, 12, 400, primaryText_); }

    // Must match the name that LoomworkTheme::installFontSubstitutions() registers, or the
    // substitutes are not found.
    static constexpr const char* kHeadingFamily = "Inter Tight";
    static constexpr const char* kBodyFamily = "Inter";

private:
    static TextStyle make(const char* family, double size, int weight, QColor color);
    QColor primaryText_;
    QColor secondaryText_;
};

}  // namespace quillon
