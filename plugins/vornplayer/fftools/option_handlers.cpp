/*
 * Carries out command-line options that need more than storing a value. A handler gets the run,
 * the options of the current file, the option name with any specifier and its text, and returns a
 * negative error on failure. Some handlers write run-wide settings, some append to lists in
 * FileOptions, and older spellings are renamed and sent back through the option table by
 * apply_option. Codec and format values reach the dictionaries of o->g directly or by way of the
 * run's default dictionaries. Order matters: stream and channel maps look up input files already
 * in the run, and a filter device must be registered before it is picked.
 */
#include "plugins/vornplayer/fftools/option_handlers.h"

#include "plugins/vornplayer/fftools/filter_graph.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

#include <cstring>
#include <ctime>
#include <utility>

namespace fftools {

namespace {

// Runs another option as if it had been given for the same file, which lets a handler build on
// existing ones. Positive results are folded to 0, so callers only need to test for a negative
// value.
int apply_option(Run& run, FileOptions* o, const char* name, const char* value) {
    int ret = apply_single_option(run, o, name, value, option_table());
    return ret < 0 ? ret : 0;
}

// Cuts the stream specifier off an option name: "vcodec:0" gives "vcodec", and a name without a
// colon comes back whole.
std::string base_name(const char* opt) {
    const char* colon = strchr(opt, ':');
    return colon ? std::string(opt, size_t(colon - opt)) : std::string(opt);
}

// Copies every entry of src into dst, keeping entries dst already has.
void copy_missing(AVDictionary** dst, const AVDictionary* src) {
    for (const AVDictionaryEntry* e = nullptr; (e = dict_next(src, e));)
        av_dict_set(dst, e->key, e->value, AV_DICT_DONT_OVERWRITE);
}

}  // namespace

int opt_filter_threads(Run& run, FileOptions*, const char*, const char* arg) {
    run.filter_threads_setting = arg;
    return 0;
}

int opt_progress(Run& run, FileOptions*, const char*, const char* arg) {
    // A lone "-" stands for standard output, which the pipe protocol writes to when no descriptor
    // is named.
    std::string url = strcmp(arg, "-") ? arg : "pipe:";
    // The earlier progress output is closed before the new one opens, so repeating the option
    // replaces it. If the new open fails, the old output is already gone.
    checked_avio_closep(&run.progress_output);
    const AVIOInterruptCB interrupt = output_interrupt_cb(run);
    int ret = checked_avio_open(nullptr, &run.progress_output, url, AVIO_FLAG_WRITE, &interrupt, nullptr);
    if (ret < 0) {
        // The URL may carry a user name and password, so the log gets the redacted form.
        av_log(nullptr, AV_LOG_ERROR, "Failed to open progress URL \"%s\": %s\n", redact_url_credentials(url).c_str(),
               err2str(ret));
        return ret;
    }
    return 0;
}

int opt_timelimit(Run&, FileOptions*, const char* opt, const char*) {
    // Limiting the CPU time of the host process would end the whole app.
    av_log(nullptr, AV_LOG_WARNING, "-%s not implemented on this OS\n", opt);
    // Returning 0 lets a command line that carries this option still run.
    return 0;
}

// Sets the run-wide method in run.settings, not that of a single output.
int opt_vsync(Run& run, FileOptions*, const char*, const char* arg) {
    av_log(nullptr, AV_LOG_WARNING, "-vsync is deprecated. Use -fps_mode\n");
    return set_fps_mode(arg, &run.settings.vsync_method, -1, -1, true);
}

int opt_deprecated_noop(Run&, FileOptions*, const char* opt, const char*) {
    av_log(nullptr, AV_LOG_WARNING, "Option -%s is deprecated and has no effect\n", opt);
    return 0;
}

int opt_abort_on(Run& run, FileOptions*, const char* opt, const char* arg) {
    static const AVOption options[] = {
        make_option("abort_on", AV_OPT_TYPE_FLAGS, 0, double(INT_MIN), double(INT_MAX), "flags"),
        make_option("empty_output", AV_OPT_TYPE_CONST, ABORT_ON_FLAG_EMPTY_OUTPUT, 0, 0, "flags"),
        make_option("empty_output_stream", AV_OPT_TYPE_CONST, ABORT_ON_FLAG_EMPTY_OUTPUT_STREAM, 0, 0, "flags"),
        {}};
    static const AVClass cls = make_class("", av_default_item_name, options, AV_CLASS_CATEGORY_NA);
    // The libav option calls expect an object whose first member is a pointer to its AVClass. The
    // address of this local pointer is enough to meet that, so no real object is needed to parse
    // the flag names.
    const AVClass* pclass = &cls;
    (void)opt;
    return av_opt_eval_flags(&pclass, &options[0], arg, &run.settings.abort_on);
}

int opt_filter_complex(Run& run, FileOptions*, const char*, const char* arg) {
    return filter_graph_create(run, nullptr, arg);
}

// Loads the graph description from a file and hands it on as if it had been typed inline. A read
// failure of any kind is reported as EINVAL.
int opt_filter_complex_script(Run& run, FileOptions* o, const char* opt, const char* arg) {
    std::string text;
    const AVIOInterruptCB interrupt = output_interrupt_cb(run);
    if (read_file_text(arg, &text, &interrupt) < 0) return AVERROR(EINVAL);
    return opt_filter_complex(run, o, opt, text.c_str());
}

int opt_stats_period(Run& run, FileOptions*, const char*, const char* arg) {
    int64_t us = 0;
    // The last argument 1 asks for a duration rather than a date, with the result in microseconds:
    // "0.5" gives 500000.
    int ret = av_parse_time(&us, arg, 1);
    if (ret < 0) return ret;
    // Zero and negative durations parse without error, so they have to be turned away here, before
    // the setting is touched.
    if (us <= 0) {
        av_log(nullptr, AV_LOG_ERROR, "stats_period %s must be positive.\n", arg);
        return AVERROR(EINVAL);
    }
    run.settings.stats_period = us;
    av_log(nullptr, AV_LOG_INFO, "ffmpeg stats and -progress period set to %s.\n", arg);
    return 0;
}

// Builds a file name from the local time of day and passes it to opt_vstats_file. At 14:05:09 the
// name is "vstats_140509.log"; the date is not part of it, so runs on different days can arrive at
// the same name.
int opt_vstats(Run& run, FileOptions* o, const char* opt, const char*) {
    time_t now = time(nullptr);
    struct tm tm {};
    if (now == time_t(-1) || !localtime_r(&now, &tm)) {
        int ret = AVERROR(errno);
        av_log(nullptr, AV_LOG_FATAL, "Unable to get current time: %s\n", err2str(ret));
        return ret;
    }
    char name[32];
    snprintf(name, sizeof(name), "vstats_%02d%02d%02d.log", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return opt_vstats_file(run, o, opt, name);
}

int opt_vstats_file(Run& run, FileOptions*, const char*, const char* arg) {
    run.vstats_path = arg;
    return 0;
}

int opt_sdp_file(Run& run, FileOptions*, const char*, const char* arg) {
    run.sdp_path = arg;
    return 0;
}

int opt_init_hw_device(Run& run, FileOptions*, const char*, const char* arg) {
    if (!strcmp(arg, "list")) {
        av_log(nullptr, AV_LOG_INFO, "Supported hardware device types:\n");
        AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
        // The iteration starts from NONE and also ends with NONE, so the same value serves as
        // start and stop mark.
        while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE)
            av_log(nullptr, AV_LOG_INFO, "%s\n", av_hwdevice_get_type_name(type));
        av_log(nullptr, AV_LOG_INFO, "\n");
        // AVERROR_EXIT is negative, so callers leave as they would on an error, though a listing
        // was all that was asked for.
        return AVERROR_EXIT;
    }
    return hw_device_create_from_spec(run.hw_devices, arg, nullptr);
}

int opt_filter_hw_device(Run& run, FileOptions*, const char*, const char* arg) {
    // A run has one filter device. A second use of the option fails even when it names the same
    // device.
    if (hw_filter_device(run.hw_devices)) {
        av_log(nullptr, AV_LOG_ERROR, "Only one filter device can be used.\n");
        return AVERROR(EINVAL);
    }
    // The name is looked up among the devices the run already holds, so the option that creates
    // the device has to be handled before this one.
    HardwareDevice* dev = hw_device_find_by_name(run.hw_devices, arg);
    if (!dev) {
        av_log(nullptr, AV_LOG_ERROR, "Invalid filter device %s.\n", arg);
        return AVERROR(EINVAL);
    }
    set_hw_filter_device(run.hw_devices, dev);
    return 0;
}

int opt_recording_timestamp(Run& run, FileOptions* o, const char* opt, const char* arg) {
    int64_t us = 0;
    // The last argument 0 asks for a point in time instead of a duration; the result is in
    // microseconds since the Unix epoch.
    int ret = av_parse_time(&us, arg, 0);
    if (ret < 0) return ret;
    // Dividing by 1000000 drops the fraction of a second, which the metadata text has no room for.
    time_t secs = time_t(us / 1000000);
    struct tm tm {};
    // The time is broken down in UTC, so the text does not depend on the device's time zone.
    gmtime_r(&secs, &tm);
    char buf[128];
    strftime(buf, sizeof(buf), "creation_time=%Y-%m-%dT%H:%M:%S%z", &tm);
    if ((ret = apply_option(run, o, "metadata", buf)) < 0) return ret;
    av_log(nullptr, AV_LOG_WARNING, "%s is deprecated, set the 'creation_time' metadata tag instead.\n", opt);
    return 0;
}

// Expands a disc or tape format name into the set of options it stands for. The norm comes from a
// prefix or, without one, from the frame rate of the inputs, and it selects picture size, rate and
// GOP length. Options of the file go through apply_option, while codec and muxer values go through
// avoption_passthrough and are merged into the output at the end.
int opt_target(Run& run, FileOptions* o, const char*, const char* arg) {
    enum Norm { Unknown, Pal, Ntsc, Film } norm = Unknown;
    static const char* const frame_rates[] = {"25", "30000/1001", "24000/1001"};
    // av_strstart moves type past a prefix only when that prefix matches, so an argument without a
    // prefix keeps its whole text as the type. "pal-dvd" gives Pal and "dvd".
    const char* type = arg;
    if (av_strstart(arg, "pal-", &type)) {
        norm = Pal;
    } else if (av_strstart(arg, "ntsc-", &type)) {
        norm = Ntsc;
    } else if (av_strstart(arg, "film-", &type)) {
        norm = Film;
    } else {
        // Walks the inputs in order and stops at the first video stream whose time base gives a
        // known rate. With no inputs in the run, the norm stays Unknown and the option fails.
        for (InputFile* f : run.input_files) {
            for (unsigned j = 0; j < f->format_context->nb_streams && norm == Unknown; j++) {
                AVStream* st = f->format_context->streams[j];
                // A zero numerator would cause a division by zero below.
                if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || !st->time_base.num) continue;
                // Rate in thousandths of a frame per second, rounded down: a time base of 1/25
                // gives 25000, 1001/30000 gives 29970 and 1001/24000 gives 23976.
                int64_t fr = int64_t(st->time_base.den) * 1000 / st->time_base.num;
                if (fr == 25000) {
                    norm = Pal;
                } else if (fr == 29970 || fr == 23976) {
                    // An input at 23976 counts as Ntsc, so its output rate becomes 30000/1001.
                    // Film, with 24000/1001, is chosen only by its prefix.
                    norm = Ntsc;
                }
            }
            if (norm != Unknown) break;
        }
        if (norm != Unknown) av_log(nullptr, AV_LOG_INFO, "Assuming %s for target.\n", norm == Pal ? "PAL" : "NTSC");
    }
    if (norm == Unknown) {
        av_log(nullptr, AV_LOG_FATAL, "Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n");
        av_log(nullptr, AV_LOG_FATAL, "Please prefix target with \"pal-\", \"ntsc-\" or \"film-\",\n");
        av_log(nullptr, AV_LOG_FATAL, "or set a framerate with \"-r xxx\".\n");
        return AVERROR(EINVAL);
    }
    const bool pal = norm == Pal;
    // The enum starts with Unknown at 0, so the table index is one less: Pal is 1 and picks "25".
    // Unknown has been rejected above and cannot give index -1. The order of the enum and of the
    // table must stay in step.
    const char* rate = frame_rates[norm - 1];
    auto opt = [&](const char* name, const char* value) { return apply_option(run, o, name, value); };
    auto codec = [&](const char* name, const char* value) { return avoption_passthrough(run, name, value); };
    int ret = 0;
    if (!strcmp(type, "vcd")) {
        opt("codec:v", "mpeg1video");
        opt("codec:a", "mp2");
        opt("f", "vcd");
        opt("s", pal ? "352x288" : "352x240");
        opt("r", rate);
        codec("g", pal ? "15" : "18");
        codec("b:v", "1150000");
        codec("maxrate:v", "1150000");
        codec("minrate:v", "1150000");
        codec("bufsize:v", "327680");
        codec("b:a", "224000");
        opt("ar", "44100");
        opt("ac", "2");
        codec("packetsize", "2324");
        codec("muxrate", "1411200");
        // Written straight into the options as a number, without passing through the option table.
        o->muxpreload = 0.44f;
    } else if (!strcmp(type, "svcd")) {
        opt("codec:v", "mpeg2video");
        opt("codec:a", "mp2");
        opt("f", "svcd");
        opt("s", pal ? "480x576" : "480x480");
        opt("r", rate);
        opt("pix_fmt", "yuv420p");
        codec("g", pal ? "15" : "18");
        codec("b:v", "2040000");
        codec("maxrate:v", "2516000");
        codec("minrate:v", "0");
        codec("bufsize:v", "1835008");
        codec("scan_offset", "1");
        codec("b:a", "224000");
        opt("ar", "44100");
        codec("packetsize", "2324");
    } else if (!strcmp(type, "dvd")) {
        // The exact test for "dvd" has to come before the "dv" branch, which compares two letters
        // only and would match "dvd" as well.
        opt("codec:v", "mpeg2video");
        opt("codec:a", "ac3");
        opt("f", "dvd");
        opt("s", pal ? "720x576" : "720x480");
        opt("r", rate);
        opt("pix_fmt", "yuv420p");
        codec("g", pal ? "15" : "18");
        codec("b:v", "6000000");
        codec("maxrate:v", "9000000");
        codec("minrate:v", "0");
        codec("bufsize:v", "1835008");
        codec("packetsize", "2048");
        codec("muxrate", "10080000");
        codec("b:a", "448000");
        opt("ar", "48000");
    } else if (!strncmp(type, "dv", 2)) {
        opt("f", "dv");
        opt("s", pal ? "720x576" : "720x480");
        // Names beginning with "dv50" use 4:2:2 chroma for both norms. Plain dv takes 4:2:0 for
        // PAL and 4:1:1 otherwise.
        opt("pix_fmt", !strncmp(type, "dv50", 4) ? "yuv422p" : pal ? "yuv420p" : "yuv411p");
        opt("r", rate);
        opt("ar", "48000");
        opt("ac", "2");
    } else {
        av_log(nullptr, AV_LOG_ERROR, "Unknown target: %s\n", type);
        return AVERROR(EINVAL);
    }
    // Only gaps are filled: a value already in the output's dictionary, such as a bit rate set
    // earlier on the command line, wins over the one held in the run's defaults.
    copy_missing(&o->g->codec_opts, run.codec_defaults);
    copy_missing(&o->g->format_opts, run.format_defaults);
    return ret;
}

