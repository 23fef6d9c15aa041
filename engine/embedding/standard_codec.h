#pragma once
// The standard binary message format of channel messages, and the method
// codec built on it: method calls (name + arguments) and reply envelopes
// (success, or error with code / message / details).

#include "engine/embedding/encodable_value.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::embedding {

struct CodecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class StandardMessageCodec {
public:
    static const StandardMessageCodec& instance();
    std::vector<uint8_t> encode(const EncodableValue& value) const;
    // Throws CodecError on truncated or malformed bytes, or trailing garbage.
    EncodableValue decode(const uint8_t* data, size_t size) const;
    EncodableValue decode(const std::vector<uint8_t>& bytes) const { return decode(bytes.data(), bytes.size()); }
};

struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

// A reply as the caller sees it.
struct MethodReply {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    EncodableValue value;  // success value, or error details
    std::string errorCode;
    std::string errorMessage;

    bool isSuccess() const { return kind == Kind::Success; }
    static MethodReply success(EncodableValue v) { return {Kind::Success, std::move(v), {}, {}}; }
    static MethodReply error(std::string code, std::string message, EncodableValue details = {}) {
        return {Kind::Error, std::move(details), std::move(code), std::move(message)};
    }
    static MethodReply notImplemented() { return {}; }
};

class StandardMethodCodec {
public:
    static const StandardMethodCodec& instance();
    std::vector<uint8_t> encodeMethodCall(const MethodCall& call) const;
    MethodCall decodeMethodCall(const uint8_t* data, size_t size) const;  // throws CodecError
    std::vector<uint8_t> encodeSuccessEnvelope(const EncodableValue& value) const;
    std::vector<uint8_t> encodeErrorEnvelope(const std::string& code, const std::string& message,
                                             const EncodableValue& details = {}) const;
    // An empty message is the not-implemented reply. Throws CodecError on bad bytes.
    MethodReply decodeEnvelope(const uint8_t* data, size_t size) const;
};

}  // namespace quillon::embedding
