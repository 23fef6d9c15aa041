#pragma once
// Filter graphs: their set-up from a graph description, the binding of their
// inputs and outputs to streams, the configuration of the library graph with
// the sources, sinks and inserted filters of the engine, and the run: frames
// and ends of stream into the inputs, requests and reaping at the outputs,
// the output time base and the frame-rate conversion in front of the
// encoders. Main thread only.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <string>

namespace fftools {

struct FilterGraph;
struct InputFilter;
struct InputStream;
struct OutputFilter;
struct OutputStream;
struct Run;

// Initialises every complex filter graph of the run in order.
int init_complex_filtergraphs(Run& run);

int filter_graph_create(Run& run, FilterGraph** out, const std::string& desc);
// A graph of one input and one output between the two streams.
int filter_graph_init_simple(InputStream* ist, OutputStream* ost, const std::string& desc);
int input_filter_bind(InputFilter* ifilter, InputStream* ist);
int output_filter_bind(OutputFilter* ofilter, OutputStream* ost);
int filter_graphs_check_outputs(const Run& run);
int filter_graph_configure(FilterGraph* fg);
void filter_graph_reset(FilterGraph* fg);
// A filter command now (time below 0) or queued at a time in seconds.
// Answers what the library answered, with its reply in *reply when given.
int filter_graph_send_command(FilterGraph* fg, double time, const char* target, const char* command,
                              const char* arg, bool all_filters, std::string* reply = nullptr);
bool filter_graph_is_simple(const FilterGraph* fg);

int input_filter_fallback_from_decoder(InputFilter* ifilter, const AVCodecContext* dec);
int input_filter_send_frame(InputFilter* ifilter, AVFrame* frame, bool keep_reference);
int input_filter_send_eof(InputFilter* ifilter, int64_t pts, AVRational tb);
// sub2video: a decoded subtitle (a frame carrying it; none: the end of the
// subtitles) painted onto the input's canvas.
int input_filter_send_subtitle(InputFilter* ifilter, AVFrame* frame);
// sub2video: another stream of the input's file is at this time; the canvas
// is cleared once its subtitle ended and re-sent when the graph waits for it.
void input_filter_subtitle_heartbeat(InputFilter* ifilter, int64_t pts, AVRational tb);
// sub2video: paints the subtitle (none: an empty canvas) and sends the
// canvas; heartbeat_pts is the time of an empty canvas, in the input's time
// base. Used while the graph is configured.
void sub2video_update(InputFilter* ifilter, int64_t heartbeat_pts, const AVSubtitle* sub);

// Produces output, or names the input stream to read next in *ist (none when
// the graph has nothing to ask for).
int filter_graph_step(FilterGraph* fg, InputStream** ist);
int filter_graph_reap(FilterGraph* fg, bool flush);

// The rate conversion of one video frame (none: the flush): how many frames
// to emit, and how many of them repeat the previous frame.
void video_sync_process(OutputFilter* ofilter, AVFrame* frame, int vsync_method, int64_t* nb_frames,
                        int64_t* nb_frames_prev);

}  // namespace fftools
