/*
 * Decides which texts are pack keys and builds the key's three parts, either from a full key or
 * from a lesson's year, series and code. Years, grades and lesson codes follow fixed rules, while
 * the series also depend on the list given to the constructor. Both ways check every part before a
 * PackKey is made.
 */
#include "app/backend/content/pack_key.h"

#include <QRegularExpression>

namespace quillon {

namespace {

bool isSeriesCode(const QString& code) {
    // Anchored whole: "$" alone would also accept a final line break.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z]+")));
    return re.match(code).hasMatch();
}

}  // namespace

const QStringList& PackKeyRules::fixedSeries() {
    static const QStringList codes{QStringLiteral("p"), QStringLiteral("phigh"), QStringLiteral("pbase")};
    return codes;
}

// Extra codes that are malformed or already listed are dropped without a message: "p", "X1" and
// "extra" add only "extra" after the fixed three.
PackKeyRules::PackKeyRules(const QStringList& extraSeries) : series_(fixedSeries()) {
    for (const QString& code : extraSeries)
        if (isSeriesCode(code) && !series_.contains(code)) series_.append(code);
}

bool PackKeyRules::isYear(const QString& year) {
    return year == QLatin1String("2015") || year == QLatin1String("2024");
}

bool PackKeyRules::isSeries(const QString& series) const { return series_.contains(series); }

bool PackKeyRules::isGrade(const QString& grade) {
    // The size test comes first, so an empty text is never indexed.
    return grade.size() == 1 && grade[0] >= QLatin1Char('1') && grade[0] <= QLatin1Char('6');
}

bool PackKeyRules::isLessonCode(const QString& code) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-6][AB][0-9]{2}")));
    return re.match(code).hasMatch();
}

std::optional<PackKey> PackKeyRules::parse(const QString& key) const {
    // Empty parts are kept, so "2024/p/3/" splits into four and is refused.
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() != 3 || !isYear(parts[0]) || !isSeries(parts[1]) || !isGrade(parts[2])) return std::nullopt;
    return PackKey{parts[0], parts[1], parts[2]};
}

std::optional<PackKey> PackKeyRules::forLesson(const QString& year, const QString& series, const QString& lessonCode,
                                               QString* problem) const {
    // The first failing check names the problem; on success the caller's text is left as it was.
    QString why;
    if (!isYear(year))
        why = QStringLiteral("unknown syllabus year \"%1\"").arg(year);
    else if (!isSeries(series))
        why = QStringLiteral("unknown series \"%1\"").arg(series);
    else if (!isLessonCode(lessonCode))
        why = QStringLiteral("not a lesson code: \"%1\"").arg(lessonCode);
    if (!why.isEmpty()) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    // "3A07" gives grade "3"; the lesson pattern starts with 1 to 6, so the result always passes
    // isGrade.
    return PackKey{year, series, lessonCode.left(1)};
}

}  // namespace quillon
