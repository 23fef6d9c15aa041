// The text operations of the lesson word lists.

#include "app/custom_code/actions/lessons/lesson_text_ops.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

TEST(LessonTextOps, BracketsCodesAndSyllables) {
    // stripParens drops just the bracket characters of both widths, while displayForm drops
    // half-width brackets together with what they hold and leaves full-width ones standing.
    EXPECT_EQ(stripParens("弹(琴)（心）"), QStringLiteral("弹琴心"));
    EXPECT_EQ(displayForm("弹(琴)（心）"), QStringLiteral("弹（心）"));
    EXPECT_EQ(displayForm("(一)(二)"), QString());
    EXPECT_EQ(displayForm("一(二"), QStringLiteral("一"));  // unbalanced: the rest is inside

    const QString t = "a(bc)d";
    // Both brackets count as inside, so "a(bc)d" gives true for indices 1 to 4.
    const QList<bool> inside{false, true, true, true, true, false};
    for (qsizetype i = 0; i < t.size(); ++i) EXPECT_EQ(isInsideParens(t, i), inside[i]) << i;

    EXPECT_EQ(lessonCodeOf("3A05 晚上"), QStringLiteral("3A05"));
    // With no code found, the whole name comes back.
    EXPECT_EQ(lessonCodeOf("第3a05课"), QStringLiteral("第3a05课"));  // upper-case term letters only
    EXPECT_EQ(lessonCodeOf("课7A01 5B10"), QStringLiteral("5B10"));
    EXPECT_EQ(bookNameToLevel("小学高级华文"), QStringLiteral("phigh"));
    EXPECT_EQ(bookNameToLevel("小学基础华文"), QStringLiteral("pbase"));
    EXPECT_EQ(bookNameToLevel("别的书"), QStringLiteral("p"));

    // The index counts UTF-16 units, brackets included: 2 is 琴, the second counted character, so
    // it takes the second syllable.
    EXPECT_EQ(pinyinForChar("弹(琴)", "tan2 qin2", 2), QStringLiteral("qin2"));
    EXPECT_EQ(pinyinForChar("𠀀天", "x tian1", 2), QStringLiteral("x"));  // 𠀀 is not among the counted characters
    // Too few syllables give an empty string, not the last one.
    EXPECT_EQ(pinyinForChar("天空", "tian1", 1), QString());
    EXPECT_EQ(pinyinForChar("天空", "", 0), QString());

    // Brackets go but their content stays, and data1's tokens come before data2's.
    EXPECT_EQ(lessonTokens(LessonStruct({.data1 = "(真)的 一(下)", .data2 = "的一"})),
              (QStringList{"真的", "一下", "的一"}));
    EXPECT_TRUE(lessonTokens(std::nullopt).isEmpty());

    EXPECT_EQ(lessonPinyinOverride("3A03", "弹"), QStringLiteral("tan2"));
    EXPECT_EQ(lessonPinyinOverride("6A04", "量"), QStringLiteral("liang4"));
    EXPECT_EQ(lessonPinyinOverride("3A02", "弹"), std::nullopt);

    // U+3400 and U+9FFF are accepted, U+20000 is not.
    EXPECT_TRUE(isCjkCharacter("㐀"));
    EXPECT_TRUE(isCjkCharacter("鿿"));
    EXPECT_FALSE(isCjkCharacter("𠀀"));
    EXPECT_FALSE(isCjkCharacter("。"));
}

}  // namespace
