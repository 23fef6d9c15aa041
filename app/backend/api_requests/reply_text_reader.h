#pragma once
// Reads a text out of a decoded service reply at a path of the form
// "$.<list>[:].<member>.<member>": the values found under the members of
// every element of the list. No match, or a null match, gives no text; a
// single text match gives that text. A match that is not a text, or more
// than one match, is a reply of the wrong shape: no text, and a log line.
// Matches are read in place: only a text is ever copied out of the reply.

#include <nlohmann/json.hpp>

#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace quillon {

// Pointers into `body`, valid while it lives.
std::vector<const nlohmann::ordered_json*> valuesAtListPath(const nlohmann::ordered_json& body, const char* listKey,
                                                            std::initializer_list<const char*> members);

std::optional<QString> textAtListPath(const nlohmann::ordered_json& body, const char* listKey,
                                      std::initializer_list<const char*> members);

}  // namespace quillon
