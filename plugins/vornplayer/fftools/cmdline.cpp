/*
 * Turns a command line into opened inputs, filter graphs and outputs. The arguments are first
 * split into a global group and one group per file, without applying anything; then the groups are
 * applied and opened in a fixed order that the later steps depend on. Options the table does not
 * know are offered to the FFmpeg libraries and gathered in the run's default dictionaries, which
 * the next file group takes over. The remaining functions serve the code that opens files: they
 * pick values and codec options per stream, find codecs and report options nobody used. Errors
 * travel as negative codes.
 */
#include "plugins/vornplayer/fftools/cmdline.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/demux.h"
#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/log_options.h"
#include "plugins/vornplayer/fftools/mux_init.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/eval.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/timestamp.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <utility>

namespace fftools {

namespace {

// The position is the index that close_arg_group also uses for ctx->groups, so the order must
// agree with GROUP_OUTFILE and GROUP_INFILE. Outputs have no separator, since they are recognised
// as arguments that are not options.
const GroupDef kGroups[2] = {
    {"output url", nullptr, FOR_OUTPUT},
    {"input url", "i", FOR_INPUT},
};
// Flags of 0 switch off the input-or-output test in apply_group_options.
const GroupDef kGlobalGroup = {"global", nullptr, 0};

int passthrough_handler(Run& run, FileOptions*, const char* opt, const char* arg) {
    return avoption_passthrough(run, opt, arg);
}

// Stands in for a table row when apply_single_option meets a name the table lacks, so that library
// options take the same path through store_option_value.
const OptionSpec kPassthroughRow = {
    .name = "AVOption passthrough", .flags = TAKES_ARG, .handler = passthrough_handler, .help = "", .arg_name = ""};

// Finds a codec or format class option, ignoring options without flags.
const AVOption* find_option(const AVClass* const* cls, const char* name, int search_flags) {
    const AVOption* o = av_opt_find(const_cast<const AVClass**>(cls), name, nullptr, 0, search_flags);
    return o && o->flags ? o : nullptr;
}

// Options bound to a file wait in cur_group until that file's name arrives; the others go to the
// global group. The key is kept as typed, specifier included, while the value stays a pointer, so
// argv must outlive the context.
void add_parsed_option(ParseContext* ctx, const OptionSpec* po, const char* key, const char* value) {
    ArgGroup& g = (po->flags & (PER_FILE | PER_STREAM | AT_OFFSET)) ? ctx->cur_group : ctx->global_opts;
    ParsedOption p;
    p.opt = po;
    p.key = key;
    p.val = value;
    g.opts.push_back(std::move(p));
}

// Ends the group when its file name is met, which is why options apply to the file that follows
// them. std::exchange moves the dictionaries collected by avoption_passthrough into the group and
// leaves null behind, so the next file starts without them.
void close_arg_group(Run& e, ParseContext* ctx, int group_idx, const char* arg) {
    ArgGroup g;
    g.group_def = &kGroups[group_idx];
    g.arg = arg;
    g.opts = std::move(ctx->cur_group.opts);
    g.codec_opts = std::exchange(e.codec_defaults, nullptr);
    g.format_opts = std::exchange(e.format_defaults, nullptr);
    g.sws_opts = std::exchange(e.scaler_defaults, nullptr);
    g.swr_opts = std::exchange(e.resampler_defaults, nullptr);
    ctx->groups[group_idx].push_back(std::move(g));
    ctx->cur_group.opts.clear();
}

int match_group_separator(const GroupDef* groups, int nb, const char* opt) {
    for (int i = 0; i < nb; i++)
        if (groups[i].sep && !strcmp(groups[i].sep, opt)) return i;
    return -1;
}

// Finds where a row's value is stored: in the file's own options for per-file and per-stream rows,
// else in the run. Null means there is no place, as for a per-file row without a file or a row
// that works through its handler alone.
void* value_slot(Run& run, FileOptions* o, const OptionSpec* po) {
    if (po->flags & (AT_OFFSET | PER_STREAM)) return o ? po->field(*o) : nullptr;
    return po->global ? po->global(run) : nullptr;
}

}  // namespace

// Goes through the assignment, which frees the dictionaries it finds, so these members have to
// start as null.
ArgGroup::ArgGroup(ArgGroup&& other) noexcept { *this = std::move(other); }

// The dictionaries are owned, so the target's are freed first and the source's are set to null;
// otherwise both destructors would free the same one. Assigning a group to itself must return
// early, or it would free what it is about to keep.
ArgGroup& ArgGroup::operator=(ArgGroup&& other) noexcept {
    if (this == &other) return *this;
    av_dict_free(&codec_opts);
    av_dict_free(&format_opts);
    av_dict_free(&sws_opts);
    av_dict_free(&swr_opts);
    group_def = other.group_def;
    arg = std::move(other.arg);
    opts = std::move(other.opts);
    codec_opts = std::exchange(other.codec_opts, nullptr);
    format_opts = std::exchange(other.format_opts, nullptr);
    sws_opts = std::exchange(other.sws_opts, nullptr);
    swr_opts = std::exchange(other.swr_opts, nullptr);
    return *this;
}

ArgGroup::~ArgGroup() {
    av_dict_free(&codec_opts);
    av_dict_free(&format_opts);
    av_dict_free(&sws_opts);
    av_dict_free(&swr_opts);
}

const GroupDef* group_defs() { return kGroups; }

// Only the part before a colon is compared, so "codec:v:0" finds "codec" by its 5 characters. The
// length test stops "b" from matching a longer name such as "bf". When nothing matches, the end
// entry is returned, so callers test po->name and not po.
const OptionSpec* lookup_option(const OptionSpec* po, const char* name) {
    const char* colon = strchr(name, ':');
    size_t len = colon ? size_t(colon - name) : strlen(name);
    for (; po->name; po++)
        if (!strncmp(name, po->name, len) && strlen(po->name) == len) return po;
    return po;
}

// Answers the index in argv, or 0 for not found, which is free for that use because the scan
// starts at 1.
int find_early_option(int argc, char** argv, const OptionSpec* options, const char* name) {
    for (int i = 1; i < argc; i++) {
        const char* cur = argv[i];
        if (*cur++ != '-') continue;
        const OptionSpec* po = lookup_option(options, cur);
        if (!po->name && cur[0] == 'n' && cur[1] == 'o') po = lookup_option(options, cur + 2);
        if ((!po->name && !strcmp(cur, name)) || (po->name && !strcmp(name, po->name))) return i;
        // The value of an option is skipped, so that one which looks like an option is not taken
        // for it. A name missing from the table is assumed to have a value.
        if (!po->name || (po->flags & TAKES_ARG)) i++;
    }
    return 0;
}

void apply_early_options(Run& run, int argc, char** argv, const OptionSpec* options) {
    // Checks the option table itself: a per-file row has to say whether it belongs to inputs,
    // outputs or both.
    for (const OptionSpec* po = options; po->name; po++)
        if (po->flags & PER_FILE) FF_ASSERT(po->flags & (FOR_INPUT | FOR_OUTPUT));

    // Looks through argv directly, so the log level is known without the command having been
    // split. "v" is tried only when "loglevel" is absent.
    int idx = find_early_option(argc, argv, options, "loglevel");
    if (!idx) idx = find_early_option(argc, argv, options, "v");
    if (idx && idx + 1 < argc && argv[idx + 1]) opt_loglevel(run, nullptr, "loglevel", argv[idx + 1]);

    // The report file's name comes from the command line only; the
    // environment does not change what a run does.
    if (find_early_option(argc, argv, options, "report") && report_file_open(run) >= 0) {
        std::string line = "Command line:\n";
        for (int i = 0; i < argc; i++) {
            // Credentials are masked before quoting, so the report does not hold the user and
            // password of a URL.
            line += quote_argument_for_report(redact_url_credentials(argv[i]));
            line += i < argc - 1 ? ' ' : '\n';
        }
        write_report_text(line);
    }
    if (find_early_option(argc, argv, options, "hide_banner")) run.banner_hidden = 1;
}

// Offers an unknown option to the codec, format, scaler and resampler classes and stores it for
// the next file. Codec and format may both take it, as some names exist in both; scaler and
// resampler are asked only if neither did. AVERROR_OPTION_NOT_FOUND lets split_arguments try its
// last fallback.
int avoption_passthrough(Run& e, const char* opt, const char* arg) {
    const AVClass* cc = avcodec_get_class();
    const AVClass* fc = avformat_get_class();
    const AVClass* sc = sws_get_class();
    const AVClass* swr = swr_get_class();

    if (!strcmp(opt, "debug") || !strcmp(opt, "fdebug")) av_log_set_level(AV_LOG_DEBUG);

    char stripped[128];
    // The codec search needs the bare name, "b" for "b:v", but the dictionary key below remains
    // the full opt so that filter_codec_options can still match the specifier.
    av_strlcpy(stripped, opt, sizeof(stripped));
    if (char* colon = strchr(stripped, ':')) *colon = 0;

    bool consumed = false;
    const AVOption* o = find_option(&cc, stripped, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
    // A leading media letter may be part of the key: "ab" is looked up again as "b". The letter
    // stays in the stored key and is resolved per stream later.
    if (!o && (opt[0] == 'v' || opt[0] == 'a' || opt[0] == 's')) o = find_option(&cc, opt + 1, AV_OPT_SEARCH_FAKE_OBJ);
    if (o) {
        // For flag options a value with a sign extends the earlier one: "+a" followed by "+b" is
        // stored as "+a+b". A value without a sign replaces it.
        int flags = (o->type == AV_OPT_TYPE_FLAGS && (arg[0] == '-' || arg[0] == '+')) ? AV_DICT_APPEND : 0;
        av_dict_set(&e.codec_defaults, opt, arg, flags);
        consumed = true;
    }
    if ((o = find_option(&fc, opt, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ))) {
        int flags = (o->type == AV_OPT_TYPE_FLAGS && (arg[0] == '-' || arg[0] == '+')) ? AV_DICT_APPEND : 0;
        av_dict_set(&e.format_defaults, opt, arg, flags);
        if (consumed) av_log(nullptr, AV_LOG_VERBOSE, "Routing option %s to both codec and muxer layer\n", opt);
        consumed = true;
    }
    if (!consumed && (o = find_option(&sc, opt, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ))) {
        // These describe the picture's size and format, which are set through -s and -pix_fmt
        // instead.
        for (const char* refused : {"srcw", "srch", "dstw", "dsth", "src_format", "dst_format"}) {
            if (!strcmp(opt, refused)) {
                av_log(nullptr, AV_LOG_ERROR,
                       "Directly using swscale dimensions/format options is not supported, please use the -s or "
                       "-pix_fmt options\n");
                return AVERROR(EINVAL);
            }
        }
        av_dict_set(&e.scaler_defaults, opt, arg, 0);
        consumed = true;
    }
    if (!consumed && (o = find_option(&swr, opt, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ))) {
        av_dict_set(&e.resampler_defaults, opt, arg, 0);
        consumed = true;
    }
    return consumed ? 0 : AVERROR_OPTION_NOT_FOUND;
}

// Sorts the arguments into groups without applying them, except for what avoption_passthrough
// collects. Tests run from most to least specific: "--", a file name, a group separator, a table
// row, a library option, and last a "no" prefix. An argument that fits none of them ends the split
// with an error.
int split_arguments(Run& run, ParseContext* ctx, int argc, char** argv, const OptionSpec* options,
                    const GroupDef* groups, int nb_groups) {
    ctx->global_opts.group_def = &kGlobalGroup;
    ctx->global_opts.arg = "";
    av_log(nullptr, AV_LOG_DEBUG, "Splitting the commandline.\n");

    // With -2 the comparison below would need optindex to be -1, so it cannot match until "--" is
    // seen. If "--" is argv[3], dashdash becomes 4, and argv[4] is read with optindex at 5, so
    // that argument is an output even if it starts with a dash.
    int dashdash = -2;
    for (int optindex = 1; optindex < argc;) {
        const char* opt = argv[optindex++];
        av_log(nullptr, AV_LOG_DEBUG, "Reading option '%s' ...", opt);

        if (opt[0] == '-' && opt[1] == '-' && !opt[2]) {
            dashdash = optindex;
            continue;
        }
        // A single "-" has no option name and therefore counts as an output too.
        if (opt[0] != '-' || !opt[1] || dashdash + 1 == optindex) {
            close_arg_group(run, ctx, GROUP_OUTFILE, opt);
            av_log(nullptr, AV_LOG_DEBUG, " matched as %s.\n", groups[GROUP_OUTFILE].name);
            continue;
        }
        opt++;

        int group_idx = match_group_separator(groups, nb_groups, opt);
        if (group_idx >= 0) {
            const char* arg = optindex < argc ? argv[optindex++] : nullptr;
            if (!arg) {
                av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                return AVERROR(EINVAL);
            }
            close_arg_group(run, ctx, group_idx, arg);
            av_log(nullptr, AV_LOG_DEBUG, " matched as %s with argument '%s'.\n", groups[group_idx].name, arg);
            continue;
        }

        const OptionSpec* po = lookup_option(options, opt);
        if (po->name) {
            const char* arg;
            if (po->flags & EXITS) {
                // Informational options take the next argument as their topic, whatever it is.
                arg = argv[optindex++];
                // When the option stands last, the increment passes argc by one; this brings the
                // index back.
                if (optindex > argc) optindex = argc;
            } else if (po->flags & TAKES_ARG) {
                arg = optindex < argc ? argv[optindex++] : nullptr;
                if (!arg) {
                    av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                    return AVERROR(EINVAL);
                }
            } else {
                // A switch has no argument of its own and is stored as "1"; its negated form below
                // is stored as "0".
                arg = "1";
            }
            add_parsed_option(ctx, po, opt, arg);
            av_log(nullptr, AV_LOG_DEBUG, " matched as option '%s' (%s) with argument '%s'.\n", po->name, po->help,
                   arg ? arg : "");
            continue;
        }

        // Library options need a value, so this is tried only if another argument follows. The
        // value is consumed only on success; on not found, optindex stays and the "no" form gets
        // its turn.
        if (optindex < argc && argv[optindex]) {
            int ret = avoption_passthrough(run, opt, argv[optindex]);
            if (ret >= 0) {
                av_log(nullptr, AV_LOG_DEBUG, " matched as AVOption '%s' with argument '%s'.\n", opt, argv[optindex]);
                optindex++;
                continue;
            }
            if (ret != AVERROR_OPTION_NOT_FOUND) {
                av_log(nullptr, AV_LOG_ERROR, "Error parsing option '%s' with argument '%s'.\n", opt, argv[optindex]);
                return ret;
            }
        }

        // The key is kept with its prefix, while po is the row of the positive name. Only boolean
        // rows can be negated.
        if (opt[0] == 'n' && opt[1] == 'o' && (po = lookup_option(options, opt + 2)) && po->name &&
            (po->flags & IS_BOOL)) {
            add_parsed_option(ctx, po, opt, "0");
            av_log(nullptr, AV_LOG_DEBUG, " matched as option '%s' (%s) with argument 0.\n", po->name, po->help);
            continue;
        }

        av_log(nullptr, AV_LOG_ERROR, "Unrecognized option '%s'.\n", opt);
        return AVERROR_OPTION_NOT_FOUND;
    }

    // Options after the last file name have no file to belong to, which earns a warning and not an
    // error.
    if (!ctx->cur_group.opts.empty() || run.codec_defaults || run.format_defaults)
        av_log(nullptr, AV_LOG_WARNING, "Trailing option(s) found in the command: may be ignored.\n");
    av_log(nullptr, AV_LOG_DEBUG, "Finished splitting the commandline.\n");
    return 0;
}

int parse_bounded_number(const char* context, const char* numstr, NumberKind kind, double min, double max,
                         double* out) {
    char* tail = nullptr;
    // av_strtod also understands unit suffixes, so "2k" is 2000. Characters left over after the
    // number make it invalid.
    double d = av_strtod(numstr, &tail);
    if (*tail) {
        av_log(nullptr, AV_LOG_FATAL, "Expected number for %s but found: %s\n", context, numstr);
    } else if (d < min || d > max) {
        av_log(nullptr, AV_LOG_FATAL, "The value for %s was %s which is not within %f - %f\n", context, numstr, min,
               max);
    } else if (kind == NumberKind::Int64 && double(int64_t(d)) != d) {
        av_log(nullptr, AV_LOG_FATAL, "Expected int64 for %s but found %s\n", context, numstr);
    } else if (kind == NumberKind::Int && double(int(d)) != d) {
        av_log(nullptr, AV_LOG_FATAL, "Expected int for %s but found %s\n", context, numstr);
    } else {
        *out = d;
        return 0;
    }
    return AVERROR(EINVAL);
}

int store_option_value(Run& run, FileOptions* o, const OptionSpec* po, const char* key, const char* value) {
    void* dst = value_slot(run, o, po);
    SpecifiedValue* sv = nullptr;
    // Each use adds an entry, so repeated options stay in command order and the last match can win
    // later. The key "b:v:1" gives the specifier "v:1"; without a colon it is empty, which matches
    // every stream.
    if (po->flags & PER_STREAM) {
        auto* list = static_cast<SpecifiedValues*>(dst);
        const char* colon = strchr(key, ':');
        list->emplace_back();
        sv = &list->back();
        sv->specifier = colon ? colon + 1 : "";
    }
    // Rows that store a value need a place for it: a per-file row given to the
    // global group has none (it was routed to a file group when split).
    if ((po->flags & VALUE_FLAGS) && !dst) return AVERROR(EINVAL);

    double num = 0;
    int ret = 0;
    if (po->flags & IS_STRING) {
        (sv ? sv->str : *static_cast<std::string*>(dst)) = value;
    } else if (po->flags & (IS_BOOL | IS_INT)) {
        // A fraction is reported as the int64 kind, as the engine always has.
        if ((ret = parse_bounded_number(key, value, NumberKind::Int64, INT_MIN, INT_MAX, &num)) < 0) return ret;
        (sv ? sv->i : *static_cast<int*>(dst)) = int(num);
    } else if (po->flags & IS_INT64) {
        if ((ret = parse_bounded_number(key, value, NumberKind::Int64, double(INT64_MIN), double(INT64_MAX), &num)) < 0)
            return ret;
        // double(INT64_MAX) rounds up to 2^63, one more than int64_t can hold, so a number of that
        // size is replaced by INT64_MAX and not cast.
        int64_t v = num >= 9.2233720368547758e18 ? INT64_MAX : int64_t(num);
        (sv ? sv->i64 : *static_cast<int64_t*>(dst)) = v;
    } else if (po->flags & IS_TIME) {
        // The last argument selects a duration, not a date. The result is in microseconds:
        // "00:01:30" is stored as 90000000.
        int64_t us = 0;
        if ((ret = av_parse_time(&us, value, 1)) < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Invalid duration for option %s: %s\n", key, value);
            return ret;
        }
        (sv ? sv->i64 : *static_cast<int64_t*>(dst)) = us;
    } else if (po->flags & IS_FLOAT) {
        if ((ret = parse_bounded_number(key, value, NumberKind::Float, -INFINITY, INFINITY, &num)) < 0) return ret;
        (sv ? sv->f : *static_cast<float*>(dst)) = float(num);
    } else if (po->flags & IS_DOUBLE) {
        if ((ret = parse_bounded_number(key, value, NumberKind::Double, -INFINITY, INFINITY, &num)) < 0) return ret;
        (sv ? sv->dbl : *static_cast<double*>(dst)) = num;
    } else if (po->handler) {
        ret = po->handler(run, o, key, value);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Failed to set value '%s' for option '%s': %s\n", value ? value : "", key,
                   err2str(ret));
            return ret;
        }
    }
    // An option that only prints information ends the run through AVERROR_EXIT, which
    // ffmpeg_parse_arguments passes on without logging it as an error.
    return (po->flags & EXITS) ? AVERROR_EXIT : 0;
}

