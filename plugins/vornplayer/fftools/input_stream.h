#pragma once
// Input streams: one record per container stream, with the input options that
// apply to it, and the claims by which outputs use it.

#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/options.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace fftools {

struct InputFile;
struct Run;
struct InputFilter;
struct InputStream;
struct OutputStream;

int input_stream_add(FileOptions* o, InputFile* f, AVStream* st);
// The forced decoder, else for generic hardware decoding the first decoder
// with a configuration of the device type, else the library's default.
int input_stream_choose_decoder(FileOptions* o, AVFormatContext* s, AVStream* st, const AVCodec** out,
                                HwAccelKind hwaccel = HwAccelKind::None,
                                AVHWDeviceType device_type = AV_HWDEVICE_TYPE_NONE);
// Claims the stream for an output stream that takes its packets directly.
int input_stream_use_for_output(InputStream* ist, OutputStream* ost);
// Claims the stream for a filter graph input: it is decoded from now on.
int input_stream_use_for_filter(InputStream* ist, InputFilter* ifilter, bool simple);
// The first still unclaimed stream of the type that the user did not disable.
InputStream* input_stream_find_unused(const Run& run, AVMediaType type);

}  // namespace fftools
