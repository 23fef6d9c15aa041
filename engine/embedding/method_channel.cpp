/*
 * Turns method calls and their answers into bytes and back around a BinaryMessenger. An outgoing
 * call is encoded and sent, and its reply is decoded before the caller's handler sees it. An
 * incoming call is decoded and passed to the registered handler with a MethodResult that holds the
 * reply function. Every way of answering ends in send, which uses that function up.
 */
#include "engine/embedding/method_channel.h"

namespace quillon::embedding {

MethodResult::MethodResult(BinaryReply reply, const StandardMethodCodec* codec)
    : reply_(std::move(reply)), codec_(codec) {}

MethodResult::~MethodResult() {
    if (reply_) send({});
}

void MethodResult::send(const std::vector<uint8_t>& bytes) {
    if (!reply_) return;
    // Moved out and nulled before the call, so a later answer or the destructor finds reply_ empty
    // and does nothing. A moved-from std::function has no guaranteed state, hence the explicit
    // null.
    BinaryReply r = std::move(reply_);
    reply_ = nullptr;
    r(bytes.data(), bytes.size());
}

void MethodResult::success(const EncodableValue& value) { send(codec_->encodeSuccessEnvelope(value)); }

void MethodResult::error(const std::string& code, const std::string& message, const EncodableValue& details) {
    send(codec_->encodeErrorEnvelope(code, message, details));
}

void MethodResult::notImplemented() { send({}); }

MethodChannel::MethodChannel(BinaryMessenger* messenger, std::string name, const StandardMethodCodec* codec)
    : messenger_(messenger), name_(std::move(name)), codec_(codec) {}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 ReplyHandler onReply) const {
    auto bytes = codec_->encodeMethodCall({method, arguments});
    BinaryReply reply;
    if (onReply) {
        // The lambda takes the codec pointer rather than this, so a reply can arrive after the
        // channel object is gone.
        auto codec = codec_;
        reply = [codec, onReply = std::move(onReply)](const uint8_t* data, size_t size) {
            MethodReply decoded;
            try {
                decoded = codec->decodeEnvelope(data, size);
            } catch (const CodecError& e) {
                decoded = MethodReply::error("DECODE_ERROR", e.what());
            }
            onReply(decoded);
        };
    }
    messenger_->send(name_, bytes, std::move(reply));
}

void MethodChannel::setMethodCallHandler(Handler handler) const {
    if (!handler) {
        messenger_->setMessageHandler(name_, nullptr);
        return;
    }
    auto codec = codec_;
    messenger_->setMessageHandler(
        name_, [codec, handler = std::move(handler)](const uint8_t* data, size_t size, BinaryReply reply) {
            // Made before decoding, so a malformed call can still be answered with an error.
            auto result = std::make_unique<MethodResult>(std::move(reply), codec);
            MethodCall call;
            try {
                call = codec->decodeMethodCall(data, size);
            } catch (const CodecError& e) {
                result->error("DECODE_ERROR", e.what());
                return;
            }
            handler(call, std::move(result));
        });
}

}  // namespace quillon::embedding
