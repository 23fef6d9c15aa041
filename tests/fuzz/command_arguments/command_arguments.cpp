// The media plugin's command engine, given an argument list from a channel
// call: one argument per line of the input. No folder is allowed, so no file
// is read or written; arguments that name a network protocol are skipped, so
// the engine sends nothing anywhere. Whatever the list, a run answers a status.

#include "plugins/vornplayer/fftools/fftools.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

bool namesNetwork(std::string arg) {
    std::transform(arg.begin(), arg.end(), arg.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* protocol : {"tcp", "udp", "rtp", "rtsp", "http", "tls", "srt", "rtmp", "mms", "ftp", "sctp"})
        if (arg.find(protocol) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        fftools_clear_allowed_folders();
        return true;
    }();
    (void)quiet;
    std::vector<std::string> args{"ffmpeg"};
    const std::string_view input = quillon::fuzz::text(data, size);
    for (size_t from = 0; from <= input.size() && args.size() < 48;) {
        size_t end = input.find('\n', from);
        if (end == std::string_view::npos) end = input.size();
        args.emplace_back(input.substr(from, end - from));
        if (args.back().find('\0') != std::string::npos || namesNetwork(args.back())) return 0;
        from = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int status = fftools_run(int(args.size()), argv.data());
    FUZZ_CHECK(status == 0 || status == 1 || status == 69 || status == 255 || status < 0);
    return 0;
}
