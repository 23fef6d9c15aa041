#include "plugins/vornplayer/fftools/mux_init.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"

namespace fftools {

int output_file_open(FileOptions*, const char* filename) {
    std::string url = strcmp(filename, "-") ? filename : "pipe:";
    int ret = AccessPolicy::instance().check(nullptr, url);
    if (ret < 0) return ret;
    if ((ret = check_output_overwrite(url.c_str())) < 0) return ret;
    av_log(nullptr, AV_LOG_ERROR, "Writing output files is not part of this build yet.\n");
    return AVERROR(ENOSYS);
}

}  // namespace fftools