// Applies one option outside the splitting step. The result says how far to advance: 1 if the
// value was used, 0 if the option stands alone, negative on failure. Booleans ignore the given
// value and get "1", or "0" in their "no" form.
int apply_single_option(Run& run, FileOptions* o, const char* name, const char* value, const OptionSpec* options) {
    const OptionSpec* po = lookup_option(options, name);
    if (!po->name && name[0] == 'n' && name[1] == 'o') {
        const OptionSpec* negated = lookup_option(options, name + 2);
        if (negated->name && (negated->flags & IS_BOOL)) {
            po = negated;
            value = "0";
        }
    } else if (po->flags & IS_BOOL) {
        value = "1";
    }
    if (!po->name) po = &kPassthroughRow;
    if ((po->flags & TAKES_ARG) && !value) {
        av_log(nullptr, AV_LOG_ERROR, "Missing argument for option '%s'\n", name);
        return AVERROR(EINVAL);
    }
    int ret = store_option_value(run, o, po, name, value);
    if (ret < 0) return ret;
    return !!(po->flags & TAKES_ARG);
}

int apply_group_options(Run& run, FileOptions* target, ArgGroup* g) {
    av_log(nullptr, AV_LOG_DEBUG, "Parsing a group of options: %s %s.\n", g->group_def->name, g->arg.c_str());
    for (ParsedOption& p : g->opts) {
        // An output-only option placed before an input lands in that input's group, and this is
        // where it is noticed, before any value of it is stored.
        if (g->group_def->flags && !(g->group_def->flags & p.opt->flags)) {
            av_log(nullptr, AV_LOG_ERROR,
                   "Option %s (%s) cannot be applied to %s %s -- you are trying to apply an input option to an "
                   "output file or vice versa. Move this option before the file it belongs to.\n",
                   p.key.c_str(), p.opt->help, g->group_def->name, redact_url_credentials(g->arg).c_str());
            return AVERROR(EINVAL);
        }
        av_log(nullptr, AV_LOG_DEBUG, "Applying option %s (%s) with argument %s.\n", p.key.c_str(), p.opt->help,
               p.val ? p.val : "");
        int ret = store_option_value(run, target, p.opt, p.key.c_str(), p.val);
        if (ret < 0) return ret;
    }
    av_log(nullptr, AV_LOG_DEBUG, "Successfully parsed a group of options.\n");
    return 0;
}

