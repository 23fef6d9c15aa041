/*
 * Checks the questions of a quiz and converts them between JSON and QuizQuestion. readQuestion
 * goes from presence and type to the options, then the index into them, then text lengths, and
 * stops at the first problem; later steps rely on the earlier ones. textProblem is the length and
 * control character check for all the texts.
 */
#include "relay/server/quiz_questions.h"

#include <set>

#include "common/classroom/classroom_limits.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

namespace {
const std::set<std::string, std::less<>> kQuestionTypes = {"charToPinyin", "pinyinToChar", "toneSelect"};
}  // namespace

std::string textProblem(std::string_view key, std::string_view value, std::size_t maxCodePoints) {
    if (hasControl(value)) return inQuotes(key) + " must not contain control characters";
    if (codePoints(value) > maxCodePoints) {
        return inQuotes(key) + " is too long (at most " + std::to_string(maxCodePoints) + " characters)";
    }
    return {};
}

// The problem is worded to follow a prefix that the caller adds, as in "Question 3: is not an
// object".
std::optional<QuizQuestion> readQuestion(const Json& value, std::string* problem) {
    if (!value.is_object()) {
        *problem = "is not an object";
        return std::nullopt;
    }
    FrameReader r(value);
    QuizQuestion q;
    q.zi = r.text("zi").value_or("");
    q.pinyin = r.text("pinyin").value_or("");
    q.translation = r.text("translation").value_or("");
    const auto type = r.text("type", Need::required);
    const auto correct = r.integer("correct_index", Need::required);
    // Past this point type and correct both hold a value, which the dereferences below depend on.
    if (!r.ok()) {
        *problem = r.error();
        return std::nullopt;
    }
    // Looked up directly, since FrameReader has no lookup for lists.
    const auto options = value.find("options");
    if (options == value.end() || !options->is_array()) {
        *problem = "\"options\" must be a list of texts";
        return std::nullopt;
    }
    if (options->empty() || options->size() > classroom::kMaxQuizOptions) {
        *problem = "must have 1 to " + std::to_string(classroom::kMaxQuizOptions) + " options";
        return std::nullopt;
    }
    for (const auto& option : *options) {
        if (!option.is_string() || option.get_ref<const std::string&>().empty()) {
            *problem = "\"options\" must be a list of texts that are not empty";
            return std::nullopt;
        }
        q.options.push_back(option.get<std::string>());
    }
    if (!kQuestionTypes.count(*type)) {
        *problem = "\"type\" must be \"charToPinyin\", \"pinyinToChar\" or \"toneSelect\"";
        return std::nullopt;
    }
    q.type = *type;
    // Needs the options filled in first: with four of them 0 to 3 pass. The comparison is made in
    // 64 bits, so a huge index is refused before the cast to int could cut it down.
    if (*correct < 0 || *correct >= std::int64_t(q.options.size())) {
        *problem = "\"correct_index\" must name one of its options";
        return std::nullopt;
    }
    q.correctIndex = int(*correct);
    // Each check runs only while why is empty, so the first problem found is the one reported.
    std::string why = textProblem("zi", q.zi, classroom::kMaxQuizCharacterCodePoints);
    if (why.empty()) why = textProblem("pinyin", q.pinyin, classroom::kMaxQuizPinyinCodePoints);
    if (why.empty()) why = textProblem("translation", q.translation, classroom::kMaxQuizTranslationCodePoints);
    for (const auto& option : q.options) {
        if (why.empty()) why = textProblem("options", option, classroom::kMaxQuizOptionCodePoints);
    }
    if (!why.empty()) {
        *problem = why;
        return std::nullopt;
    }
    return q;
}

// Writes the same six keys that readQuestion reads; a new field has to be added to both, or it is
// lost when a stored question is read back.
Json questionJson(const QuizQuestion& question) {
    Json out = Json::object();
    out["zi"] = question.zi;
    out["pinyin"] = question.pinyin;
    out["translation"] = question.translation;
    out["type"] = question.type;
    out["options"] = question.options;
    out["correct_index"] = question.correctIndex;
    return out;
}

}  // namespace quillon::relay
