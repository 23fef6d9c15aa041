/*
 * Runs a JSONPath on a document and turns the matches, which are pointers into it, into values the
 * caller owns.
 */
#include "app/loomwork/util/get_json_field.h"

#include "app/loomwork/util/json_path.h"

namespace quillon {

std::optional<nlohmann::ordered_json> getJsonField(const nlohmann::ordered_json& response, const std::string& path) {
    const auto matches = JsonPath(path).select(response);
    if (matches.empty()) return std::nullopt;
    // One matched array comes back as that array, so the result alone can't tell a single match of
    // [1, 2] from separate matches of 1 and 2.
    if (matches.size() == 1) return *matches.front();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto* m : matches) list.push_back(*m);
    return list;
}

std::optional<nlohmann::ordered_json> getJsonField(const nlohmann::ordered_json& response, const QString& path) {
    return getJsonField(response, path.toStdString());
}

std::optional<QString> getJsonText(const nlohmann::ordered_json& response, const std::string& path) {
    const auto matches = JsonPath(path).select(response);
    if (matches.size() != 1 || !matches.front()->is_string()) return std::nullopt;
    return QString::fromStdString(matches.front()->get_ref<const std::string&>());
}

}  // namespace quillon
