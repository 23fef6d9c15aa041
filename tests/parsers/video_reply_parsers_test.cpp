/*
 * Checks the two parsers for replies about a video: one reads a list of questions, the other an
 * assessment object. Both accept a code fence around the JSON. Text without the expected brackets
 * gives an empty list or null quietly, while bracketed text that can't be read also logs one line
 * with that parser's own prefix.
 */
#include "app/loomwork/custom_functions/parsers/video_reply_parsers.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace Qt::StringLiterals;

TEST(ParseVideoQuestionsReply, Cases) {
    struct Case {
        const char* what;
        QString reply;
        QStringList questions;
        bool logged = false;
    };
    // Elements are judged one by one: an empty text, a bare number, and an object whose question
    // is missing or null are skipped, while a text of blanks is kept. A question that is present
    // but is a number fails the whole list instead, with a log line. The truncated row has no
    // closing bracket, so it counts as having no list and is not logged.
    const Case cases[] = {
        {"fence naming json",
         u"```json\n[{\"question\": \"视频里有谁？\"}, {\"question\": \"他们在做什么？\"}, {\"question\": \"你喜欢吗？\"}]\n```"_s,
         {u"视频里有谁？"_s, u"他们在做什么？"_s, u"你喜欢吗？"_s}},
        {"bare fence", u"```\n[\"A\", \"B\"]\n```"_s, {u"A"_s, u"B"_s}},
        {"plain texts with prose around", u"Questions: [\"A\", \"B\"] Done."_s, {u"A"_s, u"B"_s}},
        {"object without question, empty, blank and number elements",
         uR"([{"q": "x"}, "", "  ", 3, {"question": null}, {"question": "C"}])"_s,
         {u"  "_s, u"C"_s}},
        {"no brackets", u"I could not watch the video."_s, {}},
        {"object instead of a list", uR"({"question": "A"})"_s, {}},
        {"closing bracket first", u"] then ["_s, {}},
        {"truncated", uR"([{"question": "A"}, {"question": "B)"_s, {}},
        {"empty", QString(), {}},
        {"question that is not a text", uR"([{"question": 5}])"_s, {}, true},
        {"trailing comma", uR"(["A", "B",])"_s, {}, true},
        {"garbage in brackets", u"[not json]"_s, {}, true},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(parseVideoQuestionsReply(c.reply), c.questions) << c.what;
        if (c.logged)
            EXPECT_TRUE(log.hasOneLineStartingWith(u"Error parsing video questions reply: "_s)) << c.what;
        else
            EXPECT_TRUE(log.lines().isEmpty()) << c.what;
    }
}

TEST(ParseVideoQuestionsReply, DeeplyNestedListIsHandledWithoutCrashing) {
    // The list is closed properly, so only its depth of 200,000 is unusual. Parsing or destroying
    // it by recursion could exhaust the stack.
    const QString deep = QString(200000, u'[') + QString(200000, u']');
    EXPECT_TRUE(parseVideoQuestionsReply(deep).isEmpty());
}

TEST(ParseVideoAssessmentReply, ReadsTheFencedObject) {
    const auto result = parseVideoAssessmentReply(
        uR"(```json
{"overallScore": 78.9, "summary": "Clear answers.
Well done.", "summaryChinese": "回答清楚。",
 "questionFeedbacks": [{"questionIndex": 0, "score": 85.9, "feedback": "Good", "feedbackChinese": "好"}]}
```)"_s);
    ASSERT_TRUE(result.has_value());
    // Fractions are cut off, not rounded: 78.9 gives 78, and the 85.9 below gives 85.
    EXPECT_EQ(result->overallScore(), 78);
    EXPECT_EQ(result->summary(), u"Clear answers.\nWell done."_s);
    // This must stop the test on a wrong size, because the lines below index the first element.
    ASSERT_EQ(result->questionFeedbacks().size(), 1);
    EXPECT_EQ(result->questionFeedbacks()[0].score(), 85);
    EXPECT_EQ(result->questionFeedbacks()[0].feedbackChinese(), u"好"_s);
}

TEST(ParseVideoAssessmentReply, FailuresGiveNull) {
    struct Case {
        const char* what;
        std::optional<QString> reply;
        bool logged;
    };
    // The logged rows contain an object whose JSON or field types are wrong. A score written as
    // text is refused here, and "[1, 2]" has no braces, so there is no object to try.
    const Case cases[] = {
        {"score as a text", uR"({"overallScore": "78"})"_s, true},
        {"feedbacks holding a text", uR"({"questionFeedbacks": ["good"]})"_s, true},
        {"trailing comma", uR"({"overallScore": 78,})"_s, true},
        {"no object", u"[1, 2]"_s, false},
        {"empty", QString(), false},
        {"absent", std::nullopt, false},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(parseVideoAssessmentReply(c.reply).has_value()) << c.what;
        if (c.logged)
            EXPECT_TRUE(log.hasOneLineStartingWith(u"Error parsing video assessment reply: "_s)) << c.what;
        else
            EXPECT_TRUE(log.lines().isEmpty()) << c.what;
    }
}
