/*
 * Builds both prompts of the video exam: one has the model invent questions about a video, the
 * other has it grade the recorded answers. The first asks for a JSON list of objects with a
 * "question" key, the form parseVideoQuestionsReply reads. The second asks for a single object,
 * which parseVideoAssessmentReply cuts out and reads. Both builders only assemble text; the video
 * itself is not handled here.
 */
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include "app/loomwork/custom_functions/prompts/prompt_blocks.h"

#include <QStringList>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {
// The number of questions the generator asks for.
constexpr int kVideoQuestionCount = 3;
}  // namespace

QString buildVideoQuestionPrompt(int gradeIndex) {
    const QString g = gradeName(gradeIndex);
    // The count is inserted in two sentences, but the three question patterns and the
    // three-element sample list are written out in the template. Raising the constant to 4 alone
    // would ask for four questions while describing three, so all of these must change together.
    const QString count = QString::number(kVideoQuestionCount);
    // This prompt spells out its own closing demands instead of using strictTail, whose line about
    // score values would not suit a list of questions.
    return u"你是一位经验丰富的新加坡小学华文口试考官。你正在为一名**"_s + g +
           u"**学生准备口试看视频说话练习。\n\n"
           u"## 任务\n"
           u"仔细观看以下视频，理解视频的主题和关键内容，然后为学生生成恰好 "_s +
           count +
           u" 道口试问题。\n\n"
           u"## 问题结构（严格遵守）\n"
           u"必须按照以下固定模式生成 "_s +
           count +
           u" 道问题：\n\n"
           u"**第1题 —— 视频内容理解题（point + elaborate）**\n"
           u"- 针对视频中的一个关键行为、事件或观点提问。\n"
           u"- 要求学生指出要点（point）并加以说明（elaborate）。\n"
           u"- 示例：「你认为录像中的哪个行为是错的？请说明为什么这个行为是错的。」\n\n"
           u"**第2题 —— 联系自身题（point + elaboration + experience）**\n"
           u"- 以视频主题为出发点，请学生谈谈自己的做法或经验。\n"
           u"- 要求学生提出要点（point）、展开说明（elaboration），并结合自身经历（experience）。\n"
           u"- 可以要求学生谈多个要点。\n"
           u"- 示例：「请你谈谈你会如何保持身体健康。」\n\n"
           u"**第3题 —— 学校角色题（point + elaborate）**\n"
           u"- 以视频主题为基础，询问学校可以如何在该方面帮助学生。\n"
           u"- 要求学生提出要点（point）并加以说明（elaborate）。\n"
           u"- 示例：「你认为学校可以如何帮助学生保持身体健康？」\n\n"
           u"## 要求\n"
           u"1. 问题难度适合"_s +
           g +
           u"学生的理解和表达能力。\n"
           u"2. 问题用中文撰写，简洁明了，适合口头回答。\n"
           u"3. 每道问题必须与视频内容紧密相关。\n"
           u"4. 不要在问题中出现\"point\"、\"elaborate\"、\"experience\"等英文标注。\n\n"
           u"## 输出格式\n"
           u"仅输出一个合法的 JSON 数组，格式如下：\n"
           u"[\n"
           u"  {\"question\": \"问题1\"},\n"
           u"  {\"question\": \"问题2\"},\n"
           u"  {\"question\": \"问题3\"}\n"
           u"]\n\n"
           u"严格要求：\n"
           u"- 只输出 JSON 数组，不要有任何其他文字、markdown 或注释。\n"
           u"- JSON 必须能被 json.decode() 成功解析。\n"_s;
}

