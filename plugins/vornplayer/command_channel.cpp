#include "plugins/vornplayer/command_channel.h"

#include "plugins/vornplayer/fftools/fftools.h"

extern "C" {
#include <libavutil/avutil.h>
}

#include <cstring>
#include <thread>

using namespace quillon::embedding;

namespace vornplayer {

namespace {

bool isCommandSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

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
        std::thread([argc, argv, result = std::move(result)]() mutable {
            int code = fftools_run(argc, argv);
            for (int i = 0; i < argc; ++i) free(argv[i]);
            delete[] argv;
            result->success(EncodableValue(int32_t(code)));
        }).detach();
    } else if (call.method == "cancel") {
        fftools_cancel();
        result->success();
    } else if (call.method == "getFFmpegVersion") {
        result->success(EncodableValue(std::string(av_version_info())));
    } else {
        result->notImplemented();
    }
}

}  // namespace vornplayer
