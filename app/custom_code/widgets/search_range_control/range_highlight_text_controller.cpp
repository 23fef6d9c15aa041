/*
 * Colours a text document through QSyntaxHighlighter by looking up its characters in a hash.
 * setHighlights turns the string keys into code points, builds the three formats once and asks for
 * a full pass. Qt then calls highlightBlock paragraph by paragraph, which only looks up points and
 * sets runs. As the formats are cached, a new colour takes effect only through setHighlights.
 */
#include "app/custom_code/widgets/search_range_control/range_highlight_text_controller.h"

#include <QTextDocument>

namespace quillon {

QString RangeHighlightTextController::typeName(HighlightType type) {
    return type == HighlightType::missing ? QStringLiteral("_HighlightType.missing")
                                          : QStringLiteral("_HighlightType.outOfRange");
}

RangeHighlightTextController::RangeHighlightTextController(QTextDocument* document,
                                                           QHash<QString, HighlightType> highlights)
    : QSyntaxHighlighter(document) {
    // No colours are known yet, so a mapped character is marked by its bold weight alone until a
    // later call brings them.
    setHighlights(std::move(highlights), std::nullopt, std::nullopt, std::nullopt);
}

void RangeHighlightTextController::setHighlights(QHash<QString, HighlightType> highlights,
                                                 std::optional<QColor> missingColor,
                                                 std::optional<QColor> outOfRangeColor,
                                                 std::optional<QColor> baseColor) {
    highlights_.clear();
    byCodePoint_.clear();
    // QString counts UTF-16 units, so a character beyond the BMP has size 2: D840 DC00 becomes the
    // single point 0x20000. An empty key, a lone surrogate or a two-character word reaches the
    // continue.
    for (auto it = highlights.cbegin(); it != highlights.cend(); ++it) {
        const QString& key = it.key();
        char32_t point = 0;
        if (key.size() == 1 && !key.at(0).isSurrogate())
            point = key.at(0).unicode();
        else if (key.size() == 2 && key.at(0).isHighSurrogate() && key.at(1).isLowSurrogate())
            point = QChar::surrogateToUcs4(key.at(0), key.at(1));
        else
            continue;
        highlights_.insert(key, it.value());
        byCodePoint_.insert(point, it.value());
    }
    missingColor_ = missingColor;
    outOfRangeColor_ = outOfRangeColor;
    baseColor_ = baseColor;
    // The formats are built from the colours just stored and read by the pass that rehighlight
    // starts, so this order must stay.
    base_ = formatFor(std::nullopt);
    missing_ = formatFor(HighlightType::missing);
    outOfRange_ = formatFor(HighlightType::outOfRange);
    if (document()) rehighlight();
}

QTextCharFormat RangeHighlightTextController::formatFor(std::optional<HighlightType> type) const {
    QTextCharFormat f;
    if (baseColor_) f.setForeground(*baseColor_);
    if (!type) return f;
    // A kind without a colour keeps the base foreground and gets no background.
    const std::optional<QColor>& colour = *type == HighlightType::missing ? missingColor_ : outOfRangeColor_;
    const int alpha = *type == HighlightType::missing ? kMissingAlpha : kOutOfRangeAlpha;
    if (colour) {
        f.setForeground(*colour);
        QColor back = *colour;
        back.setAlpha(alpha);
        f.setBackground(back);
    }
    f.setFontWeight(700);
    return f;
}

void RangeHighlightTextController::highlightBlock(const QString& text) {
    // Qt drops a paragraph's earlier highlighting before this call, so returning without setting a
    // format also removes old colouring.
    if (text.isEmpty() || byCodePoint_.isEmpty()) return;
    enum Kind { kBase, kMissing, kOut };
    const auto formatOf = [this](Kind k) -> const QTextCharFormat& {
        return k == kMissing ? missing_ : k == kOut ? outOfRange_ : base_;
    };
    const qsizetype n = text.size();
    const QChar* units = text.constData();
    qsizetype runStart = 0;
    Kind run = kBase;
    qsizetype i = 0;
    while (i < n) {
        qsizetype width = 1;
        char32_t point = units[i].unicode();
        if (units[i].isHighSurrogate() && i + 1 < n && units[i + 1].isLowSurrogate()) {
            width = 2;  // one character beyond the BMP: both halves take its format
            point = QChar::surrogateToUcs4(units[i], units[i + 1]);
        }
        Kind kind = kBase;
        if (const auto it = byCodePoint_.constFind(point); it != byCodePoint_.constEnd())
            kind = *it == HighlightType::missing ? kMissing : kOut;
        // In "ab你" with only 你 mapped, the kind changes at i = 2: units 0 and 1 get the base
        // format, and the call after the loop colours the rest. A mapped first character gives i
        // == runStart, so no empty run is set.
        if (kind != run) {
            if (i > runStart) setFormat(int(runStart), int(i - runStart), formatOf(run));
            runStart = i;
            run = kind;
        }
        i += width;
    }
    if (n > runStart) setFormat(int(runStart), int(n - runStart), formatOf(run));
}

}  // namespace quillon

#include "moc_range_highlight_text_controller.cpp"
