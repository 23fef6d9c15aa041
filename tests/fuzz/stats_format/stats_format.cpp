// The command engine's reading of the statistics line formats of a command
// line ("-stats_enc_pre_fmt", "-stats_enc_post_fmt", "-stats_mux_pre_fmt").
// The first byte chooses the stage, the rest is the format. No folder is
// allowed, so the file is never opened; every format answers, and one that
// reads has its literal text back without escapes and directives.

#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/fftools.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/stats_files.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        fftools_clear_allowed_folders();
        return true;
    }();
    (void)quiet;
    if (!size) return 0;
    const bool pre = data[0] & 1;
    const std::string format(quillon::fuzz::text(data + 1, size - 1));
    fftools::Run run;
    fftools::OutputStream ost;
    ost.run = &run;
    fftools::StatsSpec spec;
    const int ret = fftools::parse_stats_spec(&ost, &spec, pre, "stats.txt", format);
    FUZZ_CHECK(ret < 0);
    FUZZ_CHECK(!spec.writer);
    size_t literal = 0;
    for (const fftools::StatsComponent& c : spec.components) {
        FUZZ_CHECK(c.type != fftools::STATS_LITERAL || !c.literal.empty());
        literal += c.literal.size();
    }
    FUZZ_CHECK(literal <= format.size());
    return 0;
}
