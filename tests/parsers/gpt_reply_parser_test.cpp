/*
 * Checks how a model's evaluation reply becomes a result object, and which replies give null. Some
 * tests go through parseReply, so the cutting and repairing of the text is tested together with
 * the parsing; others hand JSON straight to parseGPTReply or _parseScore to pin down the parser's
 * own rules. Log capture separates two kinds of null: a reply in which no object was found gives
 * no log line, while an object that was found but could not be read gives exactly one, starting
 * with kPrefix.
 */
#include "app/loomwork/custom_functions/parsers/gpt_reply_parser.h"

#include "app/loomwork/custom_functions/parsers/reply_json_cleaner.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillon;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// As the callers do: cut the object out of the model's reply, then parse it.
std::optional<GptEvaluateResultStruct> parseReply(const QString& reply) {
    // When no object can be cut out, the parser receives nullopt and gives a null result without
    // logging. The unlogged rows of the malformed replies depend on this.
    return parseGPTReply(clearJsonMarkString(reply));
}

const QString kPrefix = u"Error parsing GPT reply: "_s;

}  // namespace

TEST(ParseGptReply, ReadsAFencedReplyWithTextAround) {
    const auto result = parseReply(
        uR"(好的，以下是评估结果：
```json
{
  "corrected_text": "我喜欢看书。",
  "scores": {"fluency": 8, "grammar_accuracy": 7.5},
  "score-content": 12,
  "score-expression": "8/10",
  "score-fluency": 7.5,
  "score-overall": "27/35",
  "remarks": "Good work.
Keep reading.",
  "remarks-Chinese": "他说：\"很好\"。"
}
```
希望对你有帮助。)"_s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->correctedText(), u"我喜欢看书。"_s);
    EXPECT_EQ(result->scores().grammarAccuracy(), 7.5);
    // The 12 comes through unchanged: a score is not clamped to a ten-point range.
    EXPECT_EQ(result->scoreContent(), 12.0);
    EXPECT_EQ(result->scoreExpression(), 8.0);
    EXPECT_EQ(result->scoreFluency(), 7.5);
    // Only the number before the slash is kept, so "27/35" gives 27, not a quotient.
    EXPECT_EQ(result->scoreOverall(), 27.0);
    // The reply has a raw line break inside this string, which JSON forbids. The cleaner turns it
    // into an escape, and parsing turns it back into a line break.
    EXPECT_EQ(result->remarks(), u"Good work.\nKeep reading."_s);
    EXPECT_EQ(result->remarksChinese(), u"他说：\"很好\"。"_s);
}

// Each row: the "score-overall" value as it stands in the reply's JSON, and
// the result: a score, unset, or the whole reply null.
TEST(ParseGptReply, ScoreValues) {
    struct Case {
        const char* json;
        enum { Score, Unset, Null } outcome;
        double score = 0;
    };
    // Blanks around the number and around the slash are allowed, and exponents count: " -3.5e1 "
    // is -3.5 times 10, so -35. A text that is not a number makes the whole reply null, while a
    // boolean, null, list or object only leaves this one score unset.
    const Case cases[] = {
        {"15", Case::Score, 15},       {"14.5", Case::Score, 14.5},
        {R"("7/15")", Case::Score, 7}, {R"(" 8 / 10 ")", Case::Score, 8},
        {R"("7")", Case::Score, 7},    {R"(" -3.5e1 ")", Case::Score, -35},
        {R"(".5")", Case::Score, 0.5}, {R"("7分")", Case::Null},
        {R"("七")", Case::Null},       {R"("")", Case::Null},
        {R"("/15")", Case::Null},      {R"("0x10")", Case::Null},
        {R"("NaN")", Case::Null},      {R"("1,5")", Case::Null},
        {"true", Case::Unset},         {"null", Case::Unset},
        {"[7]", Case::Unset},          {R"({"value": 7})", Case::Unset},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row keeps a line logged by an earlier row from counting in this
        // one.
        test::LogCapture log;
        // The value is pasted in as raw JSON so that a row also decides its type. The remarks
        // beside it show whether the rest of the reply survives an unset score.
        const QString reply = u"{\"score-overall\": "_s + QString::fromUtf8(c.json) + u", \"remarks\": \"ok\"}"_s;
        const auto result = parseGPTReply(reply);
        switch (c.outcome) {
        case Case::Score:
            ASSERT_TRUE(result.has_value()) << c.json;
            // The getter alone can't prove that a score was read, because it returns 0 for an
            // unset one too.
            EXPECT_TRUE(result->hasScoreOverall()) << c.json;
            EXPECT_EQ(result->scoreOverall(), c.score) << c.json;
            EXPECT_TRUE(log.lines().isEmpty()) << c.json;
            break;
        case Case::Unset:
            ASSERT_TRUE(result.has_value()) << c.json;
            EXPECT_FALSE(result->hasScoreOverall()) << c.json;
            EXPECT_EQ(result->remarks(), u"ok"_s) << c.json;
            break;
        case Case::Null:
            EXPECT_FALSE(result.has_value()) << c.json;
            EXPECT_TRUE(log.hasOneLineStartingWith(kPrefix)) << c.json << " " << log.lines().join(u'|').toStdString();
            break;
        }
    }
}

