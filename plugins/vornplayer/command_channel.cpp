#include "plugins/vornplayer/command_channel.h"

#include "plugins/vornplayer/fftools/fftools.h"
#include "plugins/vornplayer/fftools/run_gate.h"

extern "C" {
#include <libavutil/avutil.h>
}

#include <cstring>
#include <thread>

using namespace quillon::embedding;

namespace vornplayer {

namespace {

bool isCommandSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A run's "id" as text: the app may give a string or a whole number.
std::string runId(const EncodableValue& callArguments) {
    const EncodableValue* id = callArguments.is<EncodableMap>() ? callArguments.find("id") : nullptr;
    if (!id) return {};
    if (auto s = id->getIf<std::string>()) return *s;
    if (id->is<int32_t>() || id->is<int64_t>()) return std::to_string(id->longValue());
    return {};
}

}  // namespace

CommandArguments parseExecuteArguments(const EncodableValue& callArguments) {
    CommandArguments out;
    if (!callArguments.is<EncodableMap>()) {
        out.error = "Missing arguments";
        return out;
    }
    if (const EncodableValue* list = callArguments.find("arguments")) {
        auto l = list->getIf<EncodableList>();
        if (!l) {
            out.error = "Arguments must be a list of strings";
            return out;
        }
        for (const auto& e : *l) {
            auto s = e.getIf<std::string>();
            if (!s) {
                out.error = "Arguments must be a list of strings";
                out.arguments.clear();
                return out;
            }
            out.arguments.push_back(*s);
        }
    } else if (const EncodableValue* command = callArguments.find("command")) {
        auto s = command->getIf<std::string>();
        if (!s) {
            out.error = "Command must be a string";
            return out;
        }
        std::string current;
        for (char c : *s) {
            if (isCommandSpace(c)) {
                if (!current.empty()) out.arguments.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(c);
            }
        }
        if (!current.empty()) out.arguments.push_back(std::move(current));
    }
    if (out.arguments.empty()) out.error = "No command provided";
    return out;
}

void handleCommandCall(const MethodCall& call, std::unique_ptr<MethodResult> result) {
    if (call.method == "execute") {
        CommandArguments parsed = parseExecuteArguments(call.arguments);
        if (!parsed.error.empty()) {
            result->error("INVALID_ARGS", parsed.error);
            return;
        }
        // Private NUL-terminated copies: "ffmpeg", the arguments, a null terminator.
        const int argc = int(parsed.arguments.size()) + 1;
        char** argv = new char*[size_t(argc) + 1];
        argv[0] = strdup("ffmpeg");
        for (size_t i = 0; i < parsed.arguments.size(); ++i) argv[i + 1] = strdup(parsed.arguments[i].c_str());
        argv[argc] = nullptr;
        // The place in line is taken here, on the platform thread, so that a
        // "cancel" with this id that follows at once finds the run.
        auto ticket = fftools::RunGate::instance().reserve(runId(call.arguments));
        std::thread([argc, argv, ticket, result = std::move(result)]() mutable {
            int code = fftools::run_with_ticket(ticket, argc, argv);
            for (int i = 0; i < argc; ++i) free(argv[i]);
            delete[] argv;
            result->success(EncodableValue(int32_t(code)));
        }).detach();
    } else if (call.method == "cancel") {
        std::string id = runId(call.arguments);
        if (id.empty())
            fftools_cancel();
        else
            fftools_cancel_id(id.c_str());
        result->success();
    } else if (call.method == "allowFolder") {
        const EncodableValue* path = call.arguments.is<EncodableMap>() ? call.arguments.find("path") : nullptr;
        auto s = path ? path->getIf<std::string>() : nullptr;
        if (!s || s->empty()) {
            result->error("INVALID_ARGS", "Missing path");
        } else if (fftools_allow_folder(s->c_str()) < 0) {
            result->error("INVALID_ARGS", "No such folder");
        } else {
            result->success();
        }
    } else if (call.method == "getFFmpegVersion") {
        result->success(EncodableValue(std::string(av_version_info())));
    } else {
        result->notImplemented();
    }
}

}  // namespace vornplayer
