/*
 * Turns a set of optional text attributes into a QFont and merges overrides into a style. toFont()
 * leaves out colour, line height and shadows, which a QFont does not carry. Both merge paths work
 * on a copy, so the input style is unchanged.
 */
#include "app/loomwork/theme/text_style.h"

namespace quillon {

QFont TextStyle::toFont(const QFont& base) const {
    QFont f = base;
    if (fontFamily) f.setFamilies({*fontFamily});
    // Pixel sizes are whole and at least 1: 13.5 becomes 14 and 0.3 becomes 1. Zero or less keeps
    // the base size.
    if (fontSize && *fontSize > 0) f.setPixelSize(qMax(1, qRound(*fontSize)));
    if (fontWeight) f.setWeight(QFont::Weight(qBound(1, *fontWeight, 1000)));
    if (italic) f.setItalic(*italic);
    if (letterSpacing) f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    if (decoration) {
        // All three flags are written, so a decoration of none also clears lines inherited from
        // the base font.
        f.setUnderline(*decoration == TextDecoration::underline);
        f.setOverline(*decoration == TextDecoration::overline);
        f.setStrikeOut(*decoration == TextDecoration::lineThrough);
    }
    return f;
}

TextStyle TextStyle::override(const TextStyleOverride& with) const { return TextStyleHelper::override(*this, with); }

TextStyle TextStyleHelper::override(const TextStyle& style, const TextStyleOverride& with) {
    // The family comes from the given font here, and with.fontFamily is not consulted.
    if (with.font) {
        TextStyle r = *with.font;
        // An attribute unset in both the override and the style ends up unset, even if the given
        // font had one.
        r.color = with.color ? with.color : style.color;
        r.fontSize = with.fontSize ? with.fontSize : style.fontSize;
        r.fontWeight = with.fontWeight ? with.fontWeight : style.fontWeight;
        r.italic = with.italic ? with.italic : style.italic;
        if (with.letterSpacing) r.letterSpacing = with.letterSpacing;
        if (with.decoration) r.decoration = with.decoration;
        if (with.lineHeight) r.lineHeight = with.lineHeight;
        if (with.shadows) r.shadows = with.shadows;
        return r;
    }
    TextStyle r = style;
    if (with.fontFamily) r.fontFamily = with.fontFamily;
    if (with.color) r.color = with.color;
    if (with.fontSize) r.fontSize = with.fontSize;
    if (with.letterSpacing) r.letterSpacing = with.letterSpacing;
    if (with.fontWeight) r.fontWeight = with.fontWeight;
    if (with.italic) r.italic = with.italic;
    if (with.decoration) r.decoration = with.decoration;
    if (with.lineHeight) r.lineHeight = with.lineHeight;
    if (with.shadows) r.shadows = with.shadows;
    return r;
}

}  // namespace quillon