// Adds entries to the output's stream map, or disables some with a leading "-". The argument is
// either a filter output label in brackets or a file index with an optional stream specifier. One
// argument can add several entries, one for each matching stream of that file.
int opt_map(Run& run, FileOptions* o, const char*, const char* arg) {
    std::string map = arg;
    const bool negative = !map.empty() && map[0] == '-';
    if (negative) map.erase(0, 1);
    if (size_t comma = map.find(','); comma != std::string::npos) {
        av_log(nullptr, AV_LOG_WARNING, "Specifying a sync stream is deprecated and has no effect\n");
        map.resize(comma);
    }
    // Kept for the messages, because map is cut further below and would no longer show a trailing
    // "?".
    const std::string shown = map;

    if (!map.empty() && map[0] == '[') {
        size_t close = map.find(']');
        // A closing bracket at position 1 means an empty label, "[]". For "[out]" it is at
        // position 4 and the label is the 3 characters between.
        if (close == std::string::npos || close == 1) {
            av_log(nullptr, AV_LOG_ERROR, "Invalid output link label: %s.\n", map.c_str());
            return AVERROR(EINVAL);
        }
        StreamMapEntry m;
        m.link_label = map.substr(1, close - 1);
        o->map.push_back(std::move(m));
        return 0;
    }

    bool allow_unused = false;
    // Cuts the text from "?" on, so the stream specifier is parsed without it: "0:a?" becomes
    // "0:a".
    if (size_t q = map.find('?'); q != std::string::npos) {
        allow_unused = true;
        map.resize(q);
    }
    char* p = nullptr;
    // Base 0 also accepts hexadecimal and octal numbers. If no digit is found, p stays at the
    // start of the text, which the check below treats as a bad index.
    long file_idx = strtol(map.c_str(), &p, 0);
    auto& files = run.input_files;
    if (p == map.c_str() || file_idx < 0 || file_idx >= long(files.size())) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid input file index: %d.\n", int(file_idx));
        return AVERROR(EINVAL);
    }
    // For "0:a:1", p stops at the first colon and the specifier is "a:1". For a bare "0" it is the
    // empty text at the end of the string.
    const char* spec = *p == ':' ? p + 1 : p;
    InputFile* f = files[size_t(file_idx)];
    AVFormatContext* ic = f->format_context;

    bool matched = false;
    bool disabled_matched = false;
    if (negative) {
        for (StreamMapEntry& m : o->map) {
            // Label entries name a filter output and have no stream index to look up, so they must
            // be skipped before ic->streams is indexed.
            if (!m.link_label.empty() || m.file_index != file_idx) continue;
            int r = check_specifier(ic, ic->streams[m.stream_index], spec);
            if (r < 0) return r;
            // The entry is marked, not erased, so the rest of the list keeps its order and a later
            // map can add the same stream again.
            if (r > 0) m.disabled = 1;
        }
        // A negative map passes as soon as the list holds any entry, even if none was disabled; on
        // an empty list it counts as no match.
        matched = !o->map.empty();
    } else {
        for (InputStream* ist : f->streams) {
            int r = check_specifier(ic, ist->stream, spec);
            if (r < 0) return r;
            if (!r) continue;
            // Streams the user discarded on the input side are passed over, but remembered so that
            // the error can say why nothing was mapped.
            if (ist->user_discard == AVDISCARD_ALL) {
                disabled_matched = true;
                continue;
            }
            StreamMapEntry m;
            m.file_index = int(file_idx);
            m.stream_index = ist->index;
            o->map.push_back(std::move(m));
            matched = true;
        }
    }
    if (!matched) {
        if (allow_unused) {
            av_log(nullptr, AV_LOG_VERBOSE, "Stream map '%s' matches no streams; ignoring.\n", shown.c_str());
            return 0;
        }
        if (disabled_matched)
            av_log(nullptr, AV_LOG_FATAL,
                   "Stream map '%s' matches disabled streams.\nTo ignore this, add a trailing '?' to the map.\n",
                   shown.c_str());
        else
            av_log(nullptr, AV_LOG_FATAL,
                   "Stream map '%s' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n",
                   shown.c_str());
        return AVERROR(EINVAL);
    }
    return 0;
}

