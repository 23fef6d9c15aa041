/*
 * Answers method calls that run, cancel and prepare command lines on the media engine. Unknown
 * methods and rejected arguments are answered before the loader is asked for the engine, so they
 * never cause it to load. An execute hands its result on to the engine, while the other methods
 * are answered here. When a CommandRuns is given, a run is recorded before it starts and removed
 * by a completion callback, which is what stopAll waits for.
 */
#include "plugins/vornplayer/command_channel.h"

#include "plugins/vornplayer/media_loader.h"

using namespace quillon::embedding;

namespace vornplayer {

namespace {

// std::isspace would depend on the locale and is undefined for negative values, which UTF-8 bytes
// become where char is signed.
bool isCommandSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A run's "id" as text: the app may give a string or a whole number.
std::string runId(const EncodableValue& callArguments) {
    const EncodableValue* id = callArguments.is<EncodableMap>() ? callArguments.find("id") : nullptr;
    // Empty stands for no usable id; CommandRuns::add then makes one up. The number 7 and the
    // string "7" name the same run.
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
    // When both keys are present "arguments" wins, even as an empty list, which ends as "No
    // command provided".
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
        // Runs of whitespace count as one break and quotes are ordinary characters: -i "a b" gives
        // three arguments, -i, "a and b".
        for (char c : *s) {
            if (isCommandSpace(c)) {
                if (!current.empty()) out.arguments.push_back(std::move(current));
                // A moved-from string has no guaranteed content, so it is cleared before the next
                // word.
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

std::string CommandRuns::add(std::string id) {
    std::lock_guard lock(mutex_);
    // The caller must use the returned id from here on, as it may differ from the one passed in.
    if (id.empty()) id = "vornplayer-execute-" + std::to_string(++next_);
    ids_.insert(id);
    return id;
}

void CommandRuns::finished(const std::string& id) {
    {
        std::lock_guard lock(mutex_);
        auto it = ids_.find(id);
        // Erases one entry by iterator. Two runs may share an id, and erasing by value would drop
        // both while one is still going.
        if (it != ids_.end()) ids_.erase(it);
    }
    changed_.notify_all();
}

size_t CommandRuns::running() {
    std::lock_guard lock(mutex_);
    return ids_.size();
}

bool CommandRuns::stopAll(MediaModule* engine, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (engine)
        for (const std::string& id : ids_) engine->cancel(id);
    // Waiting releases the mutex, which lets finished remove ids. With no runs it returns true at
    // once; with a null engine it only waits.
    return changed_.wait_for(lock, limit, [this] { return ids_.empty(); });
}

void handleCommandCall(const MethodCall& call, std::unique_ptr<MethodResult> result, MediaLoader& loader,
                       const std::shared_ptr<CommandRuns>& runs) {
    const std::string& m = call.method;
    if (m != "execute" && m != "cancel" && m != "allowFolder" && m != "getFFmpegVersion") {
        result->notImplemented();
        return;
    }
    CommandArguments parsed;
    if (m == "execute") {
        parsed = parseExecuteArguments(call.arguments);
        if (!parsed.error.empty()) {
            result->error("INVALID_ARGS", parsed.error);
            return;
        }
    }
    std::string path;
    if (m == "allowFolder") {
        const EncodableValue* given = call.arguments.is<EncodableMap>() ? call.arguments.find("path") : nullptr;
        auto s = given ? given->getIf<std::string>() : nullptr;
        if (!s || s->empty()) {
            result->error("INVALID_ARGS", "Missing path");
            return;
        }
        path = *s;
    }
    // Before the engine is loaded nothing runs, so there is nothing to stop.
    if (m == "cancel" && !loader.loaded()) {
        result->success();
        return;
    }
    std::string why;
    MediaModule* engine = loader.module(&why);
    if (!engine) {
        result->error("ENGINE_UNAVAILABLE", why);
        return;
    }
    if (m == "execute") {
        if (!runs) {
            // Without a CommandRuns the run is not tracked, and an empty id goes to the engine as
            // it is.
            engine->execute(std::move(parsed.arguments), runId(call.arguments), std::move(result));
            return;
        }
        // The plugin keeps the run until its files are complete.
        const std::string id = runs->add(runId(call.arguments));
        // The callback shares ownership of runs, so a run that ends late still has a live object
        // to report to.
        engine->execute(std::move(parsed.arguments), id, std::move(result),
                        [runs, id] { runs->finished(id); });
    } else if (m == "cancel") {
        engine->cancel(runId(call.arguments));
        // Success means the request was passed on, not that a run was found or has ended.
        result->success();
    } else if (m == "allowFolder") {
        if (engine->allowFolder(path))
            result->success();
        else
            result->error("INVALID_ARGS", "No such folder");
    } else {
        result->success(EncodableValue(engine->libraryVersion()));
    }
}

}  // namespace vornplayer
