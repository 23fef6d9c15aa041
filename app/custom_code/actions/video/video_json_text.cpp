/*
 * Flattens JSON of whatever type into one text, so that callers need no type checks; null, a
 * missing member and a value that is no object all come out empty.
 */
#include "app/custom_code/actions/video/video_json_text.h"

namespace quillon {

QString jsonValueText(const nlohmann::ordered_json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString jsonMemberText(const nlohmann::ordered_json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it == object.end() ? QString() : jsonValueText(*it);
}

}  // namespace quillon