// Parses "file.stream.channel" or "-1", each with an optional ":file.stream" of the output. Fields
// that were not given are set to -1.
int opt_map_channel(Run& run, FileOptions* o, const char* opt, const char* arg) {
    av_log(nullptr, AV_LOG_WARNING,
           "The -%s option is deprecated and will be removed. It can be replaced by the 'pan' filter, or in some "
           "cases by combinations of 'channelsplit', 'channelmap', 'amerge' filters.\n",
           opt);
    ChannelMapEntry m;
    // The short form is tried first. "0.1.0" also yields one number here, 0, so the count alone is
    // not enough and the channel must be -1 as well.
    int n = sscanf(arg, "%d:%d.%d", &m.channel_idx, &m.ofile_idx, &m.ostream_idx);
    if ((n == 1 || n == 3) && m.channel_idx == -1) {
        m.file_idx = m.stream_idx = -1;
        if (n == 1) m.ofile_idx = m.ostream_idx = -1;
        o->map_channel.push_back(m);
        return 0;
    }
    // The first attempt has already written into the fields, so the record is reset before the
    // second parse.
    m = ChannelMapEntry{};
    n = sscanf(arg, "%d.%d.%d:%d.%d", &m.file_idx, &m.stream_idx, &m.channel_idx, &m.ofile_idx, &m.ostream_idx);
    // Three numbers give the input only and five add the output. Four, as in "0.1.0:0", name an
    // output file without its stream and are refused.
    if (n != 3 && n != 5) {
        av_log(nullptr, AV_LOG_FATAL, "Syntax error, mapchan usage: [file.stream.channel|-1][:syncfile:syncstream]\n");
        return AVERROR(EINVAL);
    }
    if (n != 5) m.ofile_idx = m.ostream_idx = -1;
    auto& files = run.input_files;
    // The file index is checked before the stream index, and both before the stream is read, since
    // each lookup depends on the one before.
    if (m.file_idx < 0 || m.file_idx >= int(files.size())) {
        av_log(nullptr, AV_LOG_FATAL, "mapchan: invalid input file index: %d\n", m.file_idx);
        return AVERROR(EINVAL);
    }
    InputFile* f = files[size_t(m.file_idx)];
    if (m.stream_idx < 0 || m.stream_idx >= int(f->streams.size())) {
        av_log(nullptr, AV_LOG_FATAL, "mapchan: invalid input file stream index #%d.%d\n", m.file_idx, m.stream_idx);
        return AVERROR(EINVAL);
    }
    InputStream* ist = f->streams[size_t(m.stream_idx)];
    if (ist->stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        av_log(nullptr, AV_LOG_FATAL, "mapchan: stream #%d.%d is not an audio stream.\n", m.file_idx, m.stream_idx);
        return AVERROR(EINVAL);
    }
    const bool allow_unused = strchr(arg, '?') != nullptr;
    // A stereo stream accepts channels 0 and 1. A discarded stream is handled like a channel out
    // of range: an error without "?", otherwise a verbose message, after which the entry is still
    // stored.
    if (m.channel_idx < 0 || m.channel_idx >= ist->stream->codecpar->ch_layout.nb_channels ||
        ist->user_discard == AVDISCARD_ALL) {
        if (allow_unused) {
            av_log(nullptr, AV_LOG_VERBOSE, "mapchan: invalid audio channel #%d.%d.%d\n", m.file_idx, m.stream_idx,
                   m.channel_idx);
        } else {
            av_log(nullptr, AV_LOG_FATAL,
                   "mapchan: invalid audio channel #%d.%d.%d\nTo ignore this, add a trailing '?' to the "
                   "map_channel.\n",
                   m.file_idx, m.stream_idx, m.channel_idx);
            return AVERROR(EINVAL);
        }
    }
    o->map_channel.push_back(m);
    return 0;
}

