// The JSONPath reader: the first line is the expression, the rest the
// document. Every match must point into the document.

#include "app/loomwork/util/json_path.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

bool inside(const Json* match, const Json& node) {
    if (match == &node) return true;
    if (node.is_object() || node.is_array())
        for (const Json& child : node)
            if (inside(match, child)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = quillon::fuzz::text(data, size);
    const size_t newline = input.find('\n');
    const std::string expression(input.substr(0, newline));
    // Expressions are the app's own constants; only the document comes from
    // outside. Chains of recursive descents multiply their matches, so a few
    // suffice to reach every path through the reader.
    size_t descents = 0;
    for (size_t at = expression.find(".."); at != std::string::npos; at = expression.find("..", at + 2)) ++descents;
    if (descents > 2) return 0;
    const Json document = newline == std::string_view::npos
                              ? Json::array({0, 1, 2, 3, 4})
                              : quillon::parseJsonCappedOrDiscarded<Json>(input.substr(newline + 1));
    if (document.is_discarded()) return 0;
    try {
        const quillon::JsonPath path(expression);
        const auto matches = path.select(document);
        if (matches.size() < 64)
            for (const Json* m : matches) FUZZ_CHECK(inside(m, document));
    } catch (const std::invalid_argument&) {
        // An expression it does not understand.
    }
    return 0;
}