// Builds the variable parts first, the question records and the optional topic, and then places
// them between the fixed background and the grading rules.
QString buildVideoAssessmentPrompt(const QList<QVariantMap>& records, int gradeIndex, const QString& topicSummary) {
    const QString g = gradeName(gradeIndex);

    QStringList blocks;
    blocks.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QVariantMap& record = records.at(i);
        // A missing key yields an invalid QVariant, which counts as null, so an absent answer
        // needs no separate test.
        const QVariant answer = record.value(u"answer"_s);
        const QString answerText = answer.isNull() ? u"（未作答）"_s : answer.toString();
        // Numbering for the model starts at 1, while the reply format asks for questionIndex from
        // 0: the feedback on "题目 1" comes back with index 0. Code that matches feedback to records
        // can therefore use questionIndex as the list position.
        blocks << u"题目 "_s + QString::number(i + 1) + u"："_s + record.value(u"question"_s).toString() +
                      u"\n学生回答："_s + answerText;
    }

    // The topic brings its own blank line, so without a summary the section vanishes and leaves no
    // gap before the records heading.
    const QString topicBlock = topicSummary.isEmpty() ? QString() : u"视频主题概述："_s + topicSummary + u"\n\n"_s;

    // The question count is taken from the records, so it agrees with the blocks listed below it;
    // two records give "2" and two blocks separated by a blank line. An empty list still produces
    // a complete prompt, with a count of 0 and nothing under the records heading.
    return u"你是一位资深的新加坡小学华文教师，专门评估"_s + g +
           u"学生的口试表现。\n\n"
           u"## 任务背景\n"
           u"一名"_s +
           g + u"学生观看了一段视频后，针对 "_s + QString::number(records.size()) +
           u" 道口试问题进行了口头回答。\n"
           u"答案已通过语音转文字（STT）转录。你需要给出全面的评估和建设性的反馈。\n\n"_s +
           topicBlock + u"## 学生的问答记录\n\n"_s + blocks.join(u"\n\n"_s) +
           u"\n\n## 评估维度\n"
           u"1. 内容理解（Content "
           u"Understanding）：学生是否正确理解了视频内容？回答是否切题？是否能提出要点并加以说明？\n"
           u"2. 语言表达（Language Expression）：用词是否准确？句子是否通顺？\n"
           u"3. 思维深度（Critical Thinking）：回答是否有独立思考？是否能展开说明？是否能结合自身经历？\n"
           u"4. 整体表现（Overall Performance）：综合以上维度给出总评分。\n\n"
           u"## 输出格式\n"
           u"仅输出一个合法 JSON 对象，格式如下：\n"
           u"{\n"
           u"  \"overallScore\": 数字(0-100),\n"
           u"  \"summary\": \"英文总评（2-3句）\",\n"
           u"  \"summaryChinese\": \"中文总评（2-3句）\",\n"
           u"  \"strengths\": \"- 英文优点1\\n- 英文优点2\",\n"
           u"  \"strengthsChinese\": \"- 中文优点1\\n- 中文优点2\",\n"
           u"  \"improvements\": \"- 英文改进建议1\\n- 英文改进建议2\",\n"
           u"  \"improvementsChinese\": \"- 中文改进建议1\\n- 中文改进建议2\",\n"
           u"  \"questionFeedbacks\": [\n"
           u"    {\n"
           u"      \"questionIndex\": 0,\n"
           u"      \"score\": 数字(0-100),\n"
           u"      \"feedback\": \"英文反馈\",\n"
           u"      \"feedbackChinese\": \"中文反馈\"\n"
           u"    }\n"
           u"  ]\n"
           u"}\n\n"
           u"评分规则：\n"
           u"- overallScore 是 0-100 的综合分数。\n"
           u"- questionFeedbacks 数组中每道题一个对象，questionIndex 从 0 开始。\n"
           u"- 每道题的 score 也是 0-100。\n"
           u"- 评语应具建设性，适合"_s +
           g +
           u"学生。这是口试评估，评语中禁止使用\"作文\"、\"文章\"等书面表达词语。\n"
           u"- 请使用\"口头回答\"、\"表达\"、\"说话\"等口语相关表述。\n\n"_s +
           prompt_blocks::strictTail();
}

}  // namespace quillon
