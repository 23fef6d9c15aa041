#pragma once
// Reads a JSONPath from a decoded reply: none when nothing matches, the one
// matched value when exactly one matches, else the list of matched values in
// match order. An invalid expression throws std::invalid_argument.
//
// getJsonField copies what it gives back; a reply decoded with the nesting cap
// (common/json/json_nesting.h) keeps that copy shallow enough. getJsonText
// looks at the kind of the one match first and copies only a text.

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <string>

namespace quillon {

std::optional<nlohmann::ordered_json> getJsonField(const nlohmann::ordered_json& response, const std::string& path);
std::optional<nlohmann::ordered_json> getJsonField(const nlohmann::ordered_json& response, const QString& path);

// The text when exactly one value matches and it is a text; none otherwise.
std::optional<QString> getJsonText(const nlohmann::ordered_json& response, const std::string& path);

}  // namespace quillon
