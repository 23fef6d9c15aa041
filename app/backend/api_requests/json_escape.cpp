/*
 * Builds the escaped text in one pass over the UTF-16 code units, so a backslash it adds is not
 * escaped again.
 */
#include "app/backend/api_requests/json_escape.h"

namespace quillon {

QString escapeStringForJson(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default:
            if (c.unicode() < 0x20)
                out += QLatin1String("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    return out;
}

}  // namespace quillon
