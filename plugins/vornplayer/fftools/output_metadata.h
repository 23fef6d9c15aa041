#pragma once
// An output file's descriptive data: the automatic copy of the first input's
// global metadata, the source streams' metadata and one input's chapters, and
// the "metadata" options. Metadata maps and programs are not part of this
// build yet and fail clearly.

#include "plugins/vornplayer/fftools/options.h"

namespace fftools {

struct OutputFile;

int copy_input_metadata(OutputFile* of, FileOptions* o);
int add_programs(OutputFile* of, FileOptions* o);
int apply_metadata_options(OutputFile* of, FileOptions* o);

}  // namespace fftools
