// The nesting cap on JSON read from outside: brackets inside strings do not
// count, the cap itself is allowed, one more level is refused with a clear
// error, and both parse forms honour it.

#include "common/json/json_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonNesting, CountsOnlyBracketsOutsideStrings) {
    const struct {
        std::string text;
        int cap;
        bool refused;
    } cases[] = {
        {nested(3), 3, false},
        {nested(4), 3, true},
        {R"({"a":{"b":{"c":1}}})", 3, false},
        {R"({"a":{"b":{"c":{}}}})", 3, true},
        {R"([[1],[2],[3],{"x":[4]}])", 3, false},  // siblings do not add up
        {R"(["[[[[[[", "{{{{{"])", 1, false},
        {R"(["\"[[[[", "\\", [[]]])", 3, false},  // an escaped quote stays in the string
        {R"(["\\"[[[[[[]]]]]]])", 3, true},       // an escaped backslash ends nothing
        {"]]]]" + nested(2), 2, false},           // stray closers never go below zero
        {"", 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonNestingError(c.text, c.cap).has_value(), c.refused) << c.text;
    const auto error = jsonNestingError(nested(kJsonNestingCap + 1));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("nested deeper than 128 levels"), std::string::npos) << *error;
    EXPECT_FALSE(jsonNestingError(nested(kJsonNestingCap, '{', '}')).has_value());
}

TEST(JsonNesting, ParseFormsRefuseTooDeepText) {
    // 200,000 levels: four times what once overflowed the stack.
    const std::string deep = R"({"content":)" + nested(200'000) + "}";
    EXPECT_THROW(parseJsonCapped<Json>(deep), JsonNestingError);
    std::string why;
    EXPECT_TRUE(parseJsonCappedOrDiscarded<Json>(deep, &why).is_discarded());
    EXPECT_NE(why.find("nested deeper"), std::string::npos);

    EXPECT_THROW(parseJsonCapped<Json>("{oops"), nlohmann::json::parse_error);
    EXPECT_TRUE(parseJsonCappedOrDiscarded<Json>("{oops", &why).is_discarded());
    EXPECT_EQ(why, "the text is not JSON");

    const Json ok = parseJsonCapped<Json>(nested(kJsonNestingCap));
    EXPECT_TRUE(ok.is_array());
    EXPECT_EQ(parseJsonCappedOrDiscarded<Json>(R"({"a":[1,2.5]})"), Json::parse(R"({"a":[1,2.5]})"));
}

}  // namespace
}  // namespace quillon
