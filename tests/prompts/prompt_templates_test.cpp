// Golden tests of the assessment prompt templates: every template is rendered
// for the cases of golden/cases.json and compared character for character with
// the stored text of the case.

#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "tests/support/test_helpers.h"

#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// Ends with a slash, so a caller appends the bare file name, as in goldenDir() + name + ".txt".
QString goldenDir() { return test::sourceDir() + u"/tests/prompts/golden/"_s; }

// A file that cannot be opened gives a null string, so the golden test's check for an empty text
// catches a missing file and an empty one alike.
QString readUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// A missing key becomes a null string, which lets a case leave out materials it does not use. A
// key that is present must hold a JSON string: get throws on a number or null.
QString str(const nlohmann::json& j, const char* key) {
    return j.contains(key) ? QString::fromStdString(j.at(key).get<std::string>()) : QString();
}

// The kind of the case picks the builder. "kind" is required, as at() throws without it, while a
// missing grade counts as 0, the first grade.
QString render(const nlohmann::json& c) {
    const std::string kind = c.at("kind");
    const int grade = c.value("grade", 0);
    if (kind == "oral")
        return buildEvaluationPrompt(str(c, "answer"), true, str(c, "title"), str(c, "keyContent"), str(c, "rubric"),
                                     grade);
    if (kind == "composition")
        return buildEvaluationPromptForComposition(str(c, "answer"), str(c, "title"), str(c, "keyContent"),
                                                   str(c, "rubric"), grade);
    if (kind == "stt") return buildSTTTextPrompt(str(c, "answer"), true);
    if (kind == "ocr") return buildCompositionTTextPrompt(str(c, "answer"));
    if (kind == "videoQuestion") return buildVideoQuestionPrompt(grade);
    if (kind == "videoAssessment") {
        QList<QVariantMap> records;
        for (const auto& r : c.at("records")) {
            QVariantMap m;
            // Keys are copied only when the case has them, because a record without "answer" is
            // rendered as unanswered, while one with an empty answer is rendered with nothing
            // after the label.
            if (r.contains("question")) m.insert(u"question"_s, str(r, "question"));
            if (r.contains("answer")) m.insert(u"answer"_s, str(r, "answer"));
            records << m;
        }
        return buildVideoAssessmentPrompt(records, grade, str(c, "topic"));
    }
    // The empty result also differs from the golden text, so an unknown kind is reported twice:
    // here and as a first difference at 0.
    ADD_FAILURE() << "unknown case kind " << kind;
    return {};
}

TEST(PromptTemplates, EveryTemplateMatchesItsGoldenText) {
    QFile f(goldenDir() + u"cases.json"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto cases = nlohmann::json::parse(f.readAll().toStdString());
    // Keeps a list that was cut down by mistake from passing just because few cases ran.
    ASSERT_GE(cases.size(), 10u);
    for (const auto& c : cases) {
        const QString name = str(c, "name");
        SCOPED_TRACE(name.toStdString());
        const QString expected = readUtf8(goldenDir() + name + u".txt"_s);
        // This assertion ends the whole test at the first case without a stored text, whereas a
        // differing text below is only recorded and the loop goes on to the next case.
        ASSERT_FALSE(expected.isEmpty());
        const QString actual = render(c);
        if (actual != expected) {
            // Counts UTF-16 units up to the first mismatch. When one text is a prefix of the
            // other, the index is the shorter length: for "abc" against "abcd" it is 3, and the
            // excerpt of the shorter text is empty.
            qsizetype i = 0;
            while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
            ADD_FAILURE() << "first difference at " << i << ": expected \"" << expected.mid(i, 40).toStdString()
                          << "\" got \"" << actual.mid(i, 40).toStdString() << "\"";
        }
    }
}

TEST(PromptTemplates, GradeNames) {
    const QStringList names{u"小一"_s, u"小二"_s, u"小三"_s, u"小四"_s, u"小五"_s, u"小六"_s};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gradeName(i), names[i]);
    // Grades count from 0, so -1 and 6 are the nearest values outside the six names; both fall
    // back to the general word for a pupil.
    EXPECT_EQ(gradeName(-1), u"小学生"_s);
    EXPECT_EQ(gradeName(6), u"小学生"_s);
}

