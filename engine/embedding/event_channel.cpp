/*
 * Carries a stream of events over one messenger channel, with both the serving and the listening
 * side. EventStream sends "listen" or "cancel" as a method call, and the handler installed by
 * EventChannel decodes it, runs the matching callback and replies. On listen that callback
 * receives an EventSink, whose envelopes travel back to the handler EventStream has set under the
 * same channel name. A flag shared between calls lets onCancel run only while a subscription is
 * active.
 */
#include "engine/embedding/event_channel.h"

#include "engine/embedding/method_channel.h"

namespace quillon::embedding {

EventSink::EventSink(const BinaryMessenger* messenger, std::string channel, const StandardMethodCodec* codec)
    : messenger_(messenger), channel_(std::move(channel)), codec_(codec) {}

void EventSink::success(const EncodableValue& event) {
    messenger_->send(channel_, codec_->encodeSuccessEnvelope(event));
}

void EventSink::error(const std::string& code, const std::string& message, const EncodableValue& details) {
    messenger_->send(channel_, codec_->encodeErrorEnvelope(code, message, details));
}

// Zero bytes mark the end; the listener tests the size before it tries to decode an envelope.
void EventSink::endOfStream() { messenger_->send(channel_, nullptr, 0); }

StreamHandler sinkKeepingStreamHandler(std::unique_ptr<EventSink>& slot) {
    StreamHandler handler;
    // The slot is captured by reference, so a new listen replaces the sink that the owner sees
    // there.
    handler.onListen = [&slot](const EncodableValue&,
                               std::unique_ptr<EventSink> sink) -> std::optional<StreamHandlerError> {
        slot = std::move(sink);
        return std::nullopt;
    };
    handler.onCancel = [&slot](const EncodableValue&) -> std::optional<StreamHandlerError> {
        slot.reset();
        return std::nullopt;
    };
    return handler;
}

EventChannel::EventChannel(BinaryMessenger* messenger, std::string name, const StandardMethodCodec* codec)
    : messenger_(messenger), name_(std::move(name)), codec_(codec) {}

void EventChannel::clearStreamHandler() { messenger_->setMessageHandler(name_, nullptr); }

void EventChannel::setStreamHandler(StreamHandler handler) {
    auto shared = std::make_shared<StreamHandler>(std::move(handler));
    auto listening = std::make_shared<bool>(false);
    auto messenger = messenger_;
    auto name = name_;
    auto codec = codec_;
    // Captures copies of the members instead of this, so the handler does not need the
    // EventChannel object to stay alive. The messenger and codec are still plain pointers and must
    // outlive it.
    messenger_->setMessageHandler(name_, [=](const uint8_t* data, size_t size, BinaryReply reply) {
        MethodResult result(std::move(reply), codec);
        MethodCall call;
        try {
            call = codec->decodeMethodCall(data, size);
        } catch (const CodecError& e) {
            result.error("DECODE_ERROR", e.what());
            return;
        }
        if (call.method == "listen") {
            // The earlier subscription ends before onListen runs. With sinkKeepingStreamHandler
            // the old sink is thus dropped first and the new one stays in the slot.
            if (*listening && shared->onCancel) shared->onCancel(EncodableValue());
            *listening = true;
            std::optional<StreamHandlerError> err;
            if (shared->onListen)
                err = shared->onListen(call.arguments, std::make_unique<EventSink>(messenger, name, codec));
            // A refused listen clears the flag again, so a later "cancel" gets the "No active
            // stream" error and onCancel is not called.
            if (err) {
                *listening = false;
                result.error(err->code, err->message, err->details);
            } else {
                result.success();
            }
        } else if (call.method == "cancel") {
            if (!*listening) {
                result.error("error", "No active stream to cancel");
                return;
            }
            *listening = false;
            std::optional<StreamHandlerError> err;
            if (shared->onCancel) err = shared->onCancel(call.arguments);
            if (err)
                result.error(err->code, err->message, err->details);
            else
                result.success();
        } else {
            result.notImplemented();
        }
    });
}

EventStream::EventStream(BinaryMessenger* messenger, std::string name, const StandardMethodCodec* codec)
    : messenger_(messenger), name_(std::move(name)), codec_(codec) {}

EventStream::~EventStream() {
    if (listening_) cancel();
}

void EventStream::listen(const EncodableValue& arguments, OnEvent onEvent, OnError onError, OnDone onDone,
                         std::function<void(const MethodReply&)> onListened) {
    auto codec = codec_;
    // Set before "listen" is sent, so events that onListen emits at once already find a handler.
    messenger_->setMessageHandler(name_, [=](const uint8_t* data, size_t size, BinaryReply reply) {
        // Events need no answer, so an empty reply goes out before the callbacks run.
        if (reply) reply(nullptr, 0);
        if (size == 0) {
            if (onDone) onDone();
            return;
        }
        try {
            MethodReply r = codec->decodeEnvelope(data, size);
            if (r.isSuccess()) {
                if (onEvent) onEvent(r.value);
            } else if (onError) {
                // For an error envelope, r.value is passed on as the details.
                onError(r.errorCode, r.errorMessage, r.value);
            }
        } catch (const CodecError& e) {
            if (onError) onError("DECODE_ERROR", e.what(), {});
        }
    });
    listening_ = true;
    MethodChannel(messenger_, name_, codec_).invokeMethod("listen", arguments, std::move(onListened));
}

void EventStream::cancel(const EncodableValue& arguments, std::function<void(const MethodReply&)> onCancelled) {
    listening_ = false;
    // Removed before "cancel" is sent: events still queued for this end find no handler and do not
    // reach onEvent.
    messenger_->setMessageHandler(name_, nullptr);
    MethodChannel(messenger_, name_, codec_).invokeMethod("cancel", arguments, std::move(onCancelled));
}

}  // namespace quillon::embedding
