#pragma once
// The demuxer thread of an input file: it reads the container, fixes packet
// timestamps, predicts each stream's DTS, paces reading under -re/-readrate,
// restarts the file for -stream_loop, and hands packets to the main loop
// through a bounded queue.

namespace fftools {

struct InputFile;

// Stops the thread (a waiting read or send gives up) and frees the queues.
void demuxer_thread_stop(InputFile* f);

}  // namespace fftools
