#pragma once
// The in-process command engine's entry points.

#ifdef __cplusplus
extern "C" {
#endif

// Runs one command line (argv[0] is the program name) under the process-wide
// run lock and answers its exit status.
int fftools_run(int argc, char** argv);
// Asks whichever command holds the engine to stop.
void fftools_cancel(void);

#ifdef __cplusplus
}
#endif