// Maps old one-word names to a current name with a stream specifier and runs that option instead.
// The comparison uses the base name, so a specifier typed after the old name is dropped:
// "vcodec:0" becomes "codec:v".
int opt_rename(Run& run, FileOptions* o, const char* opt, const char* arg) {
    static const struct {
        const char* from;
        const char* to;
    } renames[] = {{"vcodec", "codec:v"},   {"acodec", "codec:a"},
                   {"scodec", "codec:s"},   {"dcodec", "codec:d"},
                   {"vframes", "frames:v"}, {"aframes", "frames:a"},
                   {"dframes", "frames:d"}, {"vf", "filter:v"},
                   {"af", "filter:a"},      {"aq", "q:a"}};
    const std::string base = base_name(opt);
    for (const auto& r : renames)
        if (base == r.from) return apply_option(run, o, r.to, arg);
    return AVERROR(EINVAL);
}

int opt_old2new(Run& run, FileOptions* o, const char* opt, const char* arg) {
    const std::string base = base_name(opt);
    // Moves the leading letter to the end as a stream type: "vtag" becomes "tag:v".
    std::string renamed = base.substr(1) + ":" + base[0];
    return apply_option(run, o, renamed.c_str(), arg);
}

int opt_qscale(Run& run, FileOptions* o, const char* opt, const char* arg) {
    if (!strcmp(opt, "qscale")) {
        av_log(nullptr, AV_LOG_WARNING, "Please use -q:a or -q:v, -qscale is ambiguous\n");
        return apply_option(run, o, "q:v", arg);
    }
    // "qscale" has 6 letters, so opt + 6 is the specifier with its colon: "qscale:a" becomes
    // "q:a".
    std::string renamed = std::string("q") + (opt + 6);
    return apply_option(run, o, renamed.c_str(), arg);
}

