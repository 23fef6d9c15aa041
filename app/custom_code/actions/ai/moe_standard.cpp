/*
 * Holds the rubric texts as fixed tables of lines and picks one by oral flag and level. The choice
 * runs in two steps: moeRubricLetter maps flag and level index to a letter, and moeRubricText
 * joins that letter's table into one string. moeStandardFor chains the two and turns absent input
 * or an unknown level into no rubric, while getMoeStandardAction feeds it the level held by the
 * environment. The texts are also parsed: rubricScale reads the maximum points out of their
 * headings, so a changed heading changes the scale on which scores are placed.
 */
#include "app/custom_code/actions/ai/moe_standard.h"

#include "app/custom_code/actions/ai/ai_actions_environment.h"

#include <QStringList>

#include <array>

namespace quillon {

namespace {

// The marking rubrics of the Singapore Ministry of Education, one line per
// entry; an empty entry is an empty line of the rubric.
// Rubric A: oral, Primary1.
const char16_t* const kRubricA[] = {
    u"内容、语文表达和流利度评分（5分）",       u". 5分：叙述很清楚，很有条理，说话时用词适当，自然流利，很少迟疑",
    u". 4分：叙述相当清楚有条理，用词很少错误", u". 3分：叙述还算清楚，表达还算流利",
    u". 2分：尝试叙述图意，但表达不理想",       u". 1分：无法表达清楚",
};

// Rubric C: oral, Primary2.
const char16_t* const kRubricC[] = {
    u"内容、语文表达和流利度评分（20分）",        u". 9–10分：叙述很清楚，很有条理，说话时用词适当，自然流利，很少迟疑",
    u". 7–8分：叙述相当清楚有条理，用词很少错误", u". 5–6分：叙述还算清楚，表达还算流利",
    u". 3–4分：尝试叙述图意，但表达不理想",       u". 0–2分：无法表达清楚",
};

// Rubric D: oral, Primary3 and Primary4.
const char16_t* const kRubricD[] = {
    u"内容评分（10分）",
    u". 9–10分：内容十分全面、适当， 叙述很清楚，很有条理，自然流利，用词适当、丰富",
    u". 7–8分：内容相当全面、适当，叙述相当清楚有条理，偶尔会迟疑，大部分的用词适当、丰富",
    u". 5–6分：内容大致上充足、适当，叙述还算清楚，表达还算流利，用词基本，语句偶尔不适当",
    u". 3–4分：内容较不足、不适当，叙述不流利，也不清楚，有些迟疑，用词基本，语句不适当",
    u". 0–2分：内容不足、不适当，表达不清楚，也不流利、经常迟疑，用词不当，语句不适当",
    u"",
    u"",
    u"表达评分（10分，含发音）",
    u". 9–10分：能够全面地发表看法，并做出充分的解释和说明",
    u". 7–8分：能够发表看法，并加以说明，",
    u". 5–6分：能够发表看法，也能够做出某些说明",
    u". 3–4分：只能够发表一些看法，却不能加以说明",
    u". 0–2分：无法发表看法",
};

// Rubric G: oral, Primary5 and Primary6.
const char16_t* const kRubricG[] = {
    u"内容评分（15分）",
    u". 13–15分：回应完整，充分表达个人想法，能持续交流",
    u". 10–12分：回应完整，部分表达个人看法，交流能力较强",
    u". 7–9分：回应基本，偶尔能表达看法，交流有困难",
    u". 4–6分：回应有限，难以扩展，交流困难",
    u". 1–3分：几乎无法回应，无法进行交流",
    u"",
    u"表达评分（15分，含发音）",
    u". 13–15分：词汇丰富且恰当，表达流利清晰",
    u". 10–12分：大多数时候词汇恰当，表达基本流利清晰",
    u". 7–9分：词汇基本恰当，句子简单，偶尔不清晰",
    u". 4–6分：词汇基本但使用不恰当，表达不清晰、不流利",
    u". 1–3分：词汇极为有限，表达不清晰、不流利，难以理解",
};

// Rubric F: composition, Primary1 to Primary3.
const char16_t* const kRubricF[] = {
    u"内容评分（7分）",
    u". 6-7分：符合题目要求，内容完整，条理清楚",
    u". 3–5分：不完全符合题目要求，内容有些缺漏，条理不够清楚",
    u". 1–2分：不符合题目要求，内容严重缺漏，条理不清楚",
    u"",
    u"表达评分（8分，含发音）",
    u". 6-8分：表达清楚、连贯。句子通顺、词语正确。段落格式正确。",
    u". 3-5分：表达比较清楚、连贯。多数句子通顺、多数词语正确。汉字/拼音错误不多。段落格式正确。",
    u". 1-2分：表达不清楚、不连贯。多数句子不通顺、多数词语不正确。汉字/拼音错误较多。段落格式不正确、标点错误较多",
};

// Rubric E: composition, Primary4.
const char16_t* const kRubricE[] = {
    u"内容评分（7分）",
    u". 7分：内容充实，内容切合题旨，内容清楚、有条理",
    u". 5–6分：内容相当充实，内容绝大部分切合题旨，内容相当清楚、相当有条理",
    u". 3–4分：内容不足，内容还算切合题旨，内容层次不甚清楚、不太有条理",
    u". 1–2分：内容非常不足，内容不切合题旨，内容杂乱",
    u"",
    u"表达评分（8分，含发音）",
    u". 7-8分：句式多样化，而且正确。用词适当，段落分明",
    u". 5-6分：句式有变化，而且基本上正确。用词还算适当，段落还算分明",
    u". 3-4分：句式变化少，而且有些错误。用词不甚适当。段落不甚分明",
    u". 1-2分：句子结构不完整。用词不当，段落不分明",
};

// Rubric B: composition, Primary5 and Primary6.
const char16_t* const kRubricB[] = {
    u"内容评分（20分）",
    u". 17–20分：内容充实，内容切合题旨，内容生动",
    u". 13–16分：内容相当充实，内容绝大部分切合题旨，内容相当生动",
    u". 9–12分：内容还算充实，内容还算切合题旨，内容还算完整",
    u". 5–8分：内容不足，内容不大切合题旨，内容空洞",
    u". 1–4分：内容非常不足，内容不切合题旨，内容杂乱",
    u"",
    u"表达评分（15分，含发音）",
    u". 17–20分：语句通顺。句式多样化，而且正确。词汇丰富，而且使用正确。结构严谨，条理清晰，段落分明",
    u". "
    u"13–16分：语句绝大部分通顺。句式有变化，而且基本上正确。词汇相当丰富，而且基本上使用正确。结构完整，条理相当清晰，"
    u"段落相当分明",
    u". 9–12分：语句还算通顺。句式变化少。词汇有限，用词还算正确。结构还算完整，段落还算分明",
    u". 5–8分：语句欠通顺。句式没有变化。词汇贫乏，用词不大正确。结构不完整，段落欠分明",
    u". 1–4分：语句完全不通顺。句子结构不完整。词汇非常贫乏。结构杂乱无章。",
};

// The array is taken by reference so that its length N is deduced, and a rubric can gain or lose
// lines without a count to update. Line feeds go only between entries, so one empty entry shows as
// two line feeds in a row, and the two empty entries in rubric D as three.
template <std::size_t N>
QString joinLines(const char16_t* const (&lines)[N]) {
    QStringList joined;
    for (const char16_t* line : lines) joined.append(QString::fromUtf16(line));
    return joined.join(QLatin1Char('\n'));
}

}  // namespace

// The text is joined afresh on each call. A new rubric needs its table, a case here and its letter
// in the tables of moeRubricLetter; a letter without a case would give an empty text, which
// moeStandardFor would return as a present value.
QString moeRubricText(char letter) {
    switch (letter) {
    case 'A': return joinLines(kRubricA);
    case 'B': return joinLines(kRubricB);
    case 'C': return joinLines(kRubricC);
    case 'D': return joinLines(kRubricD);
    case 'E': return joinLines(kRubricE);
    case 'F': return joinLines(kRubricF);
    case 'G': return joinLines(kRubricG);
    default: return {};
    }
}

// Index 3 (Primary4), for example, gives 'D' for oral and 'E' for composition.
char moeRubricLetter(bool oral, int levelIndex) {
    // Primary1 to Primary6.
    static constexpr std::array<char, 6> kOral{'A', 'C', 'D', 'D', 'G', 'G'};
    static constexpr std::array<char, 6> kComposition{'F', 'F', 'F', 'E', 'B', 'B'};
    // One check covers both tables because they have the same length; they must stay equally long.
    if (levelIndex < 0 || levelIndex >= int(kOral.size())) return 0;
    return oral ? kOral[levelIndex] : kComposition[levelIndex];
}

// An absent flag is not taken as composition: without it there is no rubric. An index such as 6
// gets the letter 0 and also ends without one.
std::optional<QString> moeStandardFor(std::optional<bool> oral, std::optional<int> levelIndex) {
    if (!oral.has_value() || !levelIndex.has_value()) return std::nullopt;
    const char letter = moeRubricLetter(*oral, *levelIndex);
    if (letter == 0) return std::nullopt;
    return moeRubricText(letter);
}

// The level is read when the task runs, and nothing is awaited.
QCoro::Task<std::optional<QString>> getMoeStandardAction(std::optional<bool> oral, AiActionsEnvironment env) {
    co_return moeStandardFor(oral, env.levelIndex());
}

}  // namespace quillon
