/*
 * Supplies the grade names and the text sections that the prompt builders join together. Each
 * block brings its own leading or trailing line breaks, so the builders' spacing depends on them:
 * changing a break here shifts the layout of every prompt that uses the block.
 */
#include "app/loomwork/custom_functions/prompts/prompt_blocks.h"

#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

namespace quillon {

using namespace Qt::StringLiterals;

QString gradeName(int gradeIndex) {
    switch (gradeIndex) {
    case 0: return u"小一"_s;
    case 1: return u"小二"_s;
    case 2: return u"小三"_s;
    case 3: return u"小四"_s;
    case 4: return u"小五"_s;
    case 5: return u"小六"_s;
    default: return u"小学生"_s;
    }
}

namespace prompt_blocks {

// With all three values empty, the heading still appears. The rubric is added without a final line
// feed, so the caller starts its next section with its own blank line.
QString materials(const QString& title, const QString& keyContent, const QString& moeRubric) {
    QString s = u"\n\n## 待评估资料\n\n"_s;
    if (!title.isEmpty()) s += u"题目："_s + title + u'\n';
    if (!keyContent.isEmpty()) s += u"关键内容提示："_s + keyContent + u'\n';
    s += u'\n';
    if (!moeRubric.isEmpty()) s += u"教育部评分标准(MOE)\n"_s + moeRubric;
    return s;
}

QString evaluationOutput() {
    // The doubled backslashes put a visible \n into the prompt, showing the model to write the
    // escape inside JSON strings and not a raw line break.
    return u"\n\n## 输出要求\n\n"
           u"请**仅**输出一个合法 JSON 对象，格式如下：\n"
           u"{\n"
           u"  \"score-content\": 数字,\n"
           u"  \"score-expression\": 数字,\n"
           u"  \"score-overall\": 数字,\n"
           u"  \"remarks\": \"- 要点1\\n- 要点2\\n- 要点3\",\n"
           u"  \"remarks-Chinese\": \"- 要点1\\n- 要点2\\n- 要点3\"\n"
           u"}\n\n"_s;
}

// Ends on an unfinished phrase without a line feed, ready for the grade name.
QString remarkRulesHead() {
    return u"评语规则：\n"
           u"- remarks（英文）和 remarks-Chinese（中文）各写 2-4 条要点。\n"
           u"- 每条以 \"- \" 开头，条与条之间用 \\n 分隔。\n"
           u"- 评语应具建设性，适合"_s;
}

QString strictTail() {
    return u"严格要求：\n"
           u"- 只输出 JSON，不要有任何其他文字、markdown 或注释。\n"
           u"- JSON 必须能被 json.decode() 成功解析。\n"
           u"- score 值必须是数字类型，不是字符串。\n"_s;
}

}  // namespace prompt_blocks
}  // namespace quillon
