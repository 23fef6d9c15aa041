#pragma once
// Small checks on texts that peers send (nicknames, labels, question texts),
// shared by the relay's services. Texts are UTF-8 (the frame decoder lets no
// other text through); lengths that a person sees are counted in code points.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon::relay {

std::size_t codePoints(std::string_view text);
// Any C0 or C1 control character, DEL, or a line or paragraph separator.
bool hasControl(std::string_view text);
// Any character that shows nothing yet changes what a reader sees: format
// characters (zero-width spaces and joiners, bidirectional controls, the
// byte-order mark, soft hyphens) and the fillers that draw as blanks.
bool hasInvisible(std::string_view text);
// Empty, or only spaces and tabs.
bool isBlank(std::string_view text);
// Without white space (any Unicode white space: no-break and ideographic
// spaces too) at either end.
std::string_view trimmed(std::string_view text);
// What two names are compared by: equal keys read as the same name. Folds
// width and compatibility forms (NFKC), case, characters that draw nothing,
// and letters that look alike across scripts (the Unicode confusables
// skeleton), so "Ａmy", "amy" and a Cyrillic "Аmy" all give the key of "Amy".
std::string nameKey(std::string_view name);
// Whether a name a peer sent is the name it is seated under.
bool sameName(std::string_view sent, std::string_view seated);
// The entry of a room's seats or a quiz's players whose nickname is `name` or
// reads as it: the one a newcomer of that name would be taken for.
template <class Entries>
auto* entryNamed(Entries& entries, std::string_view name) {
    const std::string key = nameKey(name);
    decltype(&*entries.begin()) found = nullptr;
    for (auto& e : entries) {
        if (e.nickname == name || nameKey(e.nickname) == key) {
            found = &e;
            break;
        }
    }
    return found;
}
// Empty when the trimmed text may be used as a nickname of at most that many
// characters, else why not.
std::string nicknameProblem(std::string_view name, std::size_t maxCodePoints);
std::string inQuotes(std::string_view text);

}  // namespace quillon::relay
