#pragma once
// Walking a text by character: a character outside the Basic Multilingual
// Plane (two UTF-16 code units) is one character, as cards, grids and
// timings count them.

#include <QString>
#include <QStringList>

namespace quillon {

// Each character of the text as a text of its own, in order.
QStringList codePointsOf(const QString& text);
qsizetype codePointCount(const QString& text);
// The code units of the character that starts at position i (1 or 2).
qsizetype codePointLength(const QString& text, qsizetype i);
// The first n characters of the text (all of it when it has no more).
QString leftCodePoints(const QString& text, qsizetype n);

}  // namespace quillon
