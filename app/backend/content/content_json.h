#pragma once
// Decoding the JSON files and replies of the content packs: one place, so
// every reader refuses what is not a JSON object with the same clear error.

#include "common/json/json_nesting.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace quillon {

// The decoded object; throws std::runtime_error naming `what` ("the
// manifest") when the text is not JSON, nests past the cap or is not an object.
template <typename Json>
Json parseContentObject(const QByteArray& text, const char* what) {
    Json value;
    if (const auto tooDeep = jsonNestingError(std::string_view(text.constData(), text.size())))
        throw std::runtime_error(std::string(what) + " is not JSON: " + *tooDeep);
    try {
        value = parseJsonCapped<Json>(std::string_view(text.constData(), text.size()));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string(what) + " is not JSON: " + e.what());
    }
    if (!value.is_object()) throw std::runtime_error(std::string(what) + " is not a JSON object");
    return value;
}

}  // namespace quillon
