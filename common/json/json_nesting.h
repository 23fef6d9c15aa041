#pragma once
// The one limit on how deeply JSON read from outside may nest (service
// replies, room frames, manifests, settings files). Decoded values are copied,
// compared, printed and walked by recursive code, so a reply of tens of
// thousands of nested brackets would exhaust the stack; past the cap such a
// text is refused with a clear parse error before it is decoded.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillon {

// Deepest nesting of arrays and objects accepted: far beyond any reply,
// frame or manifest the system reads, far below what the stack can hold.
inline constexpr int kJsonNestingCap = 128;

// The error text when the JSON text nests arrays and objects deeper than the
// cap; none otherwise (also for text that is not JSON: the parser says why).
std::optional<std::string> jsonNestingError(std::string_view text, int cap = kJsonNestingCap);

// Thrown by parseJsonCapped past the cap.
class JsonNestingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes JSON from outside: throws JsonNestingError past the cap and the
// parser's nlohmann::json::parse_error when the text is not JSON.
template <typename Json>
Json parseJsonCapped(std::string_view text) {
    if (auto error = jsonNestingError(text)) throw JsonNestingError(*error);
    return Json::parse(text.begin(), text.end());
}

// The non-throwing form: a discarded value when the text is not JSON or nests
// past the cap, with the reason in *why when given. A file that wraps values
// read under the cap (a store of frames' contents) gives its own few levels
// on top of it.
template <typename Json>
Json parseJsonCappedOrDiscarded(std::string_view text, std::string* why = nullptr, int cap = kJsonNestingCap) {
    if (auto error = jsonNestingError(text, cap)) {
        if (why) *why = *error;
        return Json(nlohmann::json::value_t::discarded);
    }
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() && why) *why = "the text is not JSON";
    return value;
}

}  // namespace quillon
