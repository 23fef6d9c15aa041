/*
 * Extracts the outermost brace span and then copies it character by character, with two flags
 * tracking whether the position is inside a string and whether the previous character was a
 * backslash.
 */
#include "app/loomwork/custom_functions/parsers/reply_json_cleaner.h"

namespace quillon {

std::optional<QString> clearJsonMarkString(const std::optional<QString>& reply) {
    if (!reply || reply->isEmpty()) return std::nullopt;
    const qsizetype start = reply->indexOf(QLatin1Char('{'));
    const qsizetype end = reply->lastIndexOf(QLatin1Char('}'));
    // Without the order check, a text such as "} {" would yield a negative length for mid.
    if (start < 0 || end < 0 || end < start) return std::nullopt;
    const QString object = reply->mid(start, end - start + 1).trimmed();

    QString out;
    out.reserve(object.size() + 16);
    bool escaped = false;
    bool inString = false;
    for (const QChar ch : object) {
        const char16_t u = ch.unicode();
        if (u < 32 && u != u'\t' && u != u'\n' && u != u'\r') continue;
        // The character after a backslash is copied untested, so an escaped quote does not end the
        // string and an escaped backslash does not escape what follows it.
        if (escaped) {
            out += ch;
            escaped = false;
        } else if (u == u'\\') {
            out += ch;
            escaped = true;
        } else if (u == u'"') {
            inString = !inString;
            out += ch;
        } else if (inString && u == u'\n') {
            out += QLatin1String("\\n");
        } else if (inString && u == u'\r') {
            out += QLatin1String("\\r");
        } else if (inString && u == u'\t') {
            out += QLatin1String("\\t");
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace quillon
