// The media module's entry: the command engine's runs and the players, on the
// libav* libraries. Only VornplayerMediaModule is exported.

#include "plugins/vornplayer/media_module.h"

#include "plugins/vornplayer/fftools/fftools.h"
#include "plugins/vornplayer/fftools/run_gate.h"
#include "plugins/vornplayer/player_session.h"

extern "C" {
#include <libavutil/avutil.h>
}

#include <cstring>
#include <thread>

using namespace quillon::embedding;

namespace vornplayer {

namespace {

class MediaEngine : public MediaModule {
public:
    void execute(std::vector<std::string> arguments, std::string id, std::unique_ptr<MethodResult> result,
                 std::function<void()> finished) override {
        // Private NUL-terminated copies: "ffmpeg", the arguments, a null terminator.
        const int argc = int(arguments.size()) + 1;
        char** argv = new char*[size_t(argc) + 1];
        argv[0] = strdup("ffmpeg");
        for (size_t i = 0; i < arguments.size(); ++i) argv[i + 1] = strdup(arguments[i].c_str());
        argv[argc] = nullptr;
        // The place in line is taken here, on the platform thread, so that a
        // "cancel" with this id that follows at once finds the run.
        auto ticket = fftools::RunGate::instance().reserve(std::move(id));
        std::thread([argc, argv, ticket, result = std::move(result), finished = std::move(finished)]() mutable {
            int code = fftools::run_with_ticket(ticket, argc, argv);
            for (int i = 0; i < argc; ++i) free(argv[i]);
            delete[] argv;
            result->success(EncodableValue(int32_t(code)));
            if (finished) finished();
        }).detach();
    }
    void cancel(const std::string& id) override {
        if (id.empty())
            fftools_cancel();
        else
            fftools_cancel_id(id.c_str());
    }
    bool allowFolder(const std::string& path) override { return fftools_allow_folder(path.c_str()) >= 0; }
    std::string libraryVersion() override { return av_version_info(); }
    std::unique_ptr<MediaPlayer> createPlayer(PluginRegistrar* registrar, int32_t id) override {
        return std::make_unique<PlayerSession>(registrar, id);
    }
};

}  // namespace

}  // namespace vornplayer

extern "C" __attribute__((visibility("default"))) vornplayer::MediaModule* VornplayerMediaModule() {
    static vornplayer::MediaEngine engine;
    return &engine;
}
