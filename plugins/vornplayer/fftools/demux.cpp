/*
 * Opens an input from its command-line options and closes it again. input_file_open registers the
 * InputFile, applies the access rules, opens and probes the container, seeks, works out the
 * timestamp offset and read rate, and then adds the streams and writes out requested attachments.
 * The order matters: options must be in the dictionaries before the call that consumes them, and
 * leftovers are checked after it. input_file_close stops the demuxer thread before it frees the
 * streams, the format context and the engine's own reader.
 */
#include "plugins/vornplayer/fftools/demux.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/decoder.h"
#include "plugins/vornplayer/fftools/demux_thread.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/input_stream.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
}

#include <cinttypes>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace fftools {

namespace {

// The folder that receives attachments dumped under their own names.
std::filesystem::path attachment_folder(const Run& run) {
    // Uses the folder of the first output, or the current folder when there is no output or
    // local_path gives nothing for it. A bare "out.mkv" has an empty parent path, which also ends
    // up relative to the current folder.
    const std::string& first = run.first_output_url;
    std::string out = first.empty() ? std::string() : AccessPolicy::local_path(first);
    std::error_code ec;
    return out.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(out).parent_path();
}

int dump_attachment(InputStream* ist, const std::string& given) {
    AVStream* st = ist->stream;
    if (!st->codecpar->extradata_size) {
        av_log(ist, AV_LOG_WARNING, "No extradata to dump.\n");
        return 0;
    }
    std::string filename = given;
    if (filename.empty()) {
        const AVDictionaryEntry* e = av_dict_get(st->metadata, "filename", nullptr, 0);
        // The tag comes from the file: only its last component is used, inside
        // the output folder, so that it cannot name a place of its own.
        std::string base = e ? std::filesystem::path(e->value).filename().string() : std::string();
        // A tag such as "fonts/" has an empty last component and is refused here, as are the two
        // dot names, since none of them can name a file.
        if (base.empty() || base == "." || base == "..") {
            av_log(ist, AV_LOG_FATAL, "No filename specified and no 'filename' tag");
            return AVERROR(EINVAL);
        }
        filename = (attachment_folder(*ist->run) / base).string();
    }
    int ret = AccessPolicy::instance().check(ist, filename);
    if (ret < 0) return ret;
    if ((ret = check_output_overwrite(*ist->run, filename.c_str())) < 0) return ret;
    AVIOContext* out = nullptr;
    const AVIOInterruptCB interrupt = input_interrupt_cb(input_file_of(ist));
    if ((ret = checked_avio_open(ist, &out, filename, AVIO_FLAG_WRITE, &interrupt, nullptr)) < 0) {
        av_log(ist, AV_LOG_FATAL, "Could not open file %s for writing.\n", filename.c_str());
        return ret;
    }
    // avio_write returns nothing, so a failed write shows up in the result of the close, and
    // success is logged only after that.
    avio_write(out, st->codecpar->extradata, st->codecpar->extradata_size);
    ret = checked_avio_closep(&out);
    if (ret >= 0)
        av_log(ist, AV_LOG_INFO, "Wrote attachment (%d bytes) to '%s'\n", st->codecpar->extradata_size,
               filename.c_str());
    return ret;
}

// Fills the group's format options from the per-stream options a demuxer of
// raw data reads as its own.
void fill_format_options(FileOptions* o, const AVInputFormat* forced) {
    AVDictionary** fo = &o->g->format_opts;
    // Asks whether the demuxer named with -f has an option of this name. Without -f the answer is
    // no, so a channel layout or frame rate is passed on only to a demuxer known to take it.
    auto private_has = [&](const char* name) {
        return forced && forced->priv_class &&
               av_opt_find(const_cast<AVClass**>(&forced->priv_class), name, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
    };
    if (!o->ar.empty()) av_dict_set_int(fo, "sample_rate", o->ar.back().i, 0);
    if (!o->ac.empty() && private_has("ch_layout")) {
        char layout[32];
        // Two channels become "2C", a layout with a count but no named order. An explicit
        // ch_layout is set afterwards and replaces it.
        snprintf(layout, sizeof(layout), "%dC", o->ac.back().i);
        av_dict_set(fo, "ch_layout", layout, 0);
    }
    if (!o->ch_layout.empty() && private_has("ch_layout"))
        av_dict_set(fo, "ch_layout", o->ch_layout.back().str.c_str(), 0);
    if (!o->r.empty() && private_has("framerate")) av_dict_set(fo, "framerate", o->r.back().str.c_str(), 0);
    if (!o->s.empty()) av_dict_set(fo, "video_size", o->s.back().str.c_str(), 0);
    if (!o->pix_fmt.empty()) av_dict_set(fo, "pixel_format", o->pix_fmt.back().str.c_str(), 0);
}

int set_forced_decoders(FileOptions* o, AVFormatContext* ic) {
    struct Kind {
        const char* spec;
        AVMediaType type;
        const AVCodec** codec;
        AVCodecID* id;
    } kinds[] = {{"v", AVMEDIA_TYPE_VIDEO, &ic->video_codec, &ic->video_codec_id},
                 {"a", AVMEDIA_TYPE_AUDIO, &ic->audio_codec, &ic->audio_codec_id},
                 {"s", AVMEDIA_TYPE_SUBTITLE, &ic->subtitle_codec, &ic->subtitle_codec_id},
                 {"d", AVMEDIA_TYPE_DATA, &ic->data_codec, &ic->data_codec_id}};
    int ret = 0;
    // Each entry points at the fields of the format context that its choice fills. The first error
    // is kept while the loop goes on, so that the other names are still looked up.
    for (Kind& k : kinds) {
        const SpecifiedValue* v = last_with_specifier(o->codec, k.spec);
        if (!v) continue;
        const AVCodec* codec = nullptr;
        int r = find_codec_by_name(*o->run, nullptr, v->str.c_str(), k.type, false, &codec);
        if (r < 0) {
            if (ret >= 0) ret = r;
            continue;
        }
        *k.codec = codec;
        *k.id = codec->id;
    }
    return ret;
}

}  // namespace

int input_file_open(FileOptions* o, const char* filename_arg) {
    Run& e = *o->run;
    GlobalSettings& s = e.settings;
    auto* f = new InputFile;
    f->run = &e;
    f->index = int(e.input_files.size());
    snprintf(f->log_name, sizeof(f->log_name), "in#%d", f->index);
    // Registered at once, so that a failure further down leaves the file in the list, where
    // input_file_close can release it.
    e.input_files.push_back(f);

    // Turns an end position into a length: -ss 10 with -to 25 gives 15 seconds. If -t is given
    // too, it wins and -to is ignored.
    if (o->to != INT64_MAX && o->t == INT64_MAX) {
        int64_t start = o->ss == AV_NOPTS_VALUE ? 0 : o->ss;
        if (o->to <= start) {
            av_log(f, AV_LOG_ERROR, "-to value smaller than -ss; aborting.\n");
            return AVERROR(EINVAL);
        }
        o->t = o->to - start;
    } else if (o->to != INT64_MAX) {
        av_log(f, AV_LOG_WARNING, "-t and -to cannot be used together; using -t.\n");
    }

    const AVInputFormat* forced = nullptr;
    if (!o->f.empty() && !(forced = av_find_input_format(o->f.c_str()))) {
        av_log(f, AV_LOG_FATAL, "Unknown input format: '%s'\n", o->f.c_str());
        return AVERROR(EINVAL);
    }

    std::string filename = strcmp(filename_arg, "-") ? filename_arg : "fd:";
    f->url = filename;
    // Standard input carries media data here, so it cannot also be read for key commands.
    if (!strncmp(filename.c_str(), "pipe:", 5) || filename == "fd:" || filename == "/dev/stdin")
        s.stdin_interaction = 0;
    int ret = AccessPolicy::instance().check(f, filename);
    if (ret < 0) return ret;
    // Every entry of a concat list passes the same rules before the demuxer
    // opens it (also a list that would be recognised by probing).
    if ((forced && !strcmp(forced->name, "concat")) || looks_like_concat_list(filename)) {
        const AVIOInterruptCB interrupt = input_interrupt_cb(f);
        if ((ret = check_concat_list(f, filename, &interrupt)) < 0) return ret;
    }

    // Until avformat_open_input is called, each error path must free this context itself. That
    // call frees it on failure, and on success it passes to f->format_context, so later errors
    // just return.
    AVFormatContext* ic = avformat_alloc_context();
    if (!ic) return AVERROR(ENOMEM);
    fill_format_options(o, forced);
    if ((ret = set_forced_decoders(o, ic)) < 0) {
        avformat_free_context(ic);
        return ret;
    }
    ic->flags |= AVFMT_FLAG_NONBLOCK;
    if (o->bitexact) ic->flags |= AVFMT_FLAG_BITEXACT;
    ic->interrupt_callback = {input_interrupt_check, f};
    install_access_checks(ic);

    bool scan_all_pmts_set = false;
    // The default is added only if the user gave no value, and it is taken out again after the
    // open. Otherwise the leftover check could reject an option that the user did not write.
    if (!av_dict_get(o->g->format_opts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE)) {
        av_dict_set(&o->g->format_opts, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
        scan_all_pmts_set = true;
    }
    restrict_protocols(&o->g->format_opts);

    // A named pipe is read by the engine's own polling reader.
    const std::string local = AccessPolicy::local_path(filename);
    struct stat st {};
    if (!local.empty() && ::stat(local.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        if ((ret = checked_avio_open(f, &f->own_io, filename, AVIO_FLAG_READ, &ic->interrupt_callback, nullptr)) < 0) {
            avformat_free_context(ic);
            return ret;
        }
        // With a custom reader libavformat does not close pb itself, so own_io stays with the
        // InputFile and input_file_close closes it separately.
        ic->pb = f->own_io;
        ic->flags |= AVFMT_FLAG_CUSTOM_IO;
    }

    ret = avformat_open_input(&ic, filename.c_str(), forced, &o->g->format_opts);
    if (ret < 0) {
        av_log(f, AV_LOG_ERROR, "Error opening input: %s\n", err2str(ret));
        if (ret == AVERROR_PROTOCOL_NOT_FOUND)
            av_log(f, AV_LOG_ERROR, "Did you mean file:%s?\n", redact_url_credentials(filename).c_str());
        return ret;
    }
    f->format_context = ic;
    av_strlcatf(f->log_name, sizeof(f->log_name), "/%s", ic->iformat->name);
    if (scan_all_pmts_set) av_dict_set(&o->g->format_opts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE);
    av_dict_set(&o->g->format_opts, "protocol_whitelist", nullptr, 0);
    av_dict_set(&o->g->format_opts, "protocol_blacklist", nullptr, 0);
    remove_used_options(&o->g->format_opts, o->g->codec_opts);
    if ((ret = reject_leftover_options(o->g->format_opts)) < 0) return ret;

    // Runs before the probing, so that a stream whose decoder cannot be chosen stops the open
    // early. The chosen codec itself is not needed here.
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        const AVCodec* unused = nullptr;
        if ((ret = input_stream_choose_decoder(o, ic, ic->streams[i], &unused)) < 0) return ret;
    }

    if (o->find_stream_info) {
        // The dictionaries belong to this function and are freed whether probing worked or not. A
        // probing error ends the open only when no stream was found; otherwise the streams are
        // used as they are.
        std::vector<AVDictionary*> opts;
        if ((ret = stream_info_options(ic, o->g->codec_opts, &opts)) < 0) return ret;
        ret = avformat_find_stream_info(ic, opts.empty() ? nullptr : opts.data());
        for (AVDictionary*& d : opts) av_dict_free(&d);
        if (ret < 0) {
            av_log(f, AV_LOG_FATAL, "could not find codec parameters\n");
            if (ic->nb_streams == 0) return ret;
        }
    }

    if (o->sseof != AV_NOPTS_VALUE && o->ss != AV_NOPTS_VALUE) {
        av_log(f, AV_LOG_WARNING, "Cannot use -ss and -sseof both, using -ss\n");
    } else if (o->sseof != AV_NOPTS_VALUE) {
        if (o->sseof >= 0) {
            av_log(f, AV_LOG_ERROR, "-sseof value must be negative; aborting\n");
            return AVERROR(EINVAL);
        }
        if (ic->duration > 0) {
            // Counts back from the end: -sseof -10 on a 60 second file becomes -ss 50. A result
            // before the start is dropped, and the file is read from its beginning.
            o->ss = o->sseof + ic->duration;
            if (o->ss < 0) {
                av_log(f, AV_LOG_WARNING, "-sseof value seeks to before start of file; ignored\n");
                o->ss = AV_NOPTS_VALUE;
            }
        } else {
            av_log(f, AV_LOG_WARNING, "Cannot use -sseof, file duration not known\n");
        }
    }

    int64_t timestamp = o->ss == AV_NOPTS_VALUE ? 0 : o->ss;
    // Positions are relative to the start of the file unless seek_timestamp is set: with a start
    // time of 1.4 s, -ss 10 means 11.4 s.
    if (!o->seek_timestamp && ic->start_time != AV_NOPTS_VALUE) timestamp += ic->start_time;
    if (o->ss != AV_NOPTS_VALUE) {
        int64_t seek = timestamp;
        if (!(ic->iformat->flags & AVFMT_SEEK_TO_PTS)) {
            bool delayed = false;
            for (unsigned i = 0; i < ic->nb_streams; i++)
                if (ic->streams[i]->codecpar->video_delay) delayed = true;
            // When the demuxer does not seek by presentation time and a stream reorders frames, a
            // packet's decoding time can lie before its display time. The target therefore moves
            // back by 3000000 / 23 = 130434 microseconds, about 0.13 s.
            if (delayed) seek -= 3 * AV_TIME_BASE / 23;
        }
        if (avformat_seek_file(ic, -1, INT64_MIN, seek, seek, 0) < 0)
            av_log(f, AV_LOG_WARNING, "could not seek to position %0.3f\n", double(timestamp) / AV_TIME_BASE);
    }

    f->recording_time = o->t;
    f->start_time = o->ss;
    f->sync_ref = o->isync;
    f->input_ts_offset = o->itsoffset;
    f->accurate_seek = o->accurate_seek;
    f->loops_left = o->stream_loop;
    // Without copyts the requested position becomes zero: for a target of 11.4 s the offset is
    // -11.4 s, plus any itsoffset. With copyts the original times are kept, and only start_at_zero
    // takes off the file's start time.
    if (s.copyts)
        f->ts_offset = o->itsoffset - (s.start_at_zero && ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0);
    else
        f->ts_offset = o->itsoffset - timestamp;
    f->pass_duration = 0;
    f->pass_time_base = {1, 1};
    f->warned_stream_count = int(ic->nb_streams);
    f->no_timestamps = ic->iformat->flags & AVFMT_NOTIMESTAMPS;

    f->read_rate = o->readrate;
    if (f->read_rate < 0) {
        av_log(f, AV_LOG_ERROR, "Option -readrate is %0.3f; it must be non-negative.\n", f->read_rate);
        return AVERROR(EINVAL);
    }
    if (o->re) {
        if (f->read_rate)
            av_log(f, AV_LOG_WARNING, "Both -readrate and -re set. Using -readrate %0.3f.\n", f->read_rate);
        else
            f->read_rate = 1.0f;
    }
    if (f->read_rate) {
        // Zero counts as not given, so even an explicit 0 yields the default of 0.5 s. A negative
        // value is copied first and then refused by the test below.
        f->initial_burst_s = o->readrate_initial_burst ? o->readrate_initial_burst : 0.5;
        if (o->readrate_initial_burst < 0) {
            av_log(f, AV_LOG_ERROR, "Option -readrate_initial_burst is %0.3f; it must be non-negative.\n",
                   o->readrate_initial_burst);
            return AVERROR(EINVAL);
        }
    } else if (o->readrate_initial_burst) {
        av_log(f, AV_LOG_WARNING,
               "Option -readrate_initial_burst ignored since neither -readrate nor -re were given\n");
    }
    f->packet_queue_size = o->thread_queue_size;

    for (unsigned i = 0; i < ic->nb_streams; i++)
        if ((ret = input_stream_add(o, f, ic->streams[i])) < 0) return ret;

    av_dump_format(ic, f->index, redact_url_credentials(filename).c_str(), 0);

    std::vector<const AVDictionary*> used;
    // Needs all streams to be added first: a codec option counts as unused only if it is missing
    // from every stream's options.
    for (InputStream* ist : f->streams) used.push_back(ist->decoder_options);
    if ((ret = check_unused_codec_options(f, o->g->codec_opts, used, false)) < 0) return ret;

    for (const SpecifiedValue& v : o->dump_attachment) {
        for (InputStream* ist : f->streams) {
            int m = check_specifier(ic, ist->stream, v.specifier.c_str());
            if (m < 0) return m;
            if (m > 0 && (ret = dump_attachment(ist, v.str)) < 0) return ret;
        }
    }
    return 0;
}

void input_file_close(InputFile*& f) {
    if (!f) return;
    // The demuxer thread reads from the format context, so it has to stop before the counters are
    // printed and anything is freed.
    demuxer_thread_stop(f);
    if (f->thread_started) {
        AVFormatContext* ic = f->format_context;
        av_log(f, AV_LOG_VERBOSE, "Input file #%d (%s):\n", f->index, redact_url_credentials(f->url).c_str());
        uint64_t packets = 0, bytes = 0;
        for (InputStream* ist : f->streams) {
            AVMediaType type = ist->stream->codecpar->codec_type;
            if (ist->discard || type == AVMEDIA_TYPE_ATTACHMENT) continue;
            packets += ist->packets_read;
            bytes += ist->bytes_read;
            av_log(f, AV_LOG_VERBOSE, "  Input stream #%d:%d (%s): ", f->index, ist->index,
                   av_get_media_type_string(type));
            av_log(f, AV_LOG_VERBOSE, "%" PRIu64 " packets read (%" PRIu64 " bytes); ", ist->packets_read,
                   ist->bytes_read);
            av_log(f, AV_LOG_VERBOSE, "\n");
        }
        av_log(f, AV_LOG_VERBOSE, "  Total: %" PRIu64 " packets (%" PRIu64 " bytes) demuxed\n", packets, bytes);
        (void)ic;
    }
    // The decoder goes first, because its thread uses the codec context that is freed after it.
    for (InputStream*& ist : f->streams) {
        decoder_free(ist);
        av_dict_free(&ist->decoder_options);
        avcodec_free_context(&ist->decoder_context);
        avcodec_parameters_free(&ist->codec_params);
        delete ist;
        ist = nullptr;
    }
    // Closed after the streams, whose AVStream pointers belong to this context, and before own_io,
    // which the context may still refer to as its reader.
    avformat_close_input(&f->format_context);
    checked_avio_closep(&f->own_io);
    delete f;
    f = nullptr;
}

}  // namespace fftools
