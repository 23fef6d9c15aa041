#pragma once
// Reads a JSONPath from a decoded reply: none when nothing matches, the one
// matched value when exactly one matches, else the list of matched values in
// match order. An invalid expression throws std::invalid_argument.

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <string>

namespace quillon {

std::optional<nlohmann::ordered_json> getJsonField(const nlohmann::ordered_json& response, const std::string& path);
std::optional<nlohmann::ordered_json> getJsonField(const nlohmann::ordered_json& response, const QString& path);

}  // namespace quillon
