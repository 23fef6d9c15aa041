#pragma once
// Everything in the engine that depends on which FFmpeg generation it links.
// This build links Debian's FFmpeg 5.1 (libavutil 57, libavcodec 59,
// libavformat 59, libavfilter 8, libswscale 6, libswresample 4); the engine's
// design follows the FFmpeg 7.1 libraries. The differences it has to bridge:
//
// - Coded side data (display matrix, ...) lives on AVStream in 5.1, not in
//   AVCodecParameters; stream copy copies it stream to stream.
// - 5.1 has no codec property for field-based codecs: the field count of
//   the DTS prediction names the field-coded codecs itself.
// - AVStream has no AVClass in 5.1, so "disposition" text is parsed here.
// - AVCodecParameters has no frame rate in 5.1; the decoder context holds it.
// - 5.1 has no av_dict_iterate; dictionaries are walked with av_dict_get.
// - The banner prints the linked libraries' versions and configuration.
// - libavfilter has no graph-segment interface: a graph's pads are learnt by
//   parsing its text on a scratch graph (avfilter_graph_parse2), and option
//   values given as "/key=path" are loaded into the text before parsing
//   (check_filter_description, with the libraries' token reader).
// - Encoders take neither "+copy_opaque" nor "+frame_duration": they are never
//   passed; the encoder keeps the frames' durations by pts and gives them to
//   packets that come without one.
// - Frames carry pkt_duration, key_frame, interlaced_frame and
//   top_field_first (the helpers below); the encoder tag names the linked
//   libavcodec (LIBAVCODEC_IDENT); encoders list their formats, rates and
//   layouts in AVCodec's own arrays.
//
// - Filters carry no flag saying that they use a hardware device: every
//   filter of a parsed description gets the filters' device, before the graph
//   is configured (the options were already applied by the parse), and those
//   that use none ignore it (give_filters_device).
// - The listings read a coder's formats, rates and layouts from the same
//   arrays; a filter's commands show in its process_command (filter_accepts_
//   commands). The engine links no device library, so no format of the
//   listings has a device category.
//
// What 5.1 cannot do that the design expects is listed in the README.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <string>

struct AVFilter;
struct AVFilterGraph;

namespace fftools {
struct InputStream;
}

namespace fftools::compat {

// The project notice of the banner for the linked generation.
constexpr const char* kCopyrightYears = "2000-2022";

// The compiler the engine was built with, as the banner names it.
std::string compiler_text();

// Copies every coded side-data entry of the input stream into the output stream.
int copy_coded_side_data(AVStream* out, const AVStream* in);
// Adds a display matrix (36 bytes) to a stream's coded side data; answers the
// matrix to fill, or none when out of memory.
int32_t* add_display_matrix(AVStream* st);
// The stream's display matrix, if it has one.
const int32_t* stream_display_matrix(const AVStream* st);

// Fields per frame for the DTS prediction of a video stream: two, or what the
// parser of a field-coded codec reports.
int fields_per_frame(const AVStream* st, AVCodecID codec_id);

// The frame rate the codec layer knows for an input stream.
AVRational codec_frame_rate(const InputStream* ist);

// Sets a stream's disposition from text such as "default+forced", "-default"
// or "0" (a stream has no option object to take it in this generation).
int set_stream_disposition(AVStream* st, const char* text);

// Frame fields that moved between generations: the duration (pkt_duration
// here), the key-frame, interlaced and top-field-first flags.
inline int64_t frame_duration(const AVFrame* f) { return f->pkt_duration; }
inline void set_frame_duration(AVFrame* f, int64_t d) { f->pkt_duration = d; }
inline bool frame_is_key(const AVFrame* f) { return f->key_frame != 0; }
inline void set_frame_key(AVFrame* f, bool key) { f->key_frame = key ? 1 : 0; }
inline bool frame_is_interlaced(const AVFrame* f) { return f->interlaced_frame != 0; }
inline bool frame_top_field_first(const AVFrame* f) { return f->top_field_first != 0; }
inline void set_frame_top_field_first(AVFrame* f, int tff) { f->top_field_first = tff; }

// The "encoder" tag of an encoded stream for the linked libavcodec: its
// identity and version, and the encoder's name.
std::string encoder_tag(const char* encoder_name, bool bitexact);

// Gives every filter of the graph a new reference to the device (none:
// nothing). Answers 0 or AVERROR(ENOMEM).
int give_filters_device(AVFilterGraph* graph, AVBufferRef* device);

// Whether the filter answers commands.
bool filter_accepts_commands(const AVFilter* filter);

// One library line of the banner: name, version numbers compiled against and
// running.
struct LibraryInfo {
    const char* name;
    unsigned compiled;
    unsigned (*running)();
    const char* (*configuration)();
};
const LibraryInfo* library_infos(int* count);

}  // namespace fftools::compat

namespace fftools {

// Library records made field by field (their layouts grow between versions).
AVClass make_class(const char* name, const char* (*item_name)(void*), const AVOption* options,
                   AVClassCategory category);
AVOption make_option(const char* name, AVOptionType type, int64_t default_value, double min, double max,
                     const char* unit);

}  // namespace fftools
