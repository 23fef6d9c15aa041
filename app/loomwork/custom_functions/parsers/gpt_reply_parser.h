#pragma once
// Reads the AI text model's assessment reply into a GptEvaluateResultStruct.
// Scores may come as numbers or as texts such as "7" or "7/15"; the parser
// turns them into reals before the struct is read. It never fails towards its
// caller: any failure is logged with "Error parsing GPT reply: " and the
// error, and gives null.

#include "app/backend/schema/structs/gpt_evaluate_result_struct.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace quillon {

// jsonText is the object text, normally clearJsonMarkString of the reply.
// Strict JSON: no comments, no trailing commas. Null for an absent or empty
// text, a text that does not decode to an object, or a score or field that
// cannot be read.
std::optional<GptEvaluateResultStruct> parseGPTReply(const std::optional<QString>& jsonText);

// One score value: null for null, a flag, a list or a map; a number as its
// real; a text by the part before its first "/" (trimmed), which must be a
// decimal real, else std::invalid_argument is thrown.
std::optional<double> _parseScore(const nlohmann::ordered_json& value);

}  // namespace quillon
