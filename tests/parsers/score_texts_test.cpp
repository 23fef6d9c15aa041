/*
 * Checks the score and remark texts made from a student's result in English or Chinese, including
 * what is shown when values or the whole result are absent.
 */
#include "app/loomwork/custom_functions/parsers/score_texts.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace Qt::StringLiterals;

TEST(ScoreTexts, ScoreLinesInEitherLanguage) {
    // The fluency score is set here, yet neither expected text contains it.
    const StudentResultStruct result({.scoreContent = 7, .scoreExpression = 8, .scoreFluency = 9, .scoreOverall = 15});
    EXPECT_EQ(getScoreTextFunction(result, u"English"_s), u"   Content: 7.0\n   Express: 8.0\n   Overall: 15.0\n  "_s);
    EXPECT_EQ(getScoreTextFunction(result, u"中文"_s), u"   内容: 7.0\n   表达: 8.0\n   整体: 15.0\n  "_s);
    // The language name is matched with its case: "english" is not "English" and gets the Chinese
    // labels.
    EXPECT_EQ(getScoreTextFunction(result, u"english"_s), getScoreTextFunction(result, u"中文"_s));

    const StudentResultStruct partial({.scoreExpression = 7.5, .scoreOverall = 12.25});
    EXPECT_EQ(getScoreTextFunction(partial, u"English"_s),
              u"   Content: 0.0\n   Express: 7.5\n   Overall: 12.25\n  "_s);
}

// An overall score of 0 counts the same as an unset one: both suppress the whole text, even when a
// content score exists.
TEST(ScoreTexts, NoScoreTextWithoutAnOverallScore) {
    EXPECT_EQ(getScoreTextFunction(StudentResultStruct({.scoreContent = 5, .scoreOverall = 0}), u"English"_s), u""_s);
    EXPECT_EQ(getScoreTextFunction(StudentResultStruct({.scoreContent = 5}), u"English"_s), u""_s);
    EXPECT_EQ(getScoreTextFunction(std::nullopt, u"English"_s), u""_s);
}

TEST(ScoreTexts, RemarksFollowTheLanguage) {
    StudentResultStruct result({.remarks = u"Well done."_s});
    EXPECT_EQ(getRemarkTextFunction(result, u"English"_s), u"Well done."_s);
    // There is no fallback to the English remarks when the Chinese ones are unset.
    EXPECT_EQ(getRemarkTextFunction(result, u"中文"_s), u""_s);
    result.setRemarksChinese(u"很好。"_s);
    EXPECT_EQ(getRemarkTextFunction(result, u"中文"_s), u"很好。"_s);
    EXPECT_EQ(getRemarkTextFunction(std::nullopt, u"English"_s), u""_s);
}