int open_file_groups(Run& run, std::vector<ArgGroup>& groups, const char* kind, FileOpener open) {
    // Files are opened in command order, and the first failure ends the loop. Each file gets fresh
    // options that last only until its opener returns, so the opener has to take over whatever it
    // wants to keep.
    for (ArgGroup& g : groups) {
        FileOptions o;
        o.run = &run;
        o.g = &g;
        const std::string shown = redact_url_credentials(g.arg);
        int ret = apply_group_options(run, &o, &g);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error parsing options for %s file %s.\n", kind, shown.c_str());
            return ret;
        }
        av_log(nullptr, AV_LOG_DEBUG, "Opening an %s file: %s.\n", kind, shown.c_str());
        ret = open(&o, g.arg.c_str());
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error opening %s file %s.\n", kind, shown.c_str());
            return ret;
        }
        av_log(nullptr, AV_LOG_DEBUG, "Successfully opened the file.\n");
    }
    return 0;
}

// Global settings come first because opening files reads them, inputs precede the complex graphs
// that draw on them, and outputs come after both. Start times are corrected before
// apply_input_sync, which uses start_time_effective and adds to ts_offset.
int ffmpeg_parse_arguments(Run& run, int argc, char** argv) {
    ParseContext octx;
    const char* phase = nullptr;
    int ret = split_arguments(run, &octx, argc, argv, option_table(), kGroups, 2);
    if (ret < 0) {
        phase = "splitting the argument list";
    } else {
        // The folder for attachments dumped by name: the first output's.
        if (!octx.groups[GROUP_OUTFILE].empty()) run.first_output_url = octx.groups[GROUP_OUTFILE].front().arg;
        if ((ret = apply_group_options(run, nullptr, &octx.global_opts)) < 0) {
            phase = "parsing global options";
        } else if ((ret = open_file_groups(run, octx.groups[GROUP_INFILE], "input", input_file_open)) < 0) {
            phase = "opening input files";
        } else if ((ret = init_complex_filtergraphs(run)) < 0) {
            phase = "initializing complex filters";
        } else if ((ret = open_file_groups(run, octx.groups[GROUP_OUTFILE], "output", output_file_open)) < 0) {
            phase = "opening output files";
        } else {
            correct_input_start_times(run);
            // The sync step logs its own reason, so the summary names no phase.
            if ((ret = apply_input_sync(run)) < 0) phase = "";
        }
    }
    if (ret < 0 && ret != AVERROR_EXIT)
        av_log(nullptr, AV_LOG_FATAL, "Error %s: %s\n", phase ? phase : "", err2str(ret));
    return ret;
}

