#pragma once
// A recording fake of the media plugin's command channel
// "tessal/vorn/ffmpeg_kit" on the platform end of a messenger: it writes down
// every call (method, argument list, run id, folder), answers "execute" with
// the exit codes the test queued (0 when none is left), may hold an
// "execute" reply until the test releases it, and can answer a method with an
// error. A command whose input is raw video from a named pipe is run as the
// engine runs it: the pipe is read on a thread of its own to its end, and
// the command answers then (255 when a cancel named its run). Header only,
// so that only the tests that use it link the engine.

#include "engine/embedding/method_channel.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quillon::test {

class FakeCommandChannel {
public:
    struct Call {
        std::string method;
        QStringList arguments;
        QString id;
        QString path;
    };

    explicit FakeCommandChannel(embedding::BinaryMessenger& platformEnd) : end_(&platformEnd) {
        embedding::MethodChannel(end_, "tessal/vorn/ffmpeg_kit")
            .setMethodCallHandler([this](const embedding::MethodCall& call,
                                         std::unique_ptr<embedding::MethodResult> result) {
                handle(call, std::move(result));
            });
    }
    ~FakeCommandChannel() {
        embedding::MethodChannel(end_, "tessal/vorn/ffmpeg_kit").setMethodCallHandler(nullptr);
        for (auto& reader : readers_) {
            reader->cancelled = true;
            if (reader->thread.joinable()) reader->thread.join();
        }
    }
    FakeCommandChannel(const FakeCommandChannel&) = delete;
    FakeCommandChannel& operator=(const FakeCommandChannel&) = delete;

    std::vector<Call> calls;
    std::deque<int> exitCodes;
    // Run before an "execute" is answered (to write the file a command would make).
    std::function<void(const Call&)> onExecute;
    // Hold each "execute" reply until releaseHeld().
    bool holdExecute = false;
    // Methods answered with this error code and message.
    std::map<std::string, std::pair<std::string, std::string>> errors;

    bool holding() const { return held_ != nullptr; }
    void releaseHeld(int code) {
        if (held_) std::exchange(held_, nullptr)->success(embedding::EncodableValue(int32_t(code)));
    }
    // The bytes each raw-video command read from its pipe, in the order they ran.
    std::vector<long long> pipeBytesRead() const {
        std::vector<long long> out;
        for (const auto& r : readers_) out.push_back(r->bytes.load());
        return out;
    }
    // Raw-video commands that have not answered yet.
    int pipeReadersRunning() const {
        int n = 0;
        for (const auto& r : readers_) n += r->answered.load() ? 0 : 1;
        return n;
    }
    std::vector<Call> callsOf(const std::string& method) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }

private:
    static QString textOf(const embedding::EncodableValue& map, const char* key) {
        if (!map.is<embedding::EncodableMap>()) return {};
        const embedding::EncodableValue* v = map.find(key);
        const std::string* s = v ? v->getIf<std::string>() : nullptr;
        return s ? QString::fromStdString(*s) : QString();
    }

    struct PipeReader {
        QString id;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> answered{false};
        std::atomic<long long> bytes{0};
        std::thread thread;
    };

    // The named pipe a raw-video command reads, or none.
    static QString rawVideoPipe(const QStringList& arguments) {
        const int format = int(arguments.indexOf(QStringLiteral("rawvideo")));
        const int input = int(arguments.indexOf(QStringLiteral("-i"), format));
        return format > 0 && input > 0 && input + 1 < arguments.size() ? arguments[input + 1] : QString();
    }

    // Reads the pipe to its end (its writers gone) on a thread, then writes
    // the command's output and answers on the channel's thread.
    void readPipe(const Call& c, const QString& pipe, std::unique_ptr<embedding::MethodResult> result) {
        auto reader = std::make_shared<PipeReader>();
        reader->id = c.id;
        readers_.push_back(reader);
        std::shared_ptr<embedding::MethodResult> answer(std::move(result));
        const QString output = c.arguments.last();
        std::function<void(const Call&)> written = onExecute;
        reader->thread = std::thread([reader, answer, pipe, output, written, c] {
            // Opened without waiting; then each read waits for bytes, or ends
            // once no writer holds the pipe.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            char buffer[65536];
            ssize_t n = 0;
            while (fd >= 0 && !reader->cancelled.load() && (n = ::read(fd, buffer, sizeof buffer)) > 0)
                reader->bytes += n;
            if (fd >= 0) ::close(fd);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [reader, answer, written, c] {
                    if (written) written(c);
                    reader->answered = true;
                    answer->success(embedding::EncodableValue(int32_t(reader->cancelled.load() ? 255 : 0)));
                },
                Qt::QueuedConnection);
        });
    }

    void handle(const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
        Call c;
        c.method = call.method;
        c.id = textOf(call.arguments, "id");
        c.path = textOf(call.arguments, "path");
        if (call.arguments.is<embedding::EncodableMap>()) {
            if (const embedding::EncodableValue* list = call.arguments.find("arguments")) {
                if (auto l = list->getIf<embedding::EncodableList>())
                    for (const auto& e : *l)
                        if (auto s = e.getIf<std::string>()) c.arguments << QString::fromStdString(*s);
            }
        }
        calls.push_back(c);
        if (auto e = errors.find(call.method); e != errors.end()) {
            result->error(e->second.first, e->second.second);
            return;
        }
        if (call.method == "cancel")
            for (auto& reader : readers_)
                if (reader->id == c.id) reader->cancelled = true;
        if (call.method != "execute") {
            result->success();
            return;
        }
        if (const QString pipe = rawVideoPipe(c.arguments); !pipe.isEmpty()) {
            readPipe(c, pipe, std::move(result));
            return;
        }
        if (onExecute) onExecute(c);
        if (holdExecute) {
            held_ = std::move(result);
            return;
        }
        int code = 0;
        if (!exitCodes.empty()) {
            code = exitCodes.front();
            exitCodes.pop_front();
        }
        result->success(embedding::EncodableValue(int32_t(code)));
    }

    embedding::BinaryMessenger* end_;
    std::unique_ptr<embedding::MethodResult> held_;
    std::vector<std::shared_ptr<PipeReader>> readers_;
};

}  // namespace quillon::test
