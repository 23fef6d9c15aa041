#pragma once
// A recording fake of the media plugin's command channel
// "tessal/vorn/ffmpeg_kit" on the platform end of a messenger: it writes down
// every call (method, argument list, run id, folder), answers "execute" with
// the exit codes the test queued (0 when none is left), may hold an
// "execute" reply until the test releases it, and can answer a method with an
// error. Header only, so that only the tests that use it link the engine.

#include "engine/embedding/method_channel.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    ~FakeCommandChannel() { embedding::MethodChannel(end_, "tessal/vorn/ffmpeg_kit").setMethodCallHandler(nullptr); }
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
        if (call.method != "execute") {
            result->success();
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
};

}  // namespace quillon::test
