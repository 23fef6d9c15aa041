#pragma once
// The readable text form of a struct's map for log lines: maps as
// "{key: value, key: value}", lists as "[a, b]", texts without quotes, reals
// in the app's real form (8 -> "8.0"), integers in decimal, flags as
// "true"/"false" and null as "null". Not meant to be read back.

#include <nlohmann/json.hpp>

#include <QString>

namespace quillon::schema {

QString jsonDisplayText(const nlohmann::ordered_json& value);

}  // namespace quillon::schema
