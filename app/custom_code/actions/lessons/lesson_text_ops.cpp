#include "app/custom_code/actions/lessons/lesson_text_ops.h"

#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QHash>
#include <QRegularExpression>

namespace quillon {

bool isCjkCharacter(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }

bool isCjkCharacter(const QString& character) {
    const auto units = character.toUcs4();
    return units.size() == 1 && isCjkCharacter(char32_t(units.front()));
}

QString stripParens(const QString& text) {
    QString out = text;
    for (const QChar c : {QChar(u'('), QChar(u')'), QChar(u'（'), QChar(u'）')}) out.remove(c);
    return out;
}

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
    for (qsizetype k = 0; k < i && k < word.size();) {
        const qsizetype n = codePointLength(word, k);
        if (isCjkCharacter(word.mid(k, n))) ++count;
        k += n;
    }
    return syllables.value(count);
}

QStringList lessonTokens(const std::optional<LessonStruct>& lesson) {
    QStringList tokens;
    if (!lesson) return tokens;
    for (const QString& list : {lesson->data1(), lesson->data2()})
        for (const QString& token : list.split(QLatin1Char(' '))) {
            const QString stripped = stripParens(token);
            if (!stripped.isEmpty()) tokens.append(stripped);
        }
    return tokens;
}

std::optional<QString> lessonPinyinOverride(const QString& lessonCode, const QString& character) {
    static const QHash<QString, QString> table{
        {QStringLiteral("3A03/弹"), QStringLiteral("tan2")}, {QStringLiteral("3A09/称"), QStringLiteral("chen1")},
        {QStringLiteral("3A09/倒"), QStringLiteral("dao4")}, {QStringLiteral("3B10/脏"), QStringLiteral("zang1")},
        {QStringLiteral("4B16/背"), QStringLiteral("bei4")}, {QStringLiteral("5B10/切"), QStringLiteral("qie4")},
        {QStringLiteral("6A01/划"), QStringLiteral("hua4")}, {QStringLiteral("6A04/量"), QStringLiteral("liang4")},
    };
    const auto it = table.constFind(lessonCode + QLatin1Char('/') + character);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace quillon
