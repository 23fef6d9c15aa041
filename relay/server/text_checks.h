#pragma once
// Small checks on texts that peers send (nicknames, labels, question texts),
// shared by the relay's services. Texts are UTF-8; lengths that a person
// sees are counted in code points.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon::relay {

std::size_t codePoints(std::string_view text);
// Any C0 control character or DEL.
bool hasControl(std::string_view text);
// Empty, or only spaces and tabs.
bool isBlank(std::string_view text);
// Without spaces, tabs and line breaks at either end.
std::string_view trimmed(std::string_view text);
std::string inQuotes(std::string_view text);

}  // namespace quillon::relay
