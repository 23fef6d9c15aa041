/*
 * Turns the text of one frame into a JSON object and hands out its fields by type. decodeFrame
 * checks the nesting before it parses, so text nested too deep never reaches the parser. A
 * FrameReader then wraps the object: its typed lookups use find for presence and wrongKind for
 * type errors, and both write error_ only while it is empty. A caller can therefore read several
 * fields in a row and check ok() once.
 */
#include "relay/protocol/frame_reader.h"

#include "common/json/json_nesting.h"

namespace quillon::relay {

DecodedFrame decodeFrame(std::string_view text) {
    DecodedFrame out;
    // The non-throwing parse: invalid UTF-8, bad syntax and trailing data all
    // give a discarded value.
    if (auto tooDeep = jsonNestingError(text)) {
        out.error = "Frame is not valid JSON: " + *tooDeep;
        return out;
    }
    Json value = parseJsonCappedOrDiscarded<Json>(text);
    if (value.is_discarded()) {
        out.error = "Frame is not valid JSON";
    } else if (!value.is_object()) {
        out.error = "Frame is not a JSON object";
    } else {
        out.object = std::move(value);
    }
    return out;
}

const Json* FrameReader::find(std::string_view key, Need need) {
    const auto it = frame_.find(key);
    // An explicit null counts as absent: an optional key gives nothing and no error, a required
    // one is reported as missing.
    if (it == frame_.end() || it->is_null()) {
        if (need == Need::required && error_.empty()) error_ = "Missing \"" + std::string(key) + "\"";
        return nullptr;
    }
    // Points into the frame, so it holds only while the frame lives unchanged.
    return &*it;
}

void FrameReader::wrongKind(std::string_view key, const char* kind) {
    if (error_.empty()) error_ = "\"" + std::string(key) + "\" must be " + kind;
}

std::optional<std::string> FrameReader::text(std::string_view key, Need need) {
    const Json* v = find(key, need);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        wrongKind(key, "a text");
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<std::int64_t> FrameReader::integer(std::string_view key, Need need) {
    const Json* v = find(key, need);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) {
        // Parsed numbers that are not negative are stored unsigned: 9223372036854775808 is an
        // integer here but does not fit an int64.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
            wrongKind(key, "an integer in range");
            return std::nullopt;
        }
        return v->get<std::int64_t>();
    }
    wrongKind(key, "an integer");
    return std::nullopt;
}

std::optional<bool> FrameReader::boolean(std::string_view key, Need need) {
    const Json* v = find(key, need);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        wrongKind(key, "true or false");
        return std::nullopt;
    }
    return v->get<bool>();
}

const Json* FrameReader::object(std::string_view key, Need need) {
    const Json* v = find(key, need);
    if (!v) return nullptr;
    if (!v->is_object()) {
        wrongKind(key, "an object");
        return nullptr;
    }
    return v;
}

}  // namespace quillon::relay
