#pragma once
// Text helpers of the character actions and the syllabus searches. White
// space is tested per UTF-16 code unit (the ECMAScript class \s: tab,
// line feed, vertical tab, form feed, carriage return, space, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF);
// characters are walked by code point, so that one outside the Basic
// Multilingual Plane is one character, never two halves.

#include <QChar>
#include <QString>
#include <QStringList>

namespace quillon {

bool isWhitespaceUnit(QChar c);
// A Chinese character of the searches: one code unit in U+4E00..U+9FA5.
bool isChineseUnit(QChar c);
// A Chinese character by code point: U+4E00..U+9FA5, or an ideograph of the
// supplementary ideographic planes (U+20000..U+3FFFF), two code units long.
bool isChineseCodePoint(char32_t c);
// The same test for a one-character string (an item of codePointsOf()).
bool isChineseCharacter(const QString& character);

QString removeWhitespace(const QString& text);
QString trimWhitespace(const QString& text);
// Splits at runs of white space. Like a regular-expression split, a text that
// starts or ends with white space gives an empty first or last item.
QStringList splitAtWhitespace(const QString& text);
// Removes "(", ")", "（" and "）".
QString removeBrackets(QString text);

}  // namespace quillon
