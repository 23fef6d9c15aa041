#pragma once
// An output file's descriptive data: metadata maps (-map_metadata) and the
// automatic copies of the first input's global metadata and of the source
// streams' metadata, one input's chapters (-map_chapters), the programs
// (-program) and the "metadata" options. Metadata from inputs is copied as
// data only.

#include "plugins/vornplayer/fftools/options.h"

namespace fftools {

struct OutputFile;

int copy_input_metadata(OutputFile* of, FileOptions* o);
int add_programs(OutputFile* of, FileOptions* o);
int apply_metadata_options(OutputFile* of, FileOptions* o);

}  // namespace fftools
