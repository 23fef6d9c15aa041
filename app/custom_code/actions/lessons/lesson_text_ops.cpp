/*
 * Takes word entries, lesson names and pinyin strings apart, keeping nothing of the texts between
 * calls. An entry is read in two ways: stripParens gives the full word under which rows are looked
 * up, displayForm the shorter text that is shown. The pinyin of a word belongs to the full form,
 * so positions handed to pinyinForChar must be counted in that one.
 */
#include "app/custom_code/actions/lessons/lesson_text_ops.h"

#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace quillon {

bool isCjkCharacter(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }

// Exactly one code point is required: an empty text or a word of two characters answers false.
bool isCjkCharacter(const QString& character) {
    const auto units = character.toUcs4();
    return units.size() == 1 && isCjkCharacter(char32_t(units.front()));
}

QString stripParens(const QString& text) {
    const auto isParen = [](QChar c) { return c == u'(' || c == u')' || c == u'（' || c == u'）'; };
    // Most texts have none: they are given back as they are, with no copy.
    if (std::none_of(text.begin(), text.end(), isParen)) return text;
    QString out = text;
    out.removeIf(isParen);
    return out;
}

// Brackets do not nest: the first closing one ends the hidden part, so "a(b(c)d)e" gives "ade". An
// opening one that is never closed hides the rest of the text.
QString displayForm(const QString& text) {
    QString out;
    bool inside = false;
    for (const QChar c : text) {
        if (c == u'(')
            inside = true;
        else if (c == u')')
            inside = false;
        else if (!inside)
            out.append(c);
    }
    return out;
}

// A closing bracket at i still counts as inside, because it ends the run only for later positions.
// In "a(b)c" positions 1 to 3 answer true, 0 and 4 false.
bool isInsideParens(const QString& text, qsizetype i) {
    bool inside = false;
    for (qsizetype k = 0; k <= i && k < text.size(); ++k) {
        if (text[k] == u'(')
            inside = true;
        else if (text[k] == u')' && k < i)
            inside = false;
    }
    return inside;
}

QString lessonCodeOf(const QString& lessonName) {
    static const QRegularExpression code(QStringLiteral("([1-6][AB][0-9]{2})"));
    const QRegularExpressionMatch m = code.match(lessonName);
    return m.hasMatch() ? m.captured(1) : lessonName;
}

QString bookNameToLevel(const QString& bookName) { return bookCodeByName({}, bookName); }

QString pinyinForChar(const QString& word, const QString& pinyin, qsizetype i) {
    if (pinyin.isEmpty()) return {};
    const QStringList syllables = pinyin.split(QLatin1Char(' '));
    qsizetype count = 0;
    // Only CJK characters have a syllable of their own, so others are stepped over uncounted. For
    // the second character of a word read "ni3 hao3" the count is 1, which picks "hao3".
    for (qsizetype k = 0; k < i && k < word.size();) {
        const qsizetype n = codePointLength(word, k);
        if (isCjkCharacter(word.mid(k, n))) ++count;
        k += n;
    }
    return syllables.value(count);
}

QStringList lessonTokens(const std::optional<LessonStruct>& lesson) {
    if (!lesson) return {};
    return lessonTokens(lesson->data1(), lesson->data2());
}

QStringList lessonTokens(const QString& toRead, const QString& toWrite) {
    QStringList tokens;
    for (const QString& list : {toRead, toWrite})
        for (const QStringView token : QStringView(list).split(QLatin1Char(' '))) {
            if (token.isEmpty()) continue;
            const QString stripped = stripParens(token.toString());
            // A token made of nothing but brackets is empty by now and would be a useless lookup
            // key.
            if (!stripped.isEmpty()) tokens.append(stripped);
        }
    return tokens;
}

std::optional<QString> lessonPinyinOverride(const QString& lessonCode, const QString& character) {
    struct Override {
        QStringView lesson, character, reading;
    };
    // A handful of entries, asked for every token of a book: compared in
    // place, with no key text made per question.
    static constexpr Override table[] = {
        {u"3A03", u"弹", u"tan2"}, {u"3A09", u"称", u"chen1"}, {u"3A09", u"倒", u"dao4"},
        {u"3B10", u"脏", u"zang1"}, {u"4B16", u"背", u"bei4"}, {u"5B10", u"切", u"qie4"},
        {u"6A01", u"划", u"hua4"}, {u"6A04", u"量", u"liang4"},
    };
    // Both parts must match as a whole, so a token of several characters finds nothing here.
    for (const Override& o : table)
        if (o.character == character && o.lesson == lessonCode) return o.reading.toString();
    return std::nullopt;
}

}  // namespace quillon
