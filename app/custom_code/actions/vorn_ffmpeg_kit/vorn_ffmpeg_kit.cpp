/*
 * Sends media commands over the plugin's method channel and turns each reply into a coroutine
 * result. The three kit methods pack their arguments into a map and go through one helper, which
 * returns the reply's value or raises. The app-wide engine builds a short-lived kit per call
 * around the messenger held here, so that messenger must be set before a call can succeed.
 */
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"

#include "engine/embedding/method_channel.h"

#include <QCoro/QCoroSignal>
#include <QObject>

#include <memory>

namespace quillon {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using embedding::MethodChannel;
using embedding::MethodReply;

namespace {

// Carries one reply from the channel's callback to the awaiting call.
class ReplyWaiter : public QObject {
    Q_OBJECT
public:
    // Tells a reply that came before anyone awaited from one still due, since a signal emitted
    // with no listener is lost.
    bool arrived = false;
    MethodReply reply;
signals:
    void done();
};

// The success value of one call; any other reply raises.
QCoro::Task<EncodableValue> callChannel(embedding::BinaryMessenger* messenger, std::string method,
                                        EncodableValue arguments) {
    // Thrown inside a coroutine, so the caller meets it when awaiting the task, not at the call
    // itself.
    if (!messenger) throw CommandChannelError("the media plugin is not available");
    auto waiter = std::make_shared<ReplyWaiter>();
    // The callback shares ownership of the waiter, so a late reply still finds it even if this
    // coroutine is gone.
    MethodChannel(messenger, VornFFmpegKit::kChannel)
        .invokeMethod(method, arguments, [waiter](const MethodReply& r) {
            // Reply and flag are set before the signal, because the awaiting coroutine reads the
            // reply once it resumes.
            waiter->reply = r;
            waiter->arrived = true;
            emit waiter->done();
        });
    // A reply delivered during invokeMethod has already emitted done; awaiting it now would never
    // end.
    if (!waiter->arrived) {
        auto replied = qCoro(waiter.get(), &ReplyWaiter::done);  // a named awaiter
        co_await std::move(replied);
    }
    const MethodReply& r = waiter->reply;
    if (r.kind == MethodReply::Kind::NotImplemented)
        throw CommandChannelError(method + ": the media plugin is not available");
    if (r.kind == MethodReply::Kind::Error) throw CommandChannelError(r.errorCode + ": " + r.errorMessage);
    co_return r.value;
}

EncodableValue text(const QString& s) { return EncodableValue(s.toStdString()); }

embedding::BinaryMessenger* g_messenger = nullptr;

}  // namespace

QCoro::Task<int> VornFFmpegKit::executeWithArguments(QStringList arguments, QString id) {
    EncodableList list;
    list.reserve(size_t(arguments.size()));
    for (const QString& a : arguments) list.push_back(text(a));
    EncodableMap map;
    map[EncodableValue("arguments")] = EncodableValue(std::move(list));
    // An empty id is left out of the map rather than sent as an empty string.
    if (!id.isEmpty()) map[EncodableValue("id")] = text(id);
    const EncodableValue value = co_await callChannel(messenger_, "execute", EncodableValue(std::move(map)));
    if (value.isNull()) co_return -2;
    co_return int(value.longValue());
}

QCoro::Task<> VornFFmpegKit::cancel(QString id) {
    EncodableMap map;
    if (!id.isEmpty()) map[EncodableValue("id")] = text(id);
    co_await callChannel(messenger_, "cancel", EncodableValue(std::move(map)));
}

QCoro::Task<> VornFFmpegKit::allowFolder(QString path) {
    EncodableMap map;
    map[EncodableValue("path")] = text(path);
    co_await callChannel(messenger_, "allowFolder", EncodableValue(std::move(map)));
}

void setPluginMessenger(embedding::BinaryMessenger* messenger) { g_messenger = messenger; }
embedding::BinaryMessenger* pluginMessenger() { return g_messenger; }

CommandEngine& appCommandEngine() {
    // Reads the messenger at each call, so one set after this was made still counts.
    class AppEngine : public CommandEngine {
    public:
        QCoro::Task<int> executeWithArguments(QStringList arguments, QString id) override {
            // The kit lives in this coroutine's frame until the awaited call ends, as that call
            // runs on the kit's members.
            VornFFmpegKit kit(g_messenger);
            const int rc = co_await kit.executeWithArguments(std::move(arguments), std::move(id));
            co_return rc;
        }
        QCoro::Task<> cancel(QString id) override {
            VornFFmpegKit kit(g_messenger);
            co_await kit.cancel(std::move(id));
        }
        QCoro::Task<> allowFolder(QString path) override {
            VornFFmpegKit kit(g_messenger);
            co_await kit.allowFolder(std::move(path));
        }
    };
    static AppEngine engine;
    return engine;
}

}  // namespace quillon

#include "vorn_ffmpeg_kit.moc"