// A bare "profile" is taken to mean video; a name with a specifier is stored unchanged. Writing
// with flags 0 replaces an earlier value, so the last one given wins.
int opt_profile(Run&, FileOptions* o, const char* opt, const char* arg) {
    if (!strcmp(opt, "profile")) {
        av_log(nullptr, AV_LOG_WARNING, "Please use -profile:a or -profile:v, -profile is ambiguous\n");
        av_dict_set(&o->g->codec_opts, "profile:v", arg, 0);
    } else {
        av_dict_set(&o->g->codec_opts, opt, arg, 0);
    }
    return 0;
}

// "ab" is stored as "b:a" and a bare "b" as "b:v". Other names, such as "b:a", are kept as they
// are.
int opt_bitrate(Run&, FileOptions* o, const char* opt, const char* arg) {
    if (!strcmp(opt, "ab")) {
        av_dict_set(&o->g->codec_opts, "b:a", arg, 0);
    } else if (!strcmp(opt, "b")) {
        av_log(nullptr, AV_LOG_WARNING, "Please use -b:a or -b:v, -b is ambiguous\n");
        av_dict_set(&o->g->codec_opts, "b:v", arg, 0);
    } else {
        av_dict_set(&o->g->codec_opts, opt, arg, 0);
    }
    return 0;
}

