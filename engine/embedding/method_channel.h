#pragma once
// Named method channels over a messenger end, with the standard method codec.
// One class serves both directions: set a handler to answer calls made from
// the other end, or invoke a method that the other end answers.

#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/standard_codec.h"

#include <functional>
#include <memory>
#include <string>

namespace quillon::embedding {

// Completes one call exactly once, from any thread. A result dropped without
// an answer answers not-implemented, so no caller waits for ever.
class MethodResult {
public:
    explicit MethodResult(BinaryReply reply, const StandardMethodCodec* codec = &StandardMethodCodec::instance());
    ~MethodResult();
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;

    void success(const EncodableValue& value = EncodableValue());
    void error(const std::string& code, const std::string& message = {}, const EncodableValue& details = {});
    void notImplemented();
    bool answered() const { return !reply_; }

private:
    void send(const std::vector<uint8_t>& bytes);
    BinaryReply reply_;
    const StandardMethodCodec* codec_;
};

class MethodChannel {
public:
    using Handler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
    using ReplyHandler = std::function<void(const MethodReply& reply)>;

    MethodChannel(BinaryMessenger* messenger, std::string name,
                  const StandardMethodCodec* codec = &StandardMethodCodec::instance());

    const std::string& name() const { return name_; }

    // Calls a method served by the other end; the reply arrives on the UI thread.
    // An undecodable reply arrives as the error "DECODE_ERROR".
    void invokeMethod(const std::string& method, const EncodableValue& arguments = {},
                      ReplyHandler onReply = nullptr) const;

    // The handler stays registered with the messenger after this object is gone;
    // a null handler removes it.
    void setMethodCallHandler(Handler handler) const;

private:
    BinaryMessenger* messenger_;
    std::string name_;
    const StandardMethodCodec* codec_;
};

}  // namespace quillon::embedding
