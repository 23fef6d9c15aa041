#pragma once
// The input side: opening and closing input files, their streams, and the
// demuxer thread that reads each file.

#include "plugins/vornplayer/fftools/options.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <cstdint>
#include <string>

namespace fftools {

struct InputFile;

int input_file_open(FileOptions* o, const char* filename);
void input_file_close(InputFile*& f);
// 0 with a packet and, for a stream that feeds a stream-copy output, the
// demuxer's estimate of its decoding time in microseconds (else none); 1 when
// the file restarted for a loop; AVERROR(EAGAIN) when nothing is queued yet
// on a non-blocking file; else the file's final code.
int input_file_read_packet(InputFile* f, AVPacket** pkt, int64_t* dts_us);
// Gives a packet from input_file_read_packet back once the caller is done
// with it (what is left in it is dropped); clears *pkt.
void input_file_release_packet(InputFile* f, AVPacket** pkt);

}  // namespace fftools
