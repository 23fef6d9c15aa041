#include "plugins/vornplayer/fftools/mux.h"

#include "plugins/vornplayer/fftools/records.h"

namespace fftools {

int mux_send_packet(OutputFile*, OutputStream*, AVPacket*) { return 0; }
int of_streamcopy(OutputStream*, const AVPacket*, int64_t) { return 0; }
int mux_stream_ready(OutputFile*, OutputStream*) { return 0; }
int mux_write_header_when_ready(OutputFile*) { return 0; }
int mux_write_trailer(OutputFile*) { return 0; }
int64_t mux_file_size(OutputFile* of) { return of->last_file_size.load(); }
void mux_free(OutputFile*& of) {
    delete of;
    of = nullptr;
}

}  // namespace fftools
