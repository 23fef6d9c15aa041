#pragma once
// Decoded JSON values turned into text the way the video features read the
// AI's replies and their own stored entries.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace quillon {

// A string as it stands; null (or nothing) as ""; a number or a boolean as
// written in JSON; a list or an object as its JSON text.
QString jsonValueText(const nlohmann::ordered_json& value);

// The text of an object's member; "" when the value is no object or lacks it.
QString jsonMemberText(const nlohmann::ordered_json& object, const char* key);

}  // namespace quillon
