#pragma once

#include <QString>

namespace quillon {

// The text escaped for use inside a JSON string literal: backslash, double
// quote, line feed, tab and carriage return get their short escapes, every
// other code unit below U+0020 its \u00XX escape; all else passes unchanged.
QString escapeStringForJson(const QString& text);

}  // namespace quillon
