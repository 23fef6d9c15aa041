#include "plugins/vornplayer/fftools/filter_graph.h"

#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/records.h"

namespace fftools {

int init_complex_filtergraphs() {
    for (FilterGraph* fg : engine().filter_graphs) {
        av_log(fg, AV_LOG_ERROR, "Filter graphs are not part of this build yet.\n");
        return AVERROR(ENOSYS);
    }
    return 0;
}

}  // namespace fftools
