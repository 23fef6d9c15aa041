#pragma once
// The filter-graph side as far as this build has it.

namespace fftools {

// Initialises every complex filter graph of the run in order.
int init_complex_filtergraphs();

}  // namespace fftools
