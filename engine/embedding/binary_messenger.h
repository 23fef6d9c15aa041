#pragma once
// The messenger that joins the application library and the plugins.
//
// It has two ends: the platform end (plugins) and the app end (application
// library). A message sent from one end reaches the handler that the other
// end set for that channel, always on the UI thread and in sending order.
// Either end may send from any thread; replies may be given from any thread
// and reach the sender on the UI thread. A reply given after the messenger is
// gone is dropped. A message for a channel without a handler gets the empty
// reply (the not-implemented answer).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace quillon::embedding {

using BinaryReply = std::function<void(const uint8_t* reply, size_t size)>;
using BinaryMessageHandler = std::function<void(const uint8_t* message, size_t size, BinaryReply reply)>;

class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    virtual void send(const std::string& channel, const uint8_t* message, size_t size,
                      BinaryReply reply = nullptr) const = 0;
    void send(const std::string& channel, const std::vector<uint8_t>& message, BinaryReply reply = nullptr) const {
        send(channel, message.data(), message.size(), std::move(reply));
    }
    // A null handler removes the channel's handler.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// Owns both ends. Lives on the UI thread; create it there.
class MessengerHub {
public:
    MessengerHub();
    ~MessengerHub();
    MessengerHub(const MessengerHub&) = delete;
    MessengerHub& operator=(const MessengerHub&) = delete;

    BinaryMessenger& platformEnd();
    BinaryMessenger& appEnd();

    // Runs fn on the UI thread after the current event, unless the hub is gone by then.
    // Safe to call from any thread.
    void post(std::function<void()> fn) const;

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};

}  // namespace quillon::embedding