int check_output_overwrite(const Run& run, const char* filename) {
    const GlobalSettings& s = run.settings;
    const char* proto = avio_find_protocol_name(filename);
    const bool is_file = proto && !strcmp(proto, "file");
    const std::string shown = redact_url_credentials(filename);
    // With -y an existing output is accepted, unless -n contradicts it. Without -y the existence
    // test applies whether or not -n was given.
    if (s.y) {
        if (s.n) {
            print_stderr_line("Error, both -y and -n supplied. Exiting.\n");
            return AVERROR(EINVAL);
        }
    } else if (is_file && avio_check(filename, 0) == 0) {
        // Never asks: an existing output without -y is refused, and the run fails.
        av_log(nullptr, AV_LOG_FATAL, "File '%s' already exists. Exiting.\n", shown.c_str());
        return AVERROR(EEXIST);
    }
    if (is_file) {
        const std::string out = AccessPolicy::local_path(filename);
        // Runs even with -y, since writing over a file that is being read would destroy the input.
        // Resolved paths are compared next to the plain text, so "a.mkv" and "./a.mkv" count as
        // the same file.
        for (InputFile* f : run.input_files) {
            if (!f->format_context || (f->format_context->iformat->flags & AVFMT_NOFILE)) continue;
            if (f->url == filename || (!out.empty() && AccessPolicy::local_path(f->url) == out)) {
                av_log(nullptr, AV_LOG_FATAL, "Output %s same as Input #%d - exiting\n", shown.c_str(), f->index);
                av_log(nullptr, AV_LOG_WARNING, "FFmpeg cannot edit existing files in-place.\n");
                return AVERROR(EINVAL);
            }
        }
    }
    return 0;
}

