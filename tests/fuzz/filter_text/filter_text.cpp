// The command engine's reading of filter text from a command line ("-vf",
// "-af", "-filter_script"): the refused filters, the file-naming options and
// the values loaded from files. No folder is allowed, so every file name is
// refused and nothing is read. Whatever the text, the check answers.

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/fftools.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" {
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
    const std::string text(quillon::fuzz::text(data, size));
    std::string rewritten;
    if (fftools::check_filter_description(nullptr, text, &rewritten) == 0) {
        // Nothing was loaded from a file, so the text (up to a zero byte) stays as it came.
        FUZZ_CHECK(rewritten == std::string(text.c_str()));
    }
    return 0;
}
