/*
 * Pins the marking rubrics word for word and the table that assigns them to levels. The expected
 * texts are kept here as a separate copy under the letters A to G, so an edit to a rubric in the
 * program must be repeated here on purpose. The tests go from the inside out: first the text for a
 * letter, then the letter for an exam kind and level, then the action that takes the level from
 * its environment. In these calls true stands for the oral exam and false for the composition.
 */
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/ai/moe_standard.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The rubric texts as the model is given them, written out whole.
const QString kGolden[] = {
    // A
    QString::fromUtf16(u"内容、语文表达和流利度评分（5分）\n"
                       u". 5分：叙述很清楚，很有条理，说话时用词适当，自然流利，很少迟疑\n"
                       u". 4分：叙述相当清楚有条理，用词很少错误\n"
                       u". 3分：叙述还算清楚，表达还算流利\n"
                       u". 2分：尝试叙述图意，但表达不理想\n"
                       u". 1分：无法表达清楚"),
    // B
    QString::fromUtf16(
        u"内容评分（20分）\n"
        u". 17–20分：内容充实，内容切合题旨，内容生动\n"
        u". 13–16分：内容相当充实，内容绝大部分切合题旨，内容相当生动\n"
        u". 9–12分：内容还算充实，内容还算切合题旨，内容还算完整\n"
        u". 5–8分：内容不足，内容不大切合题旨，内容空洞\n"
        u". 1–4分：内容非常不足，内容不切合题旨，内容杂乱\n"
        u"\n"
        u"表达评分（15分，含发音）\n"
        u". 17–20分：语句通顺。句式多样化，而且正确。词汇丰富，而且使用正确。结构严谨，条理清晰，段落分明\n"
        u". "
        u"13–16分：语句绝大部分通顺。句式有变化，而且基本上正确。词汇相当丰富，而且基本上使用正确。结构完整，条理相当清"
        u"晰，段落相当分明\n"
        u". 9–12分：语句还算通顺。句式变化少。词汇有限，用词还算正确。结构还算完整，段落还算分明\n"
        u". 5–8分：语句欠通顺。句式没有变化。词汇贫乏，用词不大正确。结构不完整，段落欠分明\n"
        u". 1–4分：语句完全不通顺。句子结构不完整。词汇非常贫乏。结构杂乱无章。"),
    // C
    QString::fromUtf16(u"内容、语文表达和流利度评分（20分）\n"
                       u". 9–10分：叙述很清楚，很有条理，说话时用词适当，自然流利，很少迟疑\n"
                       u". 7–8分：叙述相当清楚有条理，用词很少错误\n"
                       u". 5–6分：叙述还算清楚，表达还算流利\n"
                       u". 3–4分：尝试叙述图意，但表达不理想\n"
                       u". 0–2分：无法表达清楚"),
    // D
    QString::fromUtf16(u"内容评分（10分）\n"
                       u". 9–10分：内容十分全面、适当， 叙述很清楚，很有条理，自然流利，用词适当、丰富\n"
                       u". 7–8分：内容相当全面、适当，叙述相当清楚有条理，偶尔会迟疑，大部分的用词适当、丰富\n"
                       u". 5–6分：内容大致上充足、适当，叙述还算清楚，表达还算流利，用词基本，语句偶尔不适当\n"
                       u". 3–4分：内容较不足、不适当，叙述不流利，也不清楚，有些迟疑，用词基本，语句不适当\n"
                       u". 0–2分：内容不足、不适当，表达不清楚，也不流利、经常迟疑，用词不当，语句不适当\n"
                       u"\n"
                       u"\n"
                       u"表达评分（10分，含发音）\n"
                       u". 9–10分：能够全面地发表看法，并做出充分的解释和说明\n"
                       u". 7–8分：能够发表看法，并加以说明，\n"
                       u". 5–6分：能够发表看法，也能够做出某些说明\n"
                       u". 3–4分：只能够发表一些看法，却不能加以说明\n"
                       u". 0–2分：无法发表看法"),
    // E
    QString::fromUtf16(u"内容评分（7分）\n"
                       u". 7分：内容充实，内容切合题旨，内容清楚、有条理\n"
                       u". 5–6分：内容相当充实，内容绝大部分切合题旨，内容相当清楚、相当有条理\n"
                       u". 3–4分：内容不足，内容还算切合题旨，内容层次不甚清楚、不太有条理\n"
                       u". 1–2分：内容非常不足，内容不切合题旨，内容杂乱\n"
                       u"\n"
                       u"表达评分（8分，含发音）\n"
                       u". 7-8分：句式多样化，而且正确。用词适当，段落分明\n"
                       u". 5-6分：句式有变化，而且基本上正确。用词还算适当，段落还算分明\n"
                       u". 3-4分：句式变化少，而且有些错误。用词不甚适当。段落不甚分明\n"
                       u". 1-2分：句子结构不完整。用词不当，段落不分明"),
    // F
    QString::fromUtf16(
        u"内容评分（7分）\n"
        u". 6-7分：符合题目要求，内容完整，条理清楚\n"
        u". 3–5分：不完全符合题目要求，内容有些缺漏，条理不够清楚\n"
        u". 1–2分：不符合题目要求，内容严重缺漏，条理不清楚\n"
        u"\n"
        u"表达评分（8分，含发音）\n"
        u". 6-8分：表达清楚、连贯。句子通顺、词语正确。段落格式正确。\n"
        u". 3-5分：表达比较清楚、连贯。多数句子通顺、多数词语正确。汉字/拼音错误不多。段落格式正确。\n"
        u". "
        u"1-2分：表达不清楚、不连贯。多数句子不通顺、多数词语不正确。汉字/拼音错误较多。段落格式不正确、标点错误较多"),
    // G
    QString::fromUtf16(u"内容评分（15分）\n"
                       u". 13–15分：回应完整，充分表达个人想法，能持续交流\n"
                       u". 10–12分：回应完整，部分表达个人看法，交流能力较强\n"
                       u". 7–9分：回应基本，偶尔能表达看法，交流有困难\n"
                       u". 4–6分：回应有限，难以扩展，交流困难\n"
                       u". 1–3分：几乎无法回应，无法进行交流\n"
                       u"\n"
                       u"表达评分（15分，含发音）\n"
                       u". 13–15分：词汇丰富且恰当，表达流利清晰\n"
                       u". 10–12分：大多数时候词汇恰当，表达基本流利清晰\n"
                       u". 7–9分：词汇基本恰当，句子简单，偶尔不清晰\n"
                       u". 4–6分：词汇基本但使用不恰当，表达不清晰、不流利\n"
                       u". 1–3分：词汇极为有限，表达不清晰、不流利，难以理解"),
};

