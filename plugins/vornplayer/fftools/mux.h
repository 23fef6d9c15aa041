#pragma once
// Muxing: the packet path of every output file, its muxer thread, header and
// trailer.

extern "C" {
#include <libavcodec/packet.h>
}

#include <cstdint>

namespace fftools {

struct OutputFile;
struct OutputStream;

int mux_send_packet(OutputFile* of, OutputStream* ost, AVPacket* pkt);
// Copies an input packet (none: the end of the input stream) to a
// stream-copy output; with take the output may take what the packet holds
// instead of a new reference, leaving it blank.
int of_streamcopy(OutputStream* ost, AVPacket* pkt, int64_t dts_us, bool take = false);
int mux_stream_ready(OutputFile* of, OutputStream* ost);
int mux_write_header_when_ready(OutputFile* of);
int mux_write_trailer(OutputFile* of);
int64_t mux_file_size(OutputFile* of);
void mux_free(OutputFile*& of);

}  // namespace fftools