void correct_input_start_times(Run& run) {
    const GlobalSettings& s = run.settings;
    for (InputFile* ifile : run.input_files) {
        AVFormatContext* is = ifile->format_context;
        // Recorded for every input, corrected or not, because apply_input_sync compares these
        // values.
        ifile->start_time_effective = is->start_time;
        // Only formats whose timestamps may jump are corrected. Their overall start time can come
        // from a stream that is not used.
        if (is->start_time == AV_NOPTS_VALUE || !(is->iformat->flags & AVFMT_TS_DISCONT)) continue;
        int64_t new_start = INT64_MAX;
        for (unsigned j = 0; j < is->nb_streams; j++) {
            AVStream* st = is->streams[j];
            // The new start is the earliest among the streams in use, converted to microseconds.
            // If none has a start time, new_start stays at INT64_MAX and the file is skipped
            // below.
            if (st->discard == AVDISCARD_ALL || st->start_time == AV_NOPTS_VALUE) continue;
            new_start = std::min(new_start, av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q));
        }
        int64_t diff = new_start - is->start_time;
        if (new_start == INT64_MAX || !diff) continue;
        av_log(nullptr, AV_LOG_VERBOSE, "Correcting start time of Input #%d by %" PRId64 " us.\n", ifile->index, diff);
        ifile->start_time_effective = new_start;
        if (s.copyts && s.start_at_zero) {
            ifile->ts_offset = -new_start;
        } else if (!s.copyts) {
            int64_t abs_start_seek = is->start_time + (ifile->start_time != AV_NOPTS_VALUE ? ifile->start_time : 0);
            // The later of the two points becomes time zero. With a container start of 10 s, a new
            // start of 12 s and a seek of 5 s, 15 is greater than 12 and the offset is -15 s;
            // without a seek, 10 is not, and it is -12 s.
            ifile->ts_offset = abs_start_seek > new_start ? -abs_start_seek : -new_start;
        } else {
            ifile->ts_offset = 0;
        }
        // The offset was just computed anew, so the one requested for this input is added again.
        ifile->ts_offset += ifile->input_ts_offset;
    }
}

