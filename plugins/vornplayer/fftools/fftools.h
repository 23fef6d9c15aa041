#pragma once
// The in-process command engine's entry points. Runs never overlap: a second
// caller waits for the engine's process-wide run lock.

#ifdef __cplusplus
extern "C" {
#endif

// Runs one command line (argv[0] is the program name, argv[argc] a null entry)
// under the run lock and answers its exit status: 0 success, 1 no output
// file, 69 too many decode errors, 255 stopped, or a negative FFmpeg error code.
int fftools_run(int argc, char** argv);
// The same, for a run that a later fftools_cancel_id with this id may stop.
int fftools_run_with_id(int argc, char** argv, const char* id);
// Asks whichever command holds the engine to stop.
void fftools_cancel(void);
// Stops the run with this id: the running one stops, a waiting one ends with
// status 255 without running. Answers 1 when a run had the id, else 0.
int fftools_cancel_id(const char* id);

// Allows a folder (and everything below it) for the files that commands read
// and write. Answers 0, or a negative error code when the folder does not exist.
int fftools_allow_folder(const char* path);
// Forgets every allowed folder.
void fftools_clear_allowed_folders(void);

#ifdef __cplusplus
}
#endif
