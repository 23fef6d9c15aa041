#include "engine/embedding/binary_messenger.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <map>
#include <mutex>

namespace quillon::embedding {

// Shared by the hub, both ends and every outstanding reply, so that a reply
// completed late on a worker thread can find out that the hub is gone.
struct Life {
    std::mutex mutex;
    QObject* context = nullptr;  // lives on the UI thread; null once the hub is destroyed

    bool post(std::function<void()> fn) {
        std::lock_guard lock(mutex);
        if (!context) return false;
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        return true;
    }
};

namespace {

class End : public BinaryMessenger {
public:
    End(std::shared_ptr<Life> life) : life(std::move(life)) {}
    End* peer = nullptr;
    std::shared_ptr<Life> life;
    std::map<std::string, std::shared_ptr<BinaryMessageHandler>> handlers;  // UI thread only

    void send(const std::string& channel, const uint8_t* message, size_t size, BinaryReply reply) const override {
        std::vector<uint8_t> bytes(message, message + size);
        auto lifeRef = life;
        End* target = peer;
        // The reply the handler gets: one shot, any thread, delivered on the UI thread.
        BinaryReply safeReply;
        if (reply) {
            auto once = std::make_shared<std::once_flag>();
            auto userReply = std::make_shared<BinaryReply>(std::move(reply));
            safeReply = [lifeRef, once, userReply](const uint8_t* r, size_t n) {
                std::call_once(*once, [&] {
                    std::vector<uint8_t> copy(r, r + n);
                    lifeRef->post([userReply, copy = std::move(copy)] { (*userReply)(copy.data(), copy.size()); });
                });
            };
        }
        lifeRef->post([target, channel, bytes = std::move(bytes), safeReply]() mutable {
            auto it = target->handlers.find(channel);
            if (it == target->handlers.end() || !it->second) {
                if (safeReply) safeReply(nullptr, 0);
                return;
            }
            auto handler = it->second;  // keeps the handler alive if it replaces itself
            (*handler)(bytes.data(), bytes.size(), safeReply ? safeReply : BinaryReply([](const uint8_t*, size_t) {}));
        });
    }

    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
        if (handler)
            handlers[channel] = std::make_shared<BinaryMessageHandler>(std::move(handler));
        else
            handlers.erase(channel);
    }
};

}  // namespace

struct MessengerHub::Impl {
    std::shared_ptr<Life> life = std::make_shared<Life>();
    QObject context;
    End platform{life};
    End app{life};
};

MessengerHub::MessengerHub() : d(std::make_shared<Impl>()) {
    d->life->context = &d->context;
    d->platform.peer = &d->app;
    d->app.peer = &d->platform;
}

MessengerHub::~MessengerHub() {
    {
        std::lock_guard lock(d->life->mutex);
        d->life->context = nullptr;
    }
    d->platform.handlers.clear();
    d->app.handlers.clear();
}

BinaryMessenger& MessengerHub::platformEnd() { return d->platform; }
BinaryMessenger& MessengerHub::appEnd() { return d->app; }

void MessengerHub::post(std::function<void()> fn) const { d->life->post(std::move(fn)); }

}  // namespace quillon::embedding
