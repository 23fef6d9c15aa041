#pragma once
// The output side's set-up: one OutputFile per output of the command line,
// with its streams, before any media flows.

#include "plugins/vornplayer/fftools/options.h"

namespace fftools {

int output_file_open(FileOptions* o, const char* filename);

}  // namespace fftools
