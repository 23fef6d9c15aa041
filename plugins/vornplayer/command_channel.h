#pragma once
// "tessal/vorn/ffmpeg_kit": runs one command line in process on a worker
// thread of its own and answers its exit code (the engine is loaded by the
// first call that needs it; one that cannot be loaded is answered
// "ENGINE_UNAVAILABLE" with the reason); "cancel" stops the running one
// (or, given an "id", the run that "execute" was given that id); "allowFolder"
// adds a folder that commands may read and write in. Prefer the "arguments"
// list: a "command" string is split at whitespace with no quoting, so a path
// holding a space cannot be passed that way.

#include "engine/embedding/method_channel.h"

#include <string>
#include <vector>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace vornplayer {

// The arguments of an "execute" call, or the error message to answer.
struct CommandArguments {
    std::vector<std::string> arguments;
    std::string error;  // empty when arguments is usable
};
CommandArguments parseExecuteArguments(const quillon::embedding::EncodableValue& callArguments);

// The "execute" runs one plugin started and that have not ended yet. Every
// run has an id: the app's, or one of the plugin's own.
class CommandRuns {
public:
    std::string add(std::string id);
    void finished(const std::string& id);
    // Asks every run to stop and waits until they have ended (their files are
    // complete), at most the given time; answers whether they all ended.
    bool stopAll(class MediaModule* engine, std::chrono::milliseconds limit);
    size_t running();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::multiset<std::string> ids_;
    uint64_t next_ = 0;
};

class MediaLoader;
void handleCommandCall(const quillon::embedding::MethodCall& call,
                       std::unique_ptr<quillon::embedding::MethodResult> result, MediaLoader& loader,
                       const std::shared_ptr<CommandRuns>& runs = nullptr);

}  // namespace vornplayer
