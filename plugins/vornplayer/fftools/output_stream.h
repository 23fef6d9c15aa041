#pragma once
// Output stream creation: the encoder choice (or stream copy), the stream's
// per-stream options, its binding to its source, and for stream copy the
// output codec parameters derived from the input.

#include "plugins/vornplayer/fftools/options.h"

extern "C" {
#include <libavutil/avutil.h>
}

namespace fftools {

struct InputStream;
struct OutputFile;
struct OutputFilter;
struct OutputStream;

int output_stream_add(OutputFile* of, FileOptions* o, AVMediaType type, InputStream* ist, OutputFilter* ofilter,
                      OutputStream** out);

}  // namespace fftools
