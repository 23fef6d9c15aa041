/*
 * Builds the prompts that have a model clean up recognised text before it is graded. Both ask for
 * a JSON object with the single key "corrected_text", which whoever reads the reply must match.
 * The rules limit the model to recognition errors, because polishing the wording would hide the
 * pupil's real level from the later grading.
 */
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

namespace quillon {

using namespace Qt::StringLiterals;

QString buildSTTTextPrompt(const QString& text, std::optional<bool> isOral) {
    if (!isOral.value_or(false)) return buildCompositionTTextPrompt(text);
    return u"你是一位专业的华文教师，同时精通语音转文字（STT）技术。\n"
           u"一位新加坡小学生用华语进行了口头回答，已通过 STT 转录为文字。\n"
           u"转录文本可能存在识别错误（如错字、缺少标点、同音字错误等），尤其因为说话者是儿童，发音可能不够标准。\n\n"
           u"你的任务：仅修正 STT 识别错误，使文本准确反映学生的原意。\n\n"
           u"规则：\n"
           u"- 修正 STT 造成的错字、同音字错误和标点问题。\n"
           u"- 不要修改语法、句式或用词——保持学生原始表达。\n"
           u"- 不要润色、改写或提升语言水平。\n"
           u"- 如有明显的断句错误（因 STT 分段不当），可适当调整标点。\n"
           u"- 保留学生的口语化表达和用词习惯。\n\n"
           u"仅输出 JSON，不要有任何其他文字：\n"
           u"{\n"
           u"  \"corrected_text\": \"修正后的文本\"\n"
           u"}\n\n"
           u"STT 转录文本：\n"_s +
           text + u'\n';
}

// Unlike the speech prompt, this one explicitly forbids correcting faulty grammar and lets the
// model mark unreadable passages with [?]. The pupil's text comes last, after all instructions.
QString buildCompositionTTextPrompt(const QString& text) {
    return u"你是一位专业的华文教师，同时精通 OCR（光学字符识别）技术。\n"
           u"一位新加坡小学生手写了一篇华文作文，已通过 OCR 转录为文字。\n"
           u"OCR "
           u"转录可能存在识别错误（如形近字错误、缺字、多余字符、标点丢失等），尤其因为是儿童手写体，识别率可能较低。\n"
           u"\n"
           u"你的任务：仅修正 OCR 识别错误，使文本准确反映学生的原始手写内容。\n\n"
           u"规则：\n"
           u"- 修正 OCR 造成的错字、形近字错误、缺字和标点问题。\n"
           u"- 不要修改语法、句式或用词——保持学生原始写作。\n"
           u"- 不要润色、改写或提升语言水平。\n"
           u"- 不要纠正学生的语法错误或病句——这些是学生真实水平的体现。\n"
           u"- 如有明显的 OCR 乱码（无意义字符串），可尝试推测原字或标注为 [?]。\n\n"
           u"仅输出 JSON，不要有任何其他文字：\n"
           u"{\n"
           u"  \"corrected_text\": \"修正后的文本\"\n"
           u"}\n\n"
           u"OCR 转录文本：\n"_s +
           text + u'\n';
}

}  // namespace quillon
