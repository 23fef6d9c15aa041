#pragma once
// The app's end of the media plugin's command channel "tessal/vorn/ffmpeg_kit":
// "execute" with {"arguments": list, "id": run id} answers the command's exit
// code (a reply of nothing reads -2), "cancel" with {"id"} stops that run
// only, and "allowFolder" with {"path"} lets commands use a folder. An error
// or not-implemented reply, or no plugin on the channel, raises
// CommandChannelError from the task.

#include "app/custom_code/actions/video_export/command_engine.h"

#include <stdexcept>
#include <string>

namespace quillon::embedding {
class BinaryMessenger;
}

namespace quillon {

class CommandChannelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VornFFmpegKit : public CommandEngine {
public:
    static constexpr char kChannel[] = "tessal/vorn/ffmpeg_kit";

    explicit VornFFmpegKit(embedding::BinaryMessenger* messenger) : messenger_(messenger) {}

    QCoro::Task<int> executeWithArguments(QStringList arguments, QString id) override;
    QCoro::Task<> cancel(QString id) override;
    QCoro::Task<> allowFolder(QString path) override;

private:
    embedding::BinaryMessenger* messenger_;
};

// The app's end of the messenger, given by the engine at start (none in tests
// that do not give one: then every call fails as with no plugin).
void setPluginMessenger(embedding::BinaryMessenger* messenger);
embedding::BinaryMessenger* pluginMessenger();
// The command engine over the app's messenger.
CommandEngine& appCommandEngine();

}  // namespace quillon