TEST(PromptTemplates, OralFlagSelectsTheTemplate) {
    const QString text = u"答案"_s;
    const QString composition = buildEvaluationPromptForComposition(text, {}, {}, {}, 2);
    // An absent flag must act as false: only an explicit true selects the oral template.
    EXPECT_EQ(buildEvaluationPrompt(text, std::nullopt, {}, {}, {}, 2), composition);
    EXPECT_EQ(buildEvaluationPrompt(text, false, {}, {}, {}, 2), composition);
    EXPECT_NE(buildEvaluationPrompt(text, true, {}, {}, {}, 2), composition);
    EXPECT_EQ(buildSTTTextPrompt(text, std::nullopt), buildCompositionTTextPrompt(text));
    EXPECT_EQ(buildSTTTextPrompt(text, false), buildCompositionTTextPrompt(text));
    EXPECT_TRUE(buildSTTTextPrompt(text, true).contains(u"STT 转录文本：\n答案\n"_s));
}

TEST(PromptTemplates, EmptyMaterialsLeaveFiveLineFeeds) {
    const QString p = buildEvaluationPrompt(u"答"_s, true, {}, {}, {}, 2);
    // The line feeds are part of the prompt text, so leaving out the materials must not close the
    // gap between the heading and the transcript.
    EXPECT_TRUE(p.contains(u"## 待评估资料\n\n\n\n\n修正后的口语文字稿：\n答"_s));
}

TEST(PromptTemplates, ScoringBlockFollowsTheGrade) {
    // The oral switch from combined to itemised scoring lies between grades 1 and 2. Outside 0 to
    // 5 the name is the general one, yet the number still decides: -1 scores combined with no
    // calibration section, 7 scores itemised with one.
    const auto oral = [](int g) { return buildEvaluationPrompt(u"x"_s, true, {}, {}, {}, g); };
    EXPECT_TRUE(oral(1).contains(u"此年级（小二）采用综合评分"_s));
    EXPECT_TRUE(oral(2).contains(u"此年级（小三）采用分项评分"_s));
    EXPECT_TRUE(oral(-1).contains(u"此年级（小学生）采用综合评分"_s));
    EXPECT_FALSE(oral(-1).contains(u"## 年级期望校准"_s));
    EXPECT_TRUE(oral(7).contains(u"## 年级期望校准"_s));
    EXPECT_TRUE(oral(7).contains(u"此年级（小学生）采用分项评分"_s));
    // The composition template is itemised even at grade 0, where an oral prompt would not be.
    EXPECT_TRUE(buildEvaluationPromptForComposition(u"x"_s, {}, {}, {}, 0).contains(u"评分规则（分项评分制）"_s));
}

TEST(PromptTemplates, VideoAssessmentRecords) {
    QVariantMap answered{{u"question"_s, u"问1"_s}, {u"answer"_s, u"答1"_s}};
    QVariantMap unanswered{{u"question"_s, u"问2"_s}};
    // A null variant must read as no answer, just like the missing key, but an empty string counts
    // as an answer that happens to be blank.
    QVariantMap nullAnswer{{u"question"_s, u"问3"_s}, {u"answer"_s, QVariant::fromValue(nullptr)}};
    QVariantMap emptyAnswer{{u"question"_s, u"问4"_s}, {u"answer"_s, QString()}};
    // No topic is passed, so the topic section has to be absent altogether, heading included.
    const QString p = buildVideoAssessmentPrompt({answered, unanswered, nullAnswer, emptyAnswer}, 0);
    EXPECT_TRUE(p.contains(u"针对 4 道口试问题"_s));
    EXPECT_TRUE(
        p.contains(u"题目 1：问1\n学生回答：答1\n\n题目 2：问2\n学生回答：（未作答）\n\n"
                   u"题目 3：问3\n学生回答：（未作答）\n\n题目 4：问4\n学生回答：\n\n## 评估维度"_s));
    EXPECT_FALSE(p.contains(u"视频主题概述"_s));
}

}  // namespace
}  // namespace quillon
