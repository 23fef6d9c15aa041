#pragma once
// Turning one run's argument list into groups of options, applying them, and
// opening each file in order; and the small shared routines the option
// handlers and the opening sides use.

#include "plugins/vornplayer/fftools/options.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <string>
#include <vector>

namespace fftools {

struct Run;

// Index 0 output files, index 1 input files.
const GroupDef* group_defs();
constexpr int GROUP_OUTFILE = 0;
constexpr int GROUP_INFILE = 1;

// Kinds for parse_bounded_number.
enum class NumberKind { Int, Int64, Float, Double };

void apply_early_options(Run& run, int argc, char** argv, const OptionSpec* options);
int find_early_option(int argc, char** argv, const OptionSpec* options, const char* name);
const OptionSpec* lookup_option(const OptionSpec* options, const char* name);
int split_arguments(Run& run, ParseContext* ctx, int argc, char** argv, const OptionSpec* options,
                    const GroupDef* groups, int nb_groups);
// target: the file's options, or none for the global group.
int apply_group_options(Run& run, FileOptions* target, ArgGroup* g);
int apply_single_option(Run& run, FileOptions* o, const char* name, const char* value, const OptionSpec* options);
int store_option_value(Run& run, FileOptions* o, const OptionSpec* po, const char* key, const char* value);
int parse_bounded_number(const char* context, const char* numstr, NumberKind kind, double min, double max, double* out);
// Offers a name and value to the codec, format, scaler and resampler classes;
// a taker stores it in the run's default dictionaries.
int avoption_passthrough(Run& run, const char* opt, const char* arg);

using FileOpener = int (*)(FileOptions* o, const char* filename);
int open_file_groups(Run& run, std::vector<ArgGroup>& groups, const char* kind, FileOpener open);

// The option processing of one run: split, global options, inputs, complex
// filter graphs, outputs, start-time corrections.
int ffmpeg_parse_arguments(Run& run, int argc, char** argv);

int check_output_overwrite(const Run& run, const char* filename);
void correct_input_start_times(Run& run);
int apply_input_sync(Run& run);

int find_codec_by_name(const Run& run, void* log_ctx, const char* name, AVMediaType type, bool encoder,
                       const AVCodec** out);
int set_fps_mode(const char* arg, int* out, int file_idx, int st_idx, bool global);
int check_specifier(AVFormatContext* s, AVStream* st, const char* spec);
int filter_codec_options(AVDictionary* opts, AVCodecID codec_id, AVFormatContext* s, AVStream* st, const AVCodec* codec,
                         AVDictionary** dst);
int stream_info_options(AVFormatContext* s, AVDictionary* codec_opts, std::vector<AVDictionary*>* out);
AVDictionary* strip_specifiers(const AVDictionary* dict);
void remove_used_options(AVDictionary** target, const AVDictionary* used);
int reject_leftover_options(const AVDictionary* dict);
// Iterates a dictionary; the version-independent form of the libraries' iterator.
const AVDictionaryEntry* dict_next(const AVDictionary* d, const AVDictionaryEntry* prev);

// Reads a whole file through the library's I/O (after the access checks);
// the interrupt callback (or none) may end a blocking read.
int read_file_text(const char* filename, std::string* out, const AVIOInterruptCB* interrupt);
// Opens a preset file: a path given as such (after the access checks), or a
// name looked up in the "ffpresets" folder beside the plugin.
FILE* open_preset_file(std::string* path, const char* preset_name, bool is_path, const char* codec_name);

// Per-stream option matching: each value whose specifier matches the stream
// replaces the previous; more than one match warns. Answers the match count
// (the winner in *out), or a negative error for a bad specifier.
int match_per_stream_option(AVFormatContext* s, AVStream* st, const SpecifiedValues& values, const char* names,
                            int kind, const SpecifiedValue** out);
// kind values for match_per_stream_option's warning format.
constexpr int MATCH_STRING = 0;
constexpr int MATCH_INT = 1;
constexpr int MATCH_INT64 = 2;
constexpr int MATCH_DOUBLE = 3;

// The winning value of a per-stream option for the stream, or none; a bad
// specifier stores its error in *ret.
const SpecifiedValue* match_option(AVFormatContext* s, AVStream* st, const SpecifiedValues& values, const char* names,
                                   int kind, int* ret);

// A codec tag given as a number in any base, or as up to four characters.
uint32_t parse_codec_tag(const std::string& text);

// Reports the group's codec options that no stream took: an error for one
// that does not fit the direction (decoding for inputs, encoding for
// outputs), a warning for the rest. Answers 0 or AVERROR(EINVAL).
int check_unused_codec_options(void* log_ctx, const AVDictionary* group_codec_opts,
                               const std::vector<const AVDictionary*>& used, bool encoding);

// A timestamp as text ("NOPTS" when unset), and as seconds in a time base.
std::string ts_text(int64_t ts);
std::string time_text(int64_t ts, AVRational tb);

// Last value of a per-stream option given with exactly this specifier.
const SpecifiedValue* last_with_specifier(const SpecifiedValues& values, const char* spec);

}  // namespace fftools