// Shifts inputs so that their clocks line up with a chosen reference input. A wrong index or an
// unsuitable copyts setting fails the run; a reference that cannot be used only leaves that input
// unadjusted.
int apply_input_sync(Run& run) {
    const GlobalSettings& s = run.settings;
    auto& files = run.input_files;
    const int nb = int(files.size());
    for (int i = 0; i < nb; i++) {
        InputFile* self = files[i];
        // -1 means that no sync was asked for, and an input that refers to itself needs none.
        if (self->sync_ref == -1 || self->sync_ref == i) continue;
        if (self->sync_ref >= nb || self->sync_ref < -1) {
            av_log(nullptr, AV_LOG_FATAL, "-isync for input %d references non-existent input %d.\n", i, self->sync_ref);
            return AVERROR(EINVAL);
        }
        if (s.copyts && !s.start_at_zero) {
            av_log(nullptr, AV_LOG_FATAL, "Use of -isync requires that start_at_zero be set if copyts is set.\n");
            return AVERROR(EINVAL);
        }
        InputFile* ref = files[self->sync_ref];
        // A reference that is itself tied to another input is not accepted, as its offset may
        // change in this same loop.
        if (ref->sync_ref != -1 && ref->sync_ref != self->sync_ref) {
            av_log(nullptr, AV_LOG_ERROR, "-isync for input %d references a resynced input %d. Sync not set.\n", i,
                   self->sync_ref);
            continue;
        }
        int64_t self_start, ref_start;
        AVFormatContext* a = self->format_context;
        AVFormatContext* b = ref->format_context;
        // Wall-clock start times are preferred, but only when both inputs have one, because the
        // two kinds of time cannot be subtracted from each other.
        if (a->start_time_realtime != AV_NOPTS_VALUE && b->start_time_realtime != AV_NOPTS_VALUE) {
            self_start = a->start_time_realtime;
            ref_start = b->start_time_realtime;
        } else if (self->start_time_effective != AV_NOPTS_VALUE && ref->start_time_effective != AV_NOPTS_VALUE) {
            self_start = self->start_time_effective;
            ref_start = ref->start_time_effective;
        } else {
            av_log(nullptr, AV_LOG_INFO,
                   "Unable to identify start times for Inputs #%d and %d both. No sync adjustment made.\n", i,
                   self->sync_ref);
            continue;
        }
        // If this input starts at 5000000 and the reference at 3000000, the adjustment is 2000000.
        // Without copyts the difference of the seek positions is added: a seek of 1000000 here and
        // none there makes it 3000000.
        int64_t adjustment = self_start - ref_start;
        if (!s.copyts) {
            adjustment += (self->start_time == AV_NOPTS_VALUE ? 0 : self->start_time) -
                          (ref->start_time == AV_NOPTS_VALUE ? 0 : ref->start_time);
        }
        adjustment += ref->input_ts_offset;
        self->ts_offset += adjustment;
        av_log(nullptr, AV_LOG_INFO, "Adjusted ts offset for Input #%d by %" PRId64 " us to sync with Input #%d.\n", i,
               adjustment, self->sync_ref);
    }
    return 0;
}

// Tries the name as a codec implementation first and then as a codec format, for which libavcodec
// picks an implementation. *out is written only on success. The media type must fit unless
// recast_media allows otherwise.
int find_codec_by_name(const Run& run, void* log_ctx, const char* name, AVMediaType type, bool encoder,
                       const AVCodec** out) {
    const char* kind = encoder ? "encoder" : "decoder";
    const AVCodec* codec = encoder ? avcodec_find_encoder_by_name(name) : avcodec_find_decoder_by_name(name);
    if (!codec) {
        if (const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(name)) {
            codec = encoder ? avcodec_find_encoder(desc->id) : avcodec_find_decoder(desc->id);
            if (codec)
                av_log(log_ctx, AV_LOG_VERBOSE, "Matched %s '%s' for codec '%s'.\n", kind, codec->name, desc->name);
        }
    }
    if (!codec) {
        av_log(log_ctx, AV_LOG_FATAL, "Unknown %s '%s'\n", kind, name);
        return encoder ? AVERROR_ENCODER_NOT_FOUND : AVERROR_DECODER_NOT_FOUND;
    }
    if (codec->type != type && !run.settings.recast_media) {
        av_log(log_ctx, AV_LOG_FATAL, "Invalid %s type '%s'\n", kind, name);
        return AVERROR(EINVAL);
    }
    *out = codec;
    return 0;
}

// Handles both the per-stream option and the global one. "auto" exists only per stream. In the
// global case *out must be -1 on entry, because a value still at -1 after the comparisons is how
// an unmatched word is recognised and then read as a number from -1 to 2.
int set_fps_mode(const char* arg, int* out, int file_idx, int st_idx, bool global) {
    if (!av_strcasecmp(arg, "cfr")) {
        *out = 1;
    } else if (!av_strcasecmp(arg, "vfr")) {
        *out = 2;
    } else if (!av_strcasecmp(arg, "passthrough")) {
        *out = 0;
    } else if (!av_strcasecmp(arg, "drop")) {
        *out = 4;
    } else if (!global && !av_strcasecmp(arg, "auto")) {
        *out = -1;
    } else if (!global) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid value %s specified for fps_mode of #%d:%d.\n", arg, file_idx, st_idx);
        return AVERROR(EINVAL);
    }
    if (global && *out == -1) {
        av_log(nullptr, AV_LOG_WARNING,
               "Passing a number to -vsync is deprecated, use a string argument as described in the manual.\n");
        double num = 0;
        int ret = parse_bounded_number("vsync", arg, NumberKind::Int, -1, 2, &num);
        if (ret < 0) return ret;
        *out = int(num);
    }
    return 0;
}

// Positive means the stream matches, 0 that it does not, and negative that the specifier itself is
// malformed.
int check_specifier(AVFormatContext* s, AVStream* st, const char* spec) {
    int ret = avformat_match_stream_specifier(s, st, spec);
    if (ret < 0) av_log(s, AV_LOG_ERROR, "Invalid stream specifier: %s.\n", spec);
    return ret;
}

const AVDictionaryEntry* dict_next(const AVDictionary* d, const AVDictionaryEntry* prev) {
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, so this steps through the whole
    // dictionary. A null prev starts from the beginning, and null is returned at the end.
    return av_dict_get(d, "", prev, AV_DICT_IGNORE_SUFFIX);
}

