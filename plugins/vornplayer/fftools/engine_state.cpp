#include "plugins/vornplayer/fftools/engine_state.h"

#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>

namespace fftools {

EngineState& engine() {
    static EngineState state;
    return state;
}

void reset_engine_for_run() {
    EngineState& e = engine();
    e.settings = GlobalSettings{};
    e.run_started = 0;
    e.news_mark = UINT64_MAX;
    e.progress_output = nullptr;
    e.dumped_output_count = 0;
    e.first_output_pts = AV_NOPTS_VALUE;
    e.last_report_time = -1;
    e.first_report_pending = 1;
    e.vstats_output = nullptr;
    e.vstats_path.clear();
    e.sdp_path.clear();
    e.sdp_wanted = 1;
    e.filter_threads_setting.clear();
    e.report_level = AV_LOG_DEBUG;
    e.banner_hidden = 0;
}

int io_interrupt_check(void*) {
    const EngineState& e = engine();
    return e.signal_count.load() > e.run_started.load();
}

int input_interrupt_check(void* opaque) {
    auto* f = static_cast<const InputFile*>(opaque);
    return engine().signal_count.load() > 0 || (f && f->closing.load());
}

const char* engine_version_text() { return av_version_info(); }

void assertion_failed(const char* cond, const char* file, int line) {
    av_log(nullptr, AV_LOG_PANIC, "Assertion %s failed at %s:%d\n", cond, file, line);
    abort();
}

}  // namespace fftools
