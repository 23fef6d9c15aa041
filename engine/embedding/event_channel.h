#pragma once
// Event channels: a stream of events from one end to the other.
// The serving end (a plugin) sets a stream handler; the listening end (the
// app) listens, gets events, errors and the end of the stream, and cancels.
// On the wire: the listener calls "listen" / "cancel" on the channel; events
// come back on the same channel name as success envelopes, errors as error
// envelopes, and the end of the stream as an empty message.

#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/standard_codec.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quillon::embedding {

// Sends events of one subscription; any thread.
class EventSink {
public:
    EventSink(const BinaryMessenger* messenger, std::string channel, const StandardMethodCodec* codec);
    void success(const EncodableValue& event = {});
    void error(const std::string& code, const std::string& message = {}, const EncodableValue& details = {});
    void endOfStream();

private:
    const BinaryMessenger* messenger_;
    std::string channel_;
    const StandardMethodCodec* codec_;
};

struct StreamHandlerError {
    std::string code;
    std::string message;
    EncodableValue details;
};

struct StreamHandler {
    std::function<std::optional<StreamHandlerError>(const EncodableValue& arguments, std::unique_ptr<EventSink> sink)>
        onListen;
    std::function<std::optional<StreamHandlerError>(const EncodableValue& arguments)> onCancel;
};

// A stream handler that keeps the sink in `slot` while the other end listens
// and drops it on cancel. The slot must outlive the channel's handler.
StreamHandler sinkKeepingStreamHandler(std::unique_ptr<EventSink>& slot);

class EventChannel {
public:
    EventChannel(BinaryMessenger* messenger, std::string name,
                 const StandardMethodCodec* codec = &StandardMethodCodec::instance());
    // A listen while already listening cancels the earlier subscription first.
    void setStreamHandler(StreamHandler handler);
    void clearStreamHandler();

private:
    BinaryMessenger* messenger_;
    std::string name_;
    const StandardMethodCodec* codec_;
};

// The listening end of an event channel.
class EventStream {
public:
    using OnEvent = std::function<void(const EncodableValue& event)>;
    using OnError =
        std::function<void(const std::string& code, const std::string& message, const EncodableValue& details)>;
    using OnDone = std::function<void()>;

    EventStream(BinaryMessenger* messenger, std::string name,
                const StandardMethodCodec* codec = &StandardMethodCodec::instance());
    ~EventStream();

    // onListened, when given, gets the serving end's answer to "listen".
    void listen(const EncodableValue& arguments, OnEvent onEvent, OnError onError = nullptr, OnDone onDone = nullptr,
                std::function<void(const MethodReply&)> onListened = nullptr);
    void cancel(const EncodableValue& arguments = {}, std::function<void(const MethodReply&)> onCancelled = nullptr);
    bool listening() const { return listening_; }

private:
    BinaryMessenger* messenger_;
    std::string name_;
    const StandardMethodCodec* codec_;
    bool listening_ = false;
};

}  // namespace quillon::embedding