// Picks from a file's codec options those meant for one stream, with specifiers and media letters
// removed. The caller frees *dst, which may be null when nothing applies; on an error it is not
// written.
int filter_codec_options(AVDictionary* opts, AVCodecID codec_id, AVFormatContext* s, AVStream* st, const AVCodec* codec,
                         AVDictionary** dst) {
    AVDictionary* ret = nullptr;
    // A context with an output format is being written, so encoder options count; otherwise
    // decoder options do.
    int flags = s->oformat ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    char prefix = 0;
    const AVClass* cc = avcodec_get_class();
    if (!codec) codec = s->oformat ? avcodec_find_encoder(codec_id) : avcodec_find_decoder(codec_id);
    switch (st->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        prefix = 'v';
        flags |= AV_OPT_FLAG_VIDEO_PARAM;
        break;
    case AVMEDIA_TYPE_AUDIO:
        prefix = 'a';
        flags |= AV_OPT_FLAG_AUDIO_PARAM;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        prefix = 's';
        flags |= AV_OPT_FLAG_SUBTITLE_PARAM;
        break;
    default: break;
    }
    for (const AVDictionaryEntry* t = nullptr; (t = dict_next(opts, t));) {
        std::string key = t->key;
        size_t colon = key.find(':');
        if (colon != std::string::npos) {
            int m = check_specifier(s, st, key.c_str() + colon + 1);
            if (m < 0) {
                av_dict_free(&ret);
                return m;
            }
            // "b:v" is dropped for an audio stream. For a video stream the key is cut to "b"
            // before the lookup.
            if (!m) continue;
            key.resize(colon);
        }
        const AVClass* priv = codec ? codec->priv_class : nullptr;
        // Kept if it is a general codec option for this media type and direction or a private
        // option of the codec. Without a known codec there is nothing to judge by, so the option
        // is kept.
        if (av_opt_find(&cc, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) || !codec ||
            (priv && av_opt_find(&priv, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ))) {
            av_dict_set(&ret, key.c_str(), t->value, 0);
        } else if (prefix && key[0] == prefix &&
                   av_opt_find(&cc, key.c_str() + 1, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ)) {
            av_dict_set(&ret, key.c_str() + 1, t->value, 0);
        }
    }
    *dst = ret;
    return 0;
}

// Fills one dictionary per stream, at the stream's own index, with null where no option applies.
// The caller owns them. On failure those already built are freed and the list is left empty.
int stream_info_options(AVFormatContext* s, AVDictionary* codec_opts, std::vector<AVDictionary*>* out) {
    out->clear();
    for (unsigned i = 0; i < s->nb_streams; i++) {
        AVDictionary* d = nullptr;
        int ret = filter_codec_options(codec_opts, s->streams[i]->codecpar->codec_id, s, s->streams[i], nullptr, &d);
        if (ret < 0) {
            for (AVDictionary*& x : *out) av_dict_free(&x);
            out->clear();
            return ret;
        }
        out->push_back(d);
    }
    return 0;
}

// Different specifiers collapse into one key: "b:v" and "b:a" both become "b", and the later value
// stays. That is enough for checking names, but not for applying values. The caller frees the
// result.
AVDictionary* strip_specifiers(const AVDictionary* dict) {
    AVDictionary* ret = nullptr;
    for (const AVDictionaryEntry* e = nullptr; (e = dict_next(dict, e));) {
        std::string key = e->key;
        size_t colon = key.find(':');
        if (colon != std::string::npos) key.resize(colon);
        av_dict_set(&ret, key.c_str(), e->value, 0);
    }
    return ret;
}

// Deletes from target each key found in used. The two must be different dictionaries, since used
// is being walked while target changes.
void remove_used_options(AVDictionary** target, const AVDictionary* used) {
    for (const AVDictionaryEntry* e = nullptr; (e = dict_next(used, e));)
        av_dict_set(target, e->key, nullptr, AV_DICT_MATCH_CASE);
}

// Call it once the libraries have taken what they know out of the dictionary; whatever remains is
// unknown, and the first such entry is reported.
int reject_leftover_options(const AVDictionary* dict) {
    if (const AVDictionaryEntry* e = dict_next(dict, nullptr)) {
        av_log(nullptr, AV_LOG_FATAL, "Option %s not found.\n", e->key);
        return AVERROR_OPTION_NOT_FOUND;
    }
    return 0;
}

// The open goes through the access check, and a pipe can be interrupted by the given callback.
// *out is untouched if the open fails, but holds the part already read if a later read does.
int read_file_text(const char* filename, std::string* out, const AVIOInterruptCB* interrupt) {
    AVIOContext* pb = nullptr;
    int ret = checked_avio_open(nullptr, &pb, filename, AVIO_FLAG_READ, interrupt, nullptr);
    if (ret < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Error opening file %s.\n", redact_url_credentials(filename).c_str());
        return ret;
    }
    out->clear();
    unsigned char buf[4096];
    for (;;) {
        int n = avio_read(pb, buf, sizeof(buf));
        if (n == AVERROR_EOF || n == 0) break;
        if (n < 0) {
            ret = n;
            break;
        }
        out->append(reinterpret_cast<char*>(buf), size_t(n));
    }
    checked_avio_closep(&pb);
    return ret < 0 ? ret : 0;
}

// Returns an open file that the caller has to close, or null. *path is set on the way only for a
// file given by path or once a preset was found.
FILE* open_preset_file(std::string* path, const char* preset_name, bool is_path, const char* codec_name) {
    if (is_path) {
        if (AccessPolicy::instance().check(nullptr, preset_name) < 0) return nullptr;
        *path = preset_name;
        return fopen(preset_name, "r");
    }
    // The preset folder beside the plugin; the data-folder environment
    // variables and the home folder are not consulted.
    std::string base = plugin_folder();
    if (base.empty()) return nullptr;
    std::string candidate = base + "/ffpresets/" + preset_name + ".ffpreset";
    FILE* f = fopen(candidate.c_str(), "r");
    // The general name is tried first, then the one for this codec: preset "fast" with codec "x"
    // looks for "fast.ffpreset" and then "x-fast.ffpreset".
    if (!f && codec_name) {
        candidate = base + "/ffpresets/" + codec_name + "-" + preset_name + ".ffpreset";
        f = fopen(candidate.c_str(), "r");
    }
    if (f) *path = candidate;
    return f;
}