// Turns a letter into an index, so 'A' gives 0 and 'D' gives 3. There is no range check: the
// letter must lie between 'A' and 'G', and the array must stay in letter order.
QString golden(char letter) { return kGolden[letter - 'A']; }

TEST(MoeStandard, RubricTextsAreExact) {
    for (char letter = 'A'; letter <= 'G'; ++letter) {
        EXPECT_EQ(moeRubricText(letter), golden(letter)) << letter;
        // A final line feed would alter the prompt that the rubric is placed in.
        EXPECT_FALSE(moeRubricText(letter).endsWith(QLatin1Char('\n'))) << letter;
    }
    // Empty lines are empty texts between two line feeds.
    EXPECT_TRUE(moeRubricText('D').contains(QStringLiteral("语句不适当\n\n\n表达评分（10分，含发音）")));
    // D has 14 lines and so 13 line feeds, two of its lines being empty. G has the same layout
    // with a single empty line, hence 12. The counts catch a lost or doubled empty line even if
    // the copy above were changed in the same way.
    EXPECT_EQ(moeRubricText('D').count(QLatin1Char('\n')), 13);
    EXPECT_EQ(moeRubricText('G').count(QLatin1Char('\n')), 12);
    // An unknown letter gives an empty text, not a failure.
    EXPECT_TRUE(moeRubricText('H').isEmpty());
}

// Both arrays are indexed by level, from 0 to 5. Level 4, for example, gives G for the oral exam
// and B for the composition.
TEST(MoeStandard, EachLevelHasItsRubric) {
    const char oral[] = {'A', 'C', 'D', 'D', 'G', 'G'};
    const char composition[] = {'F', 'F', 'F', 'E', 'B', 'B'};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(moeStandardFor(true, level), golden(oral[level])) << level;
        EXPECT_EQ(moeStandardFor(false, level), golden(composition[level])) << level;
    }
    // Primary3 and Primary4 share the oral text; their compositions differ.
    EXPECT_EQ(moeStandardFor(true, 2), moeStandardFor(true, 3));
    // Level 2 uses F for the composition and level 3 uses E, so the two levels cannot be merged
    // although their oral rubric D is the same.
    EXPECT_NE(moeStandardFor(false, 2), moeStandardFor(false, 3));
    // An unknown exam kind, an unknown level and a level just outside 0 to 5 on either side give
    // no rubric at all, instead of the nearest one.
    EXPECT_EQ(moeStandardFor(std::nullopt, 2), std::nullopt);
    EXPECT_EQ(moeStandardFor(true, std::nullopt), std::nullopt);
    EXPECT_EQ(moeStandardFor(true, 6), std::nullopt);
    EXPECT_EQ(moeStandardFor(true, -1), std::nullopt);
}

TEST(MoeStandard, ActionReadsThePupilsLevel) {
    AiActionsEnvironment env;
    std::optional<int> level = 4;
    // The reader holds level by reference, so changing the variable changes what the next call
    // sees without building a new environment. The variable must outlive env's use of this reader.
    env.studentLevel = [&] { return level; };
    EXPECT_EQ(QCoro::waitFor(getMoeStandardAction(true, env)), golden('G'));
    EXPECT_EQ(QCoro::waitFor(getMoeStandardAction(false, env)), golden('B'));
    EXPECT_EQ(QCoro::waitFor(getMoeStandardAction(std::nullopt, env)), std::nullopt);
    // A level that has become unknown gives no rubric; the one found earlier is not kept.
    level.reset();
    EXPECT_EQ(QCoro::waitFor(getMoeStandardAction(true, env)), std::nullopt);

    // The reader of an app state reads its pupil; without a reader no level is known.
    LWAppState::resetForTests();
    // The letters expected below depend on this starting level. Primary3 corresponds to index 2 in
    // the table, which gives D for the oral exam and F for the composition.
    ASSERT_EQ(LWAppState::instance().student(), StudentLevel::Primary3);
    env.studentLevel = AiActionsEnvironment::levelOf(LWAppState::instance());
    EXPECT_EQ(QCoro::waitFor(getMoeStandardAction(true, env)), golden('D'));
    EXPECT_EQ(QCoro::waitFor(getMoeStandardAction(false, env)), golden('F'));
    // Without an environment argument there is no level reader, so the result is empty even though
    // the app state has a level.
    EXPECT_EQ(QCoro::waitFor(getMoeStandardAction(true)), std::nullopt);
    // The app state is shared by the whole process, so it is reset again to keep this test from
    // influencing later ones.
    LWAppState::resetForTests();
}

}  // namespace
}  // namespace quillon
