// Process-wide entry of the command engine: one run at a time, cancel
// requests cleared at the start of each run. The transcoder itself is not
// part of this build yet: a run logs so and fails with status 1.

#include "plugins/vornplayer/fftools/fftools.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <mutex>

namespace {
std::mutex g_runLock;
std::atomic<bool> g_cancelRequested{false};
}  // namespace

extern "C" int fftools_run(int argc, char** argv) {
    std::lock_guard lock(g_runLock);
    g_cancelRequested = false;
    (void)argv;
    if (argc < 2) return 1;
    av_log(nullptr, AV_LOG_ERROR, "The command engine is not available in this build.\n");
    return 1;
}

extern "C" void fftools_cancel(void) { g_cancelRequested = true; }
