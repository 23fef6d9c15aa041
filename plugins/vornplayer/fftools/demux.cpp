#include "plugins/vornplayer/fftools/demux.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/records.h"

namespace fftools {

namespace {
std::string g_firstOutputUrl;
}

void set_first_output_url(const std::string& url) { g_firstOutputUrl = url; }

int input_file_open(FileOptions*, const char* filename) {
    int ret = AccessPolicy::instance().check(nullptr, filename);
    if (ret < 0) return ret;
    av_log(nullptr, AV_LOG_ERROR, "Opening input files is not part of this build yet.\n");
    return AVERROR(ENOSYS);
}

void input_file_close(InputFile*& f) {
    delete f;
    f = nullptr;
}

int input_file_read_packet(InputFile*, AVPacket**) { return AVERROR_EOF; }

}  // namespace fftools
