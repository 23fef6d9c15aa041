#pragma once
// A text style: the few attributes a screen sets on a text, each optional so
// that an unset attribute keeps the toolkit's default (or the base style's).

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace quillon {

struct TextShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    bool operator==(const TextShadow&) const = default;
};

enum class TextDecoration { none, underline, overline, lineThrough };

struct TextStyleOverride;

struct TextStyle {
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;  // 100 .. 900
    std::optional<bool> italic;     // the font style: italic or normal
    std::optional<QColor> color;
    std::optional<double> letterSpacing;
    std::optional<TextDecoration> decoration;
    std::optional<double> lineHeight;  // a multiple of the font size
    std::optional<QList<TextShadow>> shadows;

    bool operator==(const TextStyle&) const = default;

    // The style applied to a base font (sizes in logical pixels).
    QFont toFont(const QFont& base = QFont()) const;

    // See TextStyleHelper::override.
    TextStyle override(const TextStyleOverride& with) const;
};

// The optional, named arguments of TextStyleHelper::override.
struct TextStyleOverride {
    std::optional<QColor> color = std::nullopt;
    std::optional<TextDecoration> decoration = std::nullopt;
    std::optional<TextStyle> font = std::nullopt;  // a style that carries a font family
    std::optional<QString> fontFamily = std::nullopt;
    std::optional<double> fontSize = std::nullopt;
    std::optional<bool> italic = std::nullopt;
    std::optional<int> fontWeight = std::nullopt;
    std::optional<double> letterSpacing = std::nullopt;
    std::optional<double> lineHeight = std::nullopt;
    std::optional<QList<TextShadow>> shadows = std::nullopt;
};

struct TextStyleHelper {
    // Without `font`: the style with each given value put in place of its own.
    // With `font`: a copy of `font` taking colour, size, weight and slant from
    // the given values or else from the style; letter spacing, decoration,
    // line height and shadows from the given values or else from `font`.
    static TextStyle override(const TextStyle& style, const TextStyleOverride& with);
};

}  // namespace quillon
