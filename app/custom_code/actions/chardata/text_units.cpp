/*
 * Tests, strips and splits text one UTF-16 unit at a time, with isWhitespaceUnit() as the shared
 * definition of white space. The Chinese tests work on single units or on whole code points, and a
 * surrogate pair is joined before it is tested.
 */
#include "app/custom_code/actions/chardata/text_units.h"

namespace quillon {

bool isWhitespaceUnit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
           u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

bool isChineseUnit(QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5; }

bool isChineseCodePoint(char32_t c) { return (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0x20000 && c <= 0x3FFFF); }

bool isChineseCharacter(const QString& character) {
    if (character.size() == 1) return isChineseUnit(character.at(0));
    // The pair must be in high, low order. Empty strings, longer strings and two ordinary
    // characters fall through to false.
    if (character.size() == 2 && character.at(0).isHighSurrogate() && character.at(1).isLowSurrogate())
        return isChineseCodePoint(QChar::surrogateToUcs4(character.at(0), character.at(1)));
    return false;
}

QString removeWhitespace(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isWhitespaceUnit(c)) out.append(c);
    return out;
}

QString trimWhitespace(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespaceUnit(text.at(begin))) ++begin;
    while (end > begin && isWhitespaceUnit(text.at(end - 1))) --end;
    // For text that is all white space, begin has reached end, so this takes zero characters and
    // gives an empty string.
    return text.mid(begin, end - begin);
}

QStringList splitAtWhitespace(const QString& text) {
    QStringList parts;
    QString current;
    qsizetype i = 0;
    while (i < text.size()) {
        if (isWhitespaceUnit(text.at(i))) {
            // This closes the item before the run, even an empty one: " a  b" gives "", "a", "b".
            parts.append(current);
            current.clear();
            while (i < text.size() && isWhitespaceUnit(text.at(i))) ++i;
        } else {
            current.append(text.at(i++));
        }
    }
    // Runs unconditionally, so an empty text gives one empty item.
    parts.append(current);
    return parts;
}

QString removeBrackets(QString text) {
    for (const char16_t b : {u'(', u')', u'\uFF08', u'\uFF09'}) text.remove(QChar(b));
    return text;
}

}  // namespace quillon