// Returns how many entries match the stream, or a negative code for a malformed specifier. *out
// points into values, so it is valid only while that list stays unchanged.
int match_per_stream_option(AVFormatContext* s, AVStream* st, const SpecifiedValues& values, const char* names,
                            int kind, const SpecifiedValue** out) {
    int matches = 0;
    const SpecifiedValue* winner = nullptr;
    for (const SpecifiedValue& v : values) {
        int r = check_specifier(s, st, v.specifier.c_str());
        if (r < 0) return r;
        if (r > 0) {
            // Overwritten at each match, so the last one on the command line wins, even over a
            // more specific one before it.
            winner = &v;
            matches++;
        }
    }
    if (matches > 1) {
        std::vector<std::string> list;
        for (const char* p = names; *p;) {
            size_t len = strcspn(p, ",");
            list.emplace_back(p, len);
            p += len;
            if (*p == ',') p++;
        }
        std::string shown;
        for (size_t i = 0; i < list.size(); i++) {
            // The final name is joined with "or": "c,codec" is shown as "-c or -codec", and three
            // names as "-a, -b or -c".
            if (i) shown += i + 1 == list.size() ? " or " : ", ";
            shown += "-" + list[i];
        }
        char value[64];
        const char* value_text = value;
        // kind tells which member of the entry was filled; reading another would print a value
        // that was never set.
        switch (kind) {
        case MATCH_INT: snprintf(value, sizeof(value), "%i", winner->i); break;
        case MATCH_INT64: snprintf(value, sizeof(value), "%" PRId64, winner->i64); break;
        case MATCH_DOUBLE: snprintf(value, sizeof(value), "%lf", winner->dbl); break;
        default: value_text = winner->str.c_str(); break;
        }
        av_log(nullptr, AV_LOG_WARNING,
               "Multiple %s options specified for stream %d, only the last option '-%s%s%s %s' will be used.\n",
               shown.c_str(), st->index, list.empty() ? "" : list[0].c_str(), winner->specifier.empty() ? "" : ":",
               winner->specifier.c_str(), value_text);
    }
    *out = winner;
    return matches;
}

// *ret is written only on an error, so the caller must set it beforehand. That is also the way to
// tell a failure from no match, as both return null.
const SpecifiedValue* match_option(AVFormatContext* s, AVStream* st, const SpecifiedValues& values, const char* names,
                                   int kind, int* ret) {
    const SpecifiedValue* v = nullptr;
    int r = match_per_stream_option(s, st, values, names, kind, &v);
    if (r < 0) *ret = r;
    return r > 0 ? v : nullptr;
}

// A text that is a number as a whole, decimal, octal or hexadecimal, is used as it is. Otherwise
// its first four characters are packed with the lowest byte first: "avc1" becomes 0x31637661.
uint32_t parse_codec_tag(const std::string& text) {
    char* tail = nullptr;
    unsigned long tag = strtoul(text.c_str(), &tail, 0);
    if (!*tail) return uint32_t(tag);
    uint32_t code = 0;
    for (size_t i = 0; i < 4 && i < text.size(); i++) code |= uint32_t(uint8_t(text[i])) << (8 * i);
    return code;
}

int check_unused_codec_options(void* log_ctx, const AVDictionary* group_codec_opts,
                               const std::vector<const AVDictionary*>& used, bool encoding) {
    // Works on a copy without specifiers, because the dictionaries in used hold bare names and
    // would not match "b:v".
    AVDictionary* unused = strip_specifiers(group_codec_opts);
    for (const AVDictionary* d : used)
        for (const AVDictionaryEntry* e = nullptr; (e = dict_next(d, e));) av_dict_set(&unused, e->key, nullptr, 0);
    const AVClass* cc = avcodec_get_class();
    const AVClass* fc = avformat_get_class();
    const char* side = encoding ? "encod" : "decod";
    int ret = 0;
    for (const AVDictionaryEntry* e = nullptr; (e = dict_next(unused, e));) {
        const AVOption* option = av_opt_find(&cc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        const AVOption* foption = av_opt_find(&fc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        // An option the format class also knows may have been used there, so only names that
        // belong to codecs alone are reported.
        if (!option || foption) continue;
        const char* help = option->help ? option->help : "";
        // An option for the wrong direction, such as an encoder option on an input, is an error;
        // one that merely found no stream is a warning.
        if (!(option->flags & (encoding ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM))) {
            av_log(log_ctx, AV_LOG_ERROR, "Codec AVOption %s (%s) is not a%s %sing option.\n", e->key, help,
                   encoding ? "n" : "", side);
            ret = AVERROR(EINVAL);
            break;
        }
        // Exempt from the warning, though the direction test above still applies to it.
        if (encoding && !strcmp(e->key, "gop_timecode")) continue;
        av_log(log_ctx, AV_LOG_WARNING,
               "Codec AVOption %s (%s) has not been used for any stream. The most likely reason is either wrong type "
               "(e.g. a video option with no video streams) or that it is a private option of some %ser which was "
               "not actually used for any stream.\n",
               e->key, help, side);
    }
    av_dict_free(&unused);
    return ret;
}

// A missing timestamp is written as "NOPTS" and not as its large negative number.
std::string ts_text(int64_t ts) {
    char buf[AV_TS_MAX_STRING_SIZE];
    return av_ts_make_string(buf, ts);
}

std::string time_text(int64_t ts, AVRational tb) {
    char buf[AV_TS_MAX_STRING_SIZE];
    return av_ts_make_time_string(buf, ts, &tb);
}

// Compares specifiers as text and does not match them against a stream, so "v" does not find
// "v:0". The last equal entry wins, and null means there is none.
const SpecifiedValue* last_with_specifier(const SpecifiedValues& values, const char* spec) {
    const SpecifiedValue* found = nullptr;
    for (const SpecifiedValue& v : values)
        if (v.specifier == spec) found = &v;
    return found;
}

}  // namespace fftools
