/*
 * Formats an assessed result for display, choosing labels or remarks by one exact, case-sensitive
 * comparison of the language text. Both functions accept an absent result and answer it with an
 * empty string, so callers need no check of their own.
 */
#include "app/loomwork/custom_functions/parsers/score_texts.h"

#include "app/backend/schema/util/number_format.h"

namespace quillon {

namespace {

bool isEnglish(const QString& language) { return language == QLatin1String("English"); }

}  // namespace

QString getScoreTextFunction(const std::optional<StudentResultStruct>& result, const QString& language) {
    // The overall score alone decides: with an overall of 0 the text is empty even if content or
    // expression has points.
    if (!result || result->scoreOverall() == 0) return {};
    const bool english = isEnglish(language);
    const QString content = english ? QStringLiteral("   Content: ") : QStringLiteral("   内容: ");
    const QString expression = english ? QStringLiteral("   Express: ") : QStringLiteral("   表达: ");
    const QString overall = english ? QStringLiteral("   Overall: ") : QStringLiteral("   整体: ");
    // The labels carry their own three-blank indent, so the lines need only be joined by line
    // feeds.
    return content + formatReal(result->scoreContent()) + QLatin1Char('\n') + expression +
           formatReal(result->scoreExpression()) + QLatin1Char('\n') + overall + formatReal(result->scoreOverall()) +
           QLatin1Char('\n') + QLatin1String("  ");
}

QString getRemarkTextFunction(const std::optional<StudentResultStruct>& result, const QString& language) {
    if (!result) return {};
    return isEnglish(language) ? result->remarks() : result->remarksChinese();
}

}  // namespace quillon
