/*
 * Assembles the grading prompts for oral answers and compositions by appending sections in a fixed
 * order: role and background, grade calibration, materials, the pupil's text, reply format,
 * scoring rules, remark rules and closing demands. The shared sections come from prompt_blocks,
 * and the rest is written out in each builder. The score keys named in the rules are those that
 * parseGPTReply normalises, so renaming one means changing the shared format block and the parser
 * too.
 */
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include "app/loomwork/custom_functions/prompts/prompt_blocks.h"

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

QString oralEvaluationPrompt(const QString& text, const QString& title, const QString& keyContent,
                             const QString& moeRubric, int gradeIndex) {
    const QString g = gradeName(gradeIndex);
    QString s;
    // Adjacent literals are joined into one before the closing _s makes a QString of them. Values
    // are added with + rather than arg(), so a "%1" inside an answer or title is left alone.
    s += u"你是一位资深华文教师，专门评估新加坡小学"_s + g +
         u"学生的华文口试表现。你熟悉新加坡教育部（MOE）的口试评分标准，并能针对小学生给出友善且有建设性的评价。\n\n"
         u"## 任务背景\n"
         u"一名"_s +
         g +
         u"学生针对口试题目进行了口头回答。其口语已通过语音转文字（STT）转录，并经语言模型修正了语音识别错误。你将基于"
         u"修正后的文字稿评估学生表现。\n\n"
         u"注意：\n"
         u"- 文字稿来自语音转录，可能仍有少量错误，请以理解大意为主。\n"
         u"- 请严格按照下方提供的 MOE 评分标准中的分数范围评分。\n"
         u"- 评分应与标准中的描述对应，不要随意给分。\n"_s;
    // An unknown level (-1) skips this section, since calibrating against a grade makes no sense
    // when only the generic name is available.
    if (gradeIndex >= 0) {
        s += u"## 年级期望校准\n"
             u"你正在评估的是一名**"_s +
             g +
             u"**学生。请注意：\n"
             u"- 评分标准的要求与年级对应——高年级标准远高于低年级。\n"
             u"- 对于"_s +
             g +
             u"学生，请严格按照该年级的评分描述评判。高年级的用词、条理、流利度要求都更高。\n"
             u"- 同样的回答内容，在低年级可能得高分，但在高年级由于标准更高，应该得更低的分数。\n"
             u"- 请仔细对照评分标准中每个分数段的描述，选择最匹配的分数。"_s;
    }
    s += prompt_blocks::materials(title, keyContent, moeRubric);
    s += u"\n\n修正后的口语文字稿：\n"_s + text;
    s += prompt_blocks::evaluationOutput();
    // Index 2 (Primary 3) and above gets separate content and expression marks whose sum is the
    // overall score, for example 7 + 8 = 15. Indexes 0 and 1, and also -1, get one combined mark
    // repeated in all three fields, so the overall is then not a sum.
    if (gradeIndex >= 2) {
        s += u"评分规则（分项评分制）：\n"
             u"- 此年级（"_s +
             g +
             u"）采用分项评分，内容和表达分开计分。\n"
             u"- score-content = 内容分，score-expression = 表达分。\n"
             u"- score-overall = score-content + score-expression。\n"
             u"- 分数必须是纯数字（如 7），不要写成 \"7/15\" 格式。\n"
             u"- 严格按照上方 MOE 标准中各分项的分数范围和描述来评分。"_s;
    } else {
        s += u"评分规则（综合评分制）：\n"
             u"- 此年级（"_s +
             g +
             u"）采用综合评分，只有一个总分，不分内容和表达。\n"
             u"- score-content、score-expression 和 score-overall 三个字段填写**相同的分数**。\n"
             u"- 分数必须是纯数字（如 3），不要写成 \"3/5\" 格式。\n"
             u"- 严格按照上方 MOE 标准的分数范围和描述来评分。"_s;
    }
    // The shared head stops in mid-sentence, so the grade name and the literal after it must
    // follow directly, with no line break between them.
    s += u"\n\n"_s + prompt_blocks::remarkRulesHead() + g +
         u"学生阅读，指出优点与可改进之处。\n"
         u"- 不要重复评分数字，重点写具体建议。\n"
         u"- "
         u"这是口试评估，不是作文评估。评语中**禁止**"
         u"使用\"作文\"、\"文章\"、\"写作\"、\"这篇\"、\"essay\"、\"composition\"、\"writing\"等书面表达相关词语。\n"
         u"- 请使用\"口头回答\"、\"表达\"、\"说话\"、\"oral response\"等口语相关表述。\n\n"_s +
         prompt_blocks::strictTail();
    return s;
}

}  // namespace

