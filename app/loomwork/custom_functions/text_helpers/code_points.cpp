/*
 * Walks UTF-16 text one code point at a time; the loops step by what codePointLength reports, so a
 * surrogate pair is not cut in two.
 */
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

namespace quillon {

// Needs i below text.size(). An unpaired surrogate counts as one unit, so a walk always advances.
qsizetype codePointLength(const QString& text, qsizetype i) {
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

QStringList codePointsOf(const QString& text) {
    QStringList characters;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = codePointLength(text, i);
        characters.append(text.mid(i, n));
        i += n;
    }
    return characters;
}

qsizetype codePointCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += codePointLength(text, i)) ++count;
    return count;
}

// With n zero or negative the loop never runs and the result is empty.
QString leftCodePoints(const QString& text, qsizetype n) {
    qsizetype i = 0;
    for (qsizetype taken = 0; i < text.size() && taken < n; ++taken) i += codePointLength(text, i);
    return text.left(i);
}

}  // namespace quillon
