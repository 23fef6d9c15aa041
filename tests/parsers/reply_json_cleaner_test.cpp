/*
 * Checks how the JSON object is cut out of a model's reply and repaired until a strict parser
 * accepts it. The first test compares the exact cleaned text, and the second parses it to show
 * that the original characters come back.
 */
#include "app/loomwork/custom_functions/parsers/reply_json_cleaner.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace quillon;
using namespace Qt::StringLiterals;

TEST(ClearJsonMarkString, CutsAndRepairsTheObject) {
    struct Case {
        const char* what;
        QString reply;
        std::optional<QString> expected;
    };
    // The repair depends on knowing whether a character is inside a string. After an escaped quote
    // the string goes on, so the line break that follows is escaped; after an escaped backslash
    // the next quote does end it, so the line break stays raw.
    const Case cases[] = {
        {"prose and a fence around the object",
         u"Here is the result:\n```json\n{\"score-content\": 7}\n```\nHope it helps {:"_s, u"{\"score-content\": 7}"_s},
        {"raw line breaks inside a string, not between members", u"{\n\"remarks\": \"line one\nline two\r\nend\"\n}"_s,
         u"{\n\"remarks\": \"line one\\nline two\\r\\nend\"\n}"_s},
        {"tab inside a string", u"{\"a\": \"x\ty\"}"_s, u"{\"a\": \"x\\ty\"}"_s},
        {"escaped quote does not end the string", u"{\"a\": \"say \\\"hi\\\"\nnow\"}"_s,
         u"{\"a\": \"say \\\"hi\\\"\\nnow\"}"_s},
        {"escaped backslash before the closing quote", u"{\"a\": \"dir\\\\\"\n}"_s, u"{\"a\": \"dir\\\\\"\n}"_s},
        {"other control characters removed", u"{\"a\":\x01 \"b\x1f\"}"_s, u"{\"a\": \"b\"}"_s},
        {"nested objects kept whole", u"x {\"s\": {\"f\": 1}} y"_s, u"{\"s\": {\"f\": 1}}"_s},
        {"no closing brace", u"{\"score-content\": 7"_s, std::nullopt},
        {"closing brace before opening", u"}{"_s, std::nullopt},
        {"no braces", u"I cannot assess this."_s, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(clearJsonMarkString(c.reply), c.expected) << c.what;
    EXPECT_EQ(clearJsonMarkString(std::nullopt), std::nullopt);
}

TEST(ClearJsonMarkString, RepairedRemarksDecodeWithTheirLineBreaks) {
    const auto cleaned =
        clearJsonMarkString(u"```json\n{\n  \"remarks\": \"好。\n继续努力！\",\n  \"score-overall\": 15\n}\n```"_s);
    ASSERT_TRUE(cleaned.has_value());
    // parse throws on a raw line break inside a string, so an incomplete repair fails here.
    const auto json = nlohmann::ordered_json::parse(cleaned->toStdString());
    EXPECT_EQ(QString::fromStdString(json["remarks"].get<std::string>()), u"好。\n继续努力！"_s);
}