TEST(ParseGptReply, MalformedRepliesGiveNullAndOneLogLine) {
    struct Case {
        const char* what;
        QString reply;
        bool logged;
    };
    // The logged column tells which step gave up. In the row cut off after a nested object, the
    // inner closing brace still lets the cleaner cut out a piece, so the parser fails on it and
    // logs. Cut off before any closing brace, there is no object to parse and nothing is logged.
    // The deeply nested row must end in an ordinary logged null, not exhaust the stack.
    const Case cases[] = {
        {"trailing comma", uR"({"score-content": 7, "remarks": "ok",})"_s, true},
        {"comment", u"{\"score-content\": 7 // seven\n}"_s, true},
        {"single quotes", uR"({'score-content': 7})"_s, true},
        {"unescaped inner quotes", uR"({"remarks": "he said "good" twice"})"_s, true},
        {"garbage between braces", u"{this is not json}"_s, true},
        {"truncated after a nested object", uR"({"scores": {"fluency": 8}, "remarks": "goo)"_s, true},
        {"a text where a text field is expected is a number", uR"({"remarks": 5})"_s, true},
        {"nested 50,000 levels deep", u"{\"remarks\": "_s + QString(50'000, u'[') + QString(50'000, u']') + u"}"_s,
         true},
        {"truncated without a closing brace", uR"({"score-content": 7, "remarks": "go)"_s, false},
        {"garbage without braces", u"Sorry, I can't help with that."_s, false},
        {"empty reply", QString(), false},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(parseReply(c.reply).has_value()) << c.what;
        if (c.logged)
            EXPECT_TRUE(log.hasOneLineStartingWith(kPrefix)) << c.what;
        else
            EXPECT_TRUE(log.lines().isEmpty()) << c.what;
    }
}

TEST(ParseGptReply, ListReplyIsNotAnObject) {
    test::LogCapture log;
    // This calls the parser directly because the cleaner would cut the inner object out of the
    // list and the reply would then parse.
    EXPECT_FALSE(parseGPTReply(uR"([{"score-content": 7}])"_s).has_value());
    EXPECT_TRUE(log.hasOneLineStartingWith(kPrefix));
    EXPECT_FALSE(parseGPTReply(std::nullopt).has_value());
}

TEST(ParseGptReply, ReplyWithoutScoresLeavesThemUnset) {
    const auto result = parseGPTReply(uR"({"corrected_text": "你好"})"_s);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->hasScoreContent());
    EXPECT_EQ(result->scoreOverall(), 0.0);
    // Fields that were not in the reply are left out of the map, not written as zero or null.
    EXPECT_EQ(result->toMap().dump(), R"({"corrected_text":"你好"})");
}

TEST(ParseScore, ConvertsNumbersAndScoreTexts) {
    EXPECT_EQ(_parseScore(Json(nullptr)), std::nullopt);
    EXPECT_EQ(_parseScore(Json(7)), 7.0);
    EXPECT_EQ(_parseScore(Json("9/10")), 9.0);
    EXPECT_EQ(_parseScore(Json(false)), std::nullopt);
    // A number too large for a double becomes infinity and is accepted, while the word "Infinity"
    // below is refused as text that is not a number.
    EXPECT_TRUE(std::isinf(*_parseScore(Json("1e999"))));
    EXPECT_THROW(_parseScore(Json("7分")), std::invalid_argument);
    EXPECT_THROW(_parseScore(Json("Infinity")), std::invalid_argument);
}