int opt_attach(Run&, FileOptions* o, const char*, const char* arg) {
    o->attach.push_back(arg);
    return 0;
}

// Reads "key=value" lines from a preset file and applies them to the current output. Keys for
// codec names go through the option table, and the rest are collected in temporary dictionaries
// that are copied to the output at the end.
int opt_preset(Run& run, FileOptions* o, const char* opt, const char* arg) {
    // The first letter of the option name serves as stream type: "vpre" gives "v". The last codec
    // chosen for that type, or null if there is none, is passed on for finding the file.
    const char kind[2] = {opt[0], 0};
    const SpecifiedValue* codec = last_with_specifier(o->codec, kind);
    std::string path;
    FILE* f = open_preset_file(&path, arg, !strcmp(opt, "fpre"), codec ? codec->str.c_str() : nullptr);
    if (!f) {
        if (!strncmp(arg, "libx264-lossless", strlen("libx264-lossless")))
            av_log(nullptr, AV_LOG_FATAL, "Please use -preset <speed> -qp 0\n");
        else
            av_log(nullptr, AV_LOG_FATAL, "File for preset '%s' not found\n", arg);
        return AVERROR(ENOENT);
    }
    Run& e = run;
    // Presets go through fresh dictionaries; the run's defaults stay as they were.
    AVDictionary* saved_codec = std::exchange(e.codec_defaults, nullptr);
    // From here on the run holds empty dictionaries in place of its own, so errors must break out
    // of the loop instead of returning. An early return would leave the file open and lose the
    // saved defaults.
    AVDictionary* saved_format = std::exchange(e.format_defaults, nullptr);
    int ret = 0;
    char line[1000];
    while (!feof(f) && fgets(line, sizeof(line), f)) {
        if (line[0] == '#' || line[0] == '\n' || line[0] == '\r') continue;
        line[strcspn(line, "\r\n")] = 0;
        char* eq = strchr(line, '=');
        // A line needs "=" with at least one character before it. Only the first "=" splits, so
        // "x264opts=keyint=50" gives the key "x264opts" and the value "keyint=50".
        if (!eq || eq == line) {
            av_log(nullptr, AV_LOG_FATAL, "%s: Invalid syntax: '%s'\n", path.c_str(), line);
            ret = AVERROR(EINVAL);
            break;
        }
        *eq = 0;
        const char* key = line;
        const char* value = eq + 1;
        av_log(nullptr, AV_LOG_DEBUG, "ffpreset[%s]: set '%s' = '%s'\n", path.c_str(), key, value);
        if (!strcmp(key, "acodec")) {
            ret = apply_option(run, o, "codec:a", value);
        } else if (!strcmp(key, "vcodec")) {
            ret = apply_option(run, o, "codec:v", value);
        } else if (!strcmp(key, "scodec")) {
            ret = apply_option(run, o, "codec:s", value);
        } else if (!strcmp(key, "dcodec")) {
            ret = apply_option(run, o, "codec:d", value);
        } else if (avoption_passthrough(run, key, value) < 0) {
            av_log(nullptr, AV_LOG_FATAL, "%s: Invalid option or argument: '%s', parsed as '%s' = '%s'\n", path.c_str(),
                   line, key, value);
            ret = AVERROR(EINVAL);
        }
        if (ret < 0) break;
    }
    fclose(f);
    // Flags 0 lets preset values replace those the output already has. The copy also runs after an
    // error, with whatever was collected up to that point.
    for (const AVDictionaryEntry* d = nullptr; (d = dict_next(e.codec_defaults, d));)
        av_dict_set(&o->g->codec_opts, d->key, d->value, 0);
    for (const AVDictionaryEntry* d = nullptr; (d = dict_next(e.format_defaults, d));)
        av_dict_set(&o->g->format_opts, d->key, d->value, 0);
    av_dict_free(&e.codec_defaults);
    av_dict_free(&e.format_defaults);
    // The temporary dictionaries are freed first, then the run gets its own back.
    e.codec_defaults = saved_codec;
    e.format_defaults = saved_format;
    return ret;
}

int opt_timecode(Run& run, FileOptions* o, const char*, const char* arg) {
    std::string tc = std::string("timecode=") + arg;
    // Stores the timecode as global metadata and, if that worked, also as the codec option
    // gop_timecode, so both the container and the encoder settings carry it.
    int ret = apply_option(run, o, "metadata:g", tc.c_str());
    if (ret >= 0) av_dict_set(&o->g->codec_opts, "gop_timecode", arg, 0);
    return ret;
}

int opt_streamid(Run&, FileOptions* o, const char* opt, const char* arg) {
    char idx[16];
    // The argument is const, so the split at the colon is done in a local copy, which holds at
    // most 15 characters.
    av_strlcpy(idx, arg, sizeof(idx));
    char* colon = strchr(idx, ':');
    if (!colon) {
        av_log(nullptr, AV_LOG_FATAL, "Invalid value '%s' for option '%s', required syntax is 'index:value'\n", arg,
               opt);
        return AVERROR(EINVAL);
    }
    *colon++ = 0;
    // "0:33" stores the value "33" under the key "0". A later entry for the same index replaces
    // it.
    return av_dict_set(&o->streamid, idx, colon, 0);
}

}  // namespace fftools
