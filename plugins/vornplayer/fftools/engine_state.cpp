/*
 * Frees a run's option dictionaries and answers the libraries' interrupt polls from atomic
 * counters, so that a blocking read or write can give up without a lock.
 */
#include "plugins/vornplayer/fftools/engine_state.h"

#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>

namespace fftools {

Run::Run() = default;
Run::~Run() {
    av_dict_free(&codec_defaults);
    av_dict_free(&format_defaults);
    av_dict_free(&scaler_defaults);
    av_dict_free(&resampler_defaults);
}

int io_interrupt_check(void* opaque) {
    const Run* run = static_cast<const Run*>(opaque);
    // With run_started at 0 one stop request interrupts (1 > 0); at 1 it takes a second one (2 >
    // 1).
    return run && run->signal_count.load() > run->run_started.load();
}

int input_interrupt_check(void* opaque) {
    auto* f = static_cast<const InputFile*>(opaque);
    return f && (f->run->signal_count.load() > 0 || f->closing.load());
}

const char* engine_version_text() { return av_version_info(); }

void assertion_failed(const char* cond, const char* file, int line) {
    av_log(nullptr, AV_LOG_PANIC, "Assertion %s failed at %s:%d\n", cond, file, line);
    abort();
}

}  // namespace fftools
