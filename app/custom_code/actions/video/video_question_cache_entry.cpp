/*
 * Carries a question set between the generation result, the cache entry and the entry's JSON. A
 * new set goes through fromResult and toJson, a stored one through fromJson and toResult; the
 * entry adds only a time, which toResult leaves out. Reading makes do with missing members but
 * throws on a wrong shape, so callers of fromJson must be ready to catch.
 */
#include "app/custom_code/actions/video/video_question_cache_entry.h"

#include "app/custom_code/actions/video/video_json_text.h"

#include <stdexcept>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& item : list) out.push_back(item.toStdString());
    return out;
}

QStringList readList(const Json& json, const char* key) {
    QStringList out;
    const auto it = json.find(key);
    if (it == json.end()) return out;
    // Only an absent key counts as an empty list: a member that is there but null is refused as
    // well.
    if (!it->is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
    for (const Json& item : *it) {
        // Items need not be strings: the number 7 becomes "7", while null becomes empty text and
        // is dropped below.
        const QString text = jsonValueText(item);
        if (!text.trimmed().isEmpty()) out << text;
    }
    return out;
}

}  // namespace

Json VideoQuestionCacheEntry::toJson() const {
    Json json = Json::object();
    // ordered_json keeps members as they were inserted, so the order of these assignments is the
    // order of the stored text.
    json["questions"] = textList(questions);
    json["contextText"] = contextText.toStdString();
    json["descriptionText"] = descriptionText.toStdString();
    json["hints"] = textList(hints);
    json["usedTranscript"] = usedTranscript;
    json["source"] = source.toStdString();
    json["updatedAtMillis"] = updatedAtMillis;
    return json;
}

VideoQuestionCacheEntry VideoQuestionCacheEntry::fromJson(const Json& json, qint64 nowMillis) {
    if (!json.is_object()) throw std::invalid_argument("a cache entry is an object");
    VideoQuestionCacheEntry entry;
    entry.questions = readList(json, "questions");
    entry.contextText = jsonMemberText(json, "contextText");
    entry.descriptionText = jsonMemberText(json, "descriptionText");
    entry.hints = readList(json, "hints");
    const auto used = json.find("usedTranscript");
    // The type is tested before get, which throws on other types; the number 1 or the text "true"
    // therefore reads as false.
    entry.usedTranscript = used != json.end() && used->is_boolean() && used->get<bool>();
    const auto updated = json.find("updatedAtMillis");
    // A fraction such as 1.5 is not an integer and gives nowMillis too.
    entry.updatedAtMillis = updated != json.end() && updated->is_number_integer() ? updated->get<qint64>() : nowMillis;
    entry.source = jsonMemberText(json, "source");
    return entry;
}

VideoQuestionCacheEntry VideoQuestionCacheEntry::fromResult(const VideoQuestionGenerationResult& result,
                                                            qint64 updatedAtMillis) {
    VideoQuestionCacheEntry entry;
    entry.questions = result.questions;
    entry.contextText = result.context;
    entry.descriptionText = result.description;
    entry.hints = result.hints;
    entry.usedTranscript = result.usedTranscript;
    entry.source = result.source;
    entry.updatedAtMillis = updatedAtMillis;
    return entry;
}

VideoQuestionGenerationResult VideoQuestionCacheEntry::toResult() const {
    VideoQuestionGenerationResult result;
    result.questions = questions;
    result.context = contextText;
    result.description = descriptionText;
    result.hints = hints;
    result.usedTranscript = usedTranscript;
    result.source = source;
    return result;
}

}  // namespace quillon
