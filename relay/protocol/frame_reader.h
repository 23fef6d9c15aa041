#pragma once
// Reading room frames: one JSON object per WebSocket text frame. Decoding
// never throws: text that is not a JSON object comes back as an error text,
// and every typed lookup records the first key that is missing or holds the
// wrong kind, so a handler can answer with one clear error.
//
// Free of application and server code: the relay, its tests, its load test
// and a room client can all use it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillon::relay {

using Json = nlohmann::ordered_json;

struct DecodedFrame {
    std::optional<Json> object;  // set when the text held a JSON object
    std::string error;           // why not, otherwise
};

// Decodes the UTF-8 text of one frame.
DecodedFrame decodeFrame(std::string_view text);

enum class Need { optional, required };

class FrameReader {
public:
    explicit FrameReader(const Json& frame) : frame_(frame) {}

    // Each lookup gives the value, or nothing when the key is absent or holds
    // another kind. Another kind, and a required key that is absent, become
    // the reader's error (the first one only).
    std::optional<std::string> text(std::string_view key, Need need = Need::optional);
    // Whole numbers only: 3 reads, 3.0 and "3" do not.
    std::optional<std::int64_t> integer(std::string_view key, Need need = Need::optional);
    std::optional<bool> boolean(std::string_view key, Need need = Need::optional);
    // The object under the key; null when absent or of another kind.
    const Json* object(std::string_view key, Need need = Need::optional);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const Json* find(std::string_view key, Need need);
    void wrongKind(std::string_view key, const char* kind);

    const Json& frame_;
    std::string error_;
};

}  // namespace quillon::relay
