#pragma once
// The colouring of the range checker's text field. After a range check the
// checker gives it a map from character to highlight kind; every occurrence
// of a mapped character in the text is drawn in that kind's colour, bold, on
// a faint background of the same colour (missing: alpha 56 of 255;
// beyond the level: alpha 77), and every other character in the base
// colour. The map is keyed by character, not position, so the colouring
// follows the characters while the text is edited; an empty map leaves the
// text in the field's own style.
//
// The text is walked by code point: a character outside the Basic
// Multilingual Plane is one character, matched by its own key and coloured
// whole, never half.
// Runs of equal format are applied at once, and only the edited paragraph
// is coloured again as the user types.

#include <QColor>
#include <QHash>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <optional>

namespace quillon {

class RangeHighlightTextController : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class HighlightType { missing, outOfRange };
    // Its text form, as the system names it ("_HighlightType.missing").
    static QString typeName(HighlightType type);

    static constexpr int kMissingAlpha = 56;
    static constexpr int kOutOfRangeAlpha = 77;

    explicit RangeHighlightTextController(QTextDocument* document, QHash<QString, HighlightType> highlights = {});

    // Replaces the map and the three colours and colours the text again at
    // once. Keys that are not one character (one code point) can never match and are dropped.
    void setHighlights(QHash<QString, HighlightType> highlights, std::optional<QColor> missingColor,
                       std::optional<QColor> outOfRangeColor, std::optional<QColor> baseColor);

    const QHash<QString, HighlightType>& highlights() const { return highlights_; }
    std::optional<QColor> missingColor() const { return missingColor_; }
    std::optional<QColor> outOfRangeColor() const { return outOfRangeColor_; }
    std::optional<QColor> baseColor() const { return baseColor_; }

    // The format a character of this kind takes (none: not in the map).
    QTextCharFormat formatFor(std::optional<HighlightType> type) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    QHash<QString, HighlightType> highlights_;
    QHash<char32_t, HighlightType> byCodePoint_;
    std::optional<QColor> missingColor_, outOfRangeColor_, baseColor_;
    QTextCharFormat base_, missing_, outOfRange_;
};

}  // namespace quillon
