#pragma once
// Cuts the JSON object out of an AI model's reply text and repairs what models
// commonly get wrong: prose or code fences around the object, stray control
// characters, and raw line breaks or tabs inside string values (which strict
// JSON forbids). The result is not checked for being valid JSON.

#include <QString>

#include <optional>

namespace quillon {

// The text from the first "{" to the last "}" with control characters below
// 32 removed (tab, line feed and carriage return kept) and, inside strings,
// line feeds, carriage returns and tabs written as \n, \r and \t. Null for an
// absent or empty reply, or when there is no "{" ... "}" pair in that order.
std::optional<QString> clearJsonMarkString(const std::optional<QString>& reply);

}  // namespace quillon