QString buildEvaluationPrompt(const QString& text, std::optional<bool> isOral, const QString& title,
                              const QString& keyContent, const QString& moeRubric, int gradeIndex) {
    // An absent isOral counts as false and leads to the composition prompt.
    if (isOral.value_or(false)) return oralEvaluationPrompt(text, title, keyContent, moeRubric, gradeIndex);
    return buildEvaluationPromptForComposition(text, title, keyContent, moeRubric, gradeIndex);
}

// Follows the same section order as the oral prompt but keeps its own wording throughout, so a
// change of policy in one has to be repeated in the other.
QString buildEvaluationPromptForComposition(const QString& text, const QString& title, const QString& keyContent,
                                            const QString& moeRubric, int gradeIndex) {
    const QString g = gradeName(gradeIndex);
    QString s;
    s += u"你是一位资深华文教师，专门评估新加坡小学"_s + g +
         u"学生的华文作文。你熟悉新加坡教育部（MOE）的作文评分标准，并能针对小学生给出友善且有建设性的评价。\n\n"
         u"## 任务背景\n"
         u"一名"_s +
         g +
         u"学生根据题目或图画情境撰写了一篇华文作文。手写作文已通过 "
         u"OCR（光学字符识别）转录，并经语言模型修正了识别错误。你将基于修正后的文字稿，评估学生的写作表现。\n\n"
         u"注意：\n"
         u"- 文字稿来自 OCR 转录，可能仍有少量识别错误，请以理解大意为主。\n"
         u"- 请严格按照下方提供的 MOE 评分标准中的分数范围评分。\n"
         u"- 评分应与标准中的描述对应，不要随意给分。\n"
         u"- 作文评估重点关注：内容的完整性与切题程度、语言表达的准确性与流畅度。\n"_s;
    // The same condition as in the oral prompt, so that both leave out calibration for an unknown
    // level.
    if (gradeIndex >= 0) {
        s += u"## 年级期望校准\n"
             u"你正在评估的是一名**"_s +
             g +
             u"**学生的作文。请注意：\n"
             u"- 评分标准的要求与年级对应——高年级标准远高于低年级。\n"
             u"- 对于"_s +
             g +
             u"学生，请严格按照该年级的评分描述评判。高年级对内容充实度、用词、句式多样性、条理清晰度的要求都更高。\n"
             u"- 同样的作文内容，在低年级可能得高分，但在高年级由于标准更高，应该得更低的分数。\n"
             u"- 请仔细对照评分标准中每个分数段的描述，选择最匹配的分数。"_s;
    }
    s += prompt_blocks::materials(title, keyContent, moeRubric);
    s += u"\n\n学生作文（修正后）：\n"_s + text;
    s += prompt_blocks::evaluationOutput();
    // There is no branch on the grade here: compositions are marked by content plus expression at
    // every level, while the lowest oral grades get a single mark.
    s += u"评分规则（分项评分制）：\n"
         u"- score-content = 内容分，score-expression = 表达分。\n"
         u"- score-overall = score-content + score-expression。\n"
         u"- 分数必须是纯数字（如 3、7.5），不要写成 \"3/10\" 格式。\n"
         u"- 严格按照上方 MOE 标准中各分项的分数范围和描述来评分。"_s;
    s += u"\n\n"_s + prompt_blocks::remarkRulesHead() + g +
         u"学生阅读。\n"
         u"- 指出内容优点、语言表达的亮点、以及可改进的具体方向（如用词、句式、条理等）。\n"
         u"- 不要重复评分数字。\n\n"_s +
         prompt_blocks::strictTail();
    return s;
}

}  // namespace quillon
