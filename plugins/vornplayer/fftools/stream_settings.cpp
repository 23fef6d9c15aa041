/*
 * Applies the per-stream options of an output file to its video, audio and subtitle streams,
 * mostly by writing into the encoder context before the encoder is opened. Options are looked up
 * with match_option, which reports errors through ret; the functions test it after a group of
 * lookups. Streams without an encoder context are copied, so encoder settings are skipped for
 * them. Helpers parse matrices, rate control ranges, pixel formats, pass logs, filter texts and
 * forced key frame times. The order of steps matters where one option feeds or overrides another,
 * as with pass logs, channel layouts and frame rate modes.
 */
#include "plugins/vornplayer/fftools/stream_settings.h"

#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/stats_files.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/eval.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace fftools {

namespace {

// VSYNC_AUTO is a request and not a final mode: when apply_video_settings succeeds, it has been
// replaced by one of the others or by 0. CFR and VSCFR both count as constant rate.
constexpr int VSYNC_AUTO = -1;
constexpr int VSYNC_CFR = 1;
constexpr int VSYNC_VFR = 2;
constexpr int VSYNC_VSCFR = 3;

// Reads 64 comma-separated coefficients. The array comes from av_mallocz because the codec
// context, which takes it over, releases it with FFmpeg's own allocator.
int parse_matrix(OutputStream* ost, const std::string& text, uint16_t** out) {
    auto* m = static_cast<uint16_t*>(av_mallocz(sizeof(uint16_t) * 64));
    if (!m) return AVERROR(ENOMEM);
    const char* p = text.c_str();
    for (int i = 0; i < 64; i++) {
        m[i] = uint16_t(strtol(p, nullptr, 10));
        // The last coefficient needs no comma after it, and text that follows it is ignored.
        if (i == 63) break;
        p = strchr(p, ',');
        if (!p) {
            av_log(ost, AV_LOG_FATAL, "Syntax error in matrix \"%s\" at coeff %d\n", text.c_str(), i);
            av_free(m);
            return AVERROR(EINVAL);
        }
        p++;
    }
    // The old matrix is released only after the whole text has parsed, so an error leaves the
    // context as it was.
    av_freep(out);
    *out = m;
    return 0;
}

// Reads ranges "start,end,q" separated by slashes. A positive q is a fixed quantiser; otherwise
// its negated value is a quality percentage. "0,100,5/101,200,-50" gives qscale 5 for frames 0 to
// 100 and factor 0.5 for frames 101 to 200.
int parse_rc_override(OutputStream* ost, const std::string& text) {
    AVCodecContext* enc = ost->encoder_context;
    std::vector<RcOverride> entries;
    const char* p = text.c_str();
    for (;;) {
        int start = 0, end = 0, q = 0;
        if (sscanf(p, "%d,%d,%d", &start, &end, &q) != 3) {
            av_log(ost, AV_LOG_FATAL, "error parsing rc_override\n");
            return AVERROR(EINVAL);
        }
        RcOverride r{};
        r.start_frame = start;
        r.end_frame = end;
        if (q > 0) {
            r.qscale = q;
            r.quality_factor = 1.0f;
        } else {
            r.qscale = 0;
            r.quality_factor = -float(q) / 100;
        }
        entries.push_back(r);
        // Moves to the next range; whatever stands between the third number and the slash is
        // skipped.
        p = strchr(p, '/');
        if (!p) break;
        p++;
    }
    // The entries are gathered in a vector because their number is not known beforehand, then
    // copied into FFmpeg memory that the context can own.
    auto* arr = static_cast<RcOverride*>(av_malloc_array(entries.size(), sizeof(RcOverride)));
    if (!arr) {
        av_log(ost, AV_LOG_FATAL, "Could not (re)allocate memory for rc_override.\n");
        return AVERROR(ENOMEM);
    }
    std::copy(entries.begin(), entries.end(), arr);
    // Array and count are replaced together and only after every range has parsed, so the context
    // does not hold a count that disagrees with its array.
    av_freep(&enc->rc_override);
    enc->rc_override = arr;
    enc->rc_override_count = int(entries.size());
    return 0;
}

}  // namespace

// Answers the requested format if the encoder lists it, else the same format in the other byte
// order, else the closest listed one. AV_PIX_FMT_NONE is answered for an unknown name, which the
// caller treats as an error.
AVPixelFormat parse_pixel_format(OutputStream* ost, const char* name) {
    const AVCodec* codec = ost->encoder_context->codec;
    AVPixelFormat fmt = av_get_pix_fmt(name);
    if (fmt == AV_PIX_FMT_NONE) {
        av_log(ost, AV_LOG_FATAL, "Unknown pixel format requested: %s.\n", name);
        return fmt;
    }
    const AVPixelFormat* list = codec ? codec->pix_fmts : nullptr;
    // With no codec or no list there is nothing to compare against, and the request is taken as it
    // is.
    if (!list) return fmt;
    auto listed = [&](AVPixelFormat f) {
        for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; p++)
            if (*p == f) return true;
        return false;
    };
    if (listed(fmt)) return fmt;
    const char* canonical = av_get_pix_fmt_name(fmt);
    const size_t len = strlen(canonical);
    // The names differ when the user left out the byte order and av_get_pix_fmt added the native
    // one. On a little-endian machine "yuv420p10" becomes yuv420p10le, so "yuv420p10be" is tried
    // next. A user who wrote the suffix gets no swap and falls through to the closest match.
    if (strcmp(name, canonical) && len > 2 &&
        (!strcmp(canonical + len - 2, "le") || !strcmp(canonical + len - 2, "be"))) {
        char other[64];
        snprintf(other, sizeof(other), "%s%ce", name, canonical[len - 2] == 'l' ? 'b' : 'l');
        const AVPixelFormat swapped = av_get_pix_fmt(other);
        if (swapped != AV_PIX_FMT_NONE && listed(swapped)) {
            av_log(ost, AV_LOG_VERBOSE, "Mapping pixel format %s->%s\n", name, other);
            return swapped;
        }
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    // An even number of components, 2 or 4, means that the format has alpha; the search below then
    // counts the loss of alpha against a candidate.
    const int alpha = desc && (desc->nb_components % 2 == 0);
    AVPixelFormat best = AV_PIX_FMT_NONE;
    // Each listed format competes with the best so far. Starting from AV_PIX_FMT_NONE lets the
    // first entry win its round.
    for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; p++)
        best = av_find_best_pix_fmt_of_2(best, *p, fmt, alpha, nullptr);
    av_log(ost, AV_LOG_WARNING, "Incompatible pixel format '%s' for codec '%s', auto-selecting format '%s'\n", name,
           codec->name, av_get_pix_fmt_name(best));
    return best;
}

// The pass log of a two-pass encode: "<prefix>-<n>.log", n the stream's
// position among all output streams of the run. libx264 writes its own
// statistics file under the name; other encoders read the second pass's
// statistics from it and write the first pass's into it. Every name passes
// the folder rules of outputs first.
static int open_pass_log(OutputStream* ost, int pass) {
    AVCodecContext* enc = ost->encoder_context;
    size_t position = 0;
    // Adds up the streams of all files up to and including this one; less one, that is the number
    // of the stream added last. With two streams in file 0 and the first of file 1 just added, it
    // is 2 + 1 - 1 = 2 and the name "ffmpeg2pass-2.log". Calling this after further streams were
    // added would change the name.
    for (const OutputFile* f : ost->run->output_files) {
        position += f->streams.size();
        if (f->index == ost->file_index) break;
    }
    char name[1024];
    snprintf(name, sizeof(name), "%s-%d.log", ost->pass_log_prefix.empty() ? "ffmpeg2pass" : ost->pass_log_prefix.c_str(),
             int(position) - 1);
    std::string local;
    const bool allowed = local_output_path(ost, name, &local) >= 0;
    if (!strcmp(enc->codec->name, "libx264")) {
        // Tested before the general refusal, so that a run with both pass bits set reports the
        // write error.
        if (!allowed && (pass & 1)) {
            av_log(ost, AV_LOG_FATAL, "Cannot write log file '%s' for pass-1 encoding: %s\n", name,
                   strerror(EACCES));
            return AVERROR(EACCES);
        }
        if (!allowed) {
            av_log(ost, AV_LOG_FATAL, "Error reading log file '%s' for pass-2 encoding\n", name);
            return AVERROR(EIO);
        }
        // A "stats" option that the user gave for the encoder takes precedence over the derived
        // name.
        av_dict_set(&ost->encoder_options, "stats", local.c_str(), AV_DICT_DONT_OVERWRITE);
        return 0;
    }
    // Reading comes before writing on purpose: with pass 3 both blocks run, and the fopen in "wb"
    // mode below empties the same file.
    if (pass & 2) {
        std::string text;
        const AVIOInterruptCB interrupt = output_interrupt_cb(*ost->run);
        if (!allowed || read_file_text(local.c_str(), &text, &interrupt) < 0) {
            av_log(ost, AV_LOG_FATAL, "Error reading log file '%s' for pass-2 encoding\n", name);
            return AVERROR(EIO);
        }
        // The context owns stats_in, so an earlier text is freed and the new one is duplicated
        // with FFmpeg's allocator.
        av_freep(&enc->stats_in);
        enc->stats_in = av_strdup(text.c_str());
        if (!enc->stats_in) return AVERROR(ENOMEM);
    }
    if (pass & 1) {
        FILE* f = allowed ? fopen(local.c_str(), "wb") : nullptr;
        if (!f) {
            // errno says something only if fopen was really called; for a refused name the error
            // is set by hand.
            const int err = allowed ? errno : EACCES;
            av_log(ost, AV_LOG_FATAL, "Cannot write log file '%s' for pass-1 encoding: %s\n", name, strerror(err));
            return AVERROR(err);
        }
        // The file stays open after the return, held by the output stream.
        ost->pass1_log = f;
    }
    return 0;
}

// Works in three steps: rate and aspect settings that also hold for copied streams, then encoder
// settings, then the choice of the frame rate mode, which depends on the rates read first. Returns
// 0 or a negative error; settings made before an error are not undone.
int apply_video_settings(OutputFile* of, FileOptions* o, OutputStream* ost) {
    AVFormatContext* oc = of->format_context;
    AVStream* st = ost->stream;
    const GlobalSettings& g = of->run->settings;
    int ret = 0;

    const SpecifiedValue* r = match_option(oc, st, o->r, "r", MATCH_STRING, &ret);
    if (r && av_parse_video_rate(&ost->frame_rate, r->str.c_str()) < 0) {
        av_log(ost, AV_LOG_FATAL, "Invalid framerate value: %s\n", r->str.c_str());
        return AVERROR(EINVAL);
    }
    const SpecifiedValue* fpsmax = match_option(oc, st, o->fpsmax, "fpsmax", MATCH_STRING, &ret);
    if (fpsmax && av_parse_video_rate(&ost->max_frame_rate, fpsmax->str.c_str()) < 0) {
        av_log(ost, AV_LOG_FATAL, "Invalid maximum framerate value: %s\n", fpsmax->str.c_str());
        return AVERROR(EINVAL);
    }
    // -r and -fpsmax exclude each other for a stream. Both have been parsed by now, so an invalid
    // value is reported ahead of the conflict.
    if (r && fpsmax) {
        av_log(ost, AV_LOG_ERROR, "Only one of -fpsmax and -r can be set for a stream.\n");
        return AVERROR(EINVAL);
    }
    if (const SpecifiedValue* a = match_option(oc, st, o->aspect, "aspect", MATCH_STRING, &ret)) {
        AVRational q;
        // 255 bounds the numerator and denominator of the fraction. "16:9" gives 16/9 and "1.85"
        // gives 37/20; zero and negative ratios are refused.
        if (av_parse_ratio(&q, a->str.c_str(), 255, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0) {
            av_log(ost, AV_LOG_FATAL, "Invalid aspect ratio: %s\n", a->str.c_str());
            return AVERROR(EINVAL);
        }
        ost->forced_aspect = q;
    }
    if (ret < 0) return ret;
    // A copied stream ends here, with its rate and aspect set but no encoder to configure.
    if (!ost->encoder_context) return 0;
    AVCodecContext* enc = ost->encoder_context;

    if (const SpecifiedValue* s = match_option(oc, st, o->s, "s", MATCH_STRING, &ret)) {
        if (av_parse_video_size(&enc->width, &enc->height, s->str.c_str()) < 0) {
            av_log(ost, AV_LOG_FATAL, "Invalid frame size: %s.\n", s->str.c_str());
            return AVERROR(EINVAL);
        }
    }
    if (const SpecifiedValue* pf = match_option(oc, st, o->pix_fmt, "pix_fmt", MATCH_STRING, &ret)) {
        const char* name = pf->str.c_str();
        // A leading plus sets keep_pix_fmt and is then removed from the name. "+" alone sets just
        // the flag and leaves enc->pix_fmt untouched.
        if (*name == '+') {
            ost->keep_pix_fmt = true;
            name++;
        }
        if (*name) {
            enc->pix_fmt = parse_pixel_format(ost, name);
            if (enc->pix_fmt == AV_PIX_FMT_NONE) return AVERROR(EINVAL);
        }
    }
    // Pairs each option list with the context field it fills, so that one loop handles the three
    // matrices.
    struct MatrixOption {
        const SpecifiedValues& values;
        const char* name;
        uint16_t** target;
    } matrices[] = {{o->intra_matrix, "intra_matrix", &enc->intra_matrix},
                    {o->chroma_intra_matrix, "chroma_intra_matrix", &enc->chroma_intra_matrix},
                    {o->inter_matrix, "inter_matrix", &enc->inter_matrix}};
    for (const MatrixOption& m : matrices) {
        const SpecifiedValue* v = match_option(oc, st, m.values, m.name, MATCH_STRING, &ret);
        if (v && (ret = parse_matrix(ost, v->str, m.target)) < 0) return ret;
    }
    if (const SpecifiedValue* rc = match_option(oc, st, o->rc_override, "rc_override", MATCH_STRING, &ret)) {
        if ((ret = parse_rc_override(ost, rc->str)) < 0) return ret;
    }
    if (ret < 0) return ret;
    if (g.psnr) {
        av_log(ost, AV_LOG_WARNING, "The -psnr option is deprecated, use -flags +psnr\n");
        enc->flags |= AV_CODEC_FLAG_PSNR;
    }
    int pass = 0;
    if (const SpecifiedValue* p = match_option(oc, st, o->pass, "pass", MATCH_INT, &ret)) {
        pass = p->i;
        // pass is a bit mask: 1 writes statistics, 2 reads them, 3 does both.
        if (pass & 1) {
            enc->flags |= AV_CODEC_FLAG_PASS1;
            // The flag goes into the option dictionary as well, because a "flags" option given by
            // the user is applied when the encoder opens and could replace enc->flags. Appending
            // keeps the user's text: "+psnr" becomes "+psnr+pass1".
            av_dict_set(&ost->encoder_options, "flags", "+pass1", AV_DICT_APPEND);
        }
        if (pass & 2) {
            enc->flags |= AV_CODEC_FLAG_PASS2;
            av_dict_set(&ost->encoder_options, "flags", "+pass2", AV_DICT_APPEND);
        }
    }
    // The prefix must be stored before open_pass_log runs, since the file name is built from it.
    if (const SpecifiedValue* p = match_option(oc, st, o->passlogfile, "passlogfile", MATCH_STRING, &ret))
        ost->pass_log_prefix = p->str;
    if (ret < 0) return ret;
    if (pass && (ret = open_pass_log(ost, pass)) < 0) return ret;
    if (const SpecifiedValue* ff = match_option(oc, st, o->force_fps, "force_fps", MATCH_INT, &ret))
        ost->force_fps = ff->i;
    if (const SpecifiedValue* top = match_option(oc, st, o->top, "top", MATCH_INT, &ret)) {
        // Negative values are stored without the deprecation warning.
        ost->top_field_first = top->i;
        if (top->i >= 0) av_log(ost, AV_LOG_WARNING, "-top is deprecated, use the setfield filter instead\n");
    }
    if (ret < 0) return ret;

    // The run's global mode is the starting point, and a matching -fps_mode overrides it for this
    // stream.
    ost->vsync_method = g.vsync_method;
    if (const SpecifiedValue* fm = match_option(oc, st, o->fps_mode, "fps_mode", MATCH_STRING, &ret)) {
        if ((ret = set_fps_mode(fm->str.c_str(), &ost->vsync_method, ost->file_index, ost->index, false)) < 0)
            return ret;
    }
    if (ret < 0) return ret;
    const bool rate_set = ost->frame_rate.num || ost->max_frame_rate.num;
    // A requested rate needs a constant rate mode, or AUTO, which the next block then turns into
    // one.
    if (rate_set &&
        !(ost->vsync_method == VSYNC_AUTO || ost->vsync_method == VSYNC_CFR || ost->vsync_method == VSYNC_VSCFR)) {
        av_log(ost, AV_LOG_FATAL,
               "One of -r/-fpsmax was specified together a non-CFR -vsync/-fps_mode. This is contradictory.\n");
        return AVERROR(EINVAL);
    }
    // Resolves AUTO: a given rate comes first, then the avi format by name, then the muxer's
    // flags. An mp4 output without -r gets VFR, because its muxer takes variable rates; with -r 25
    // it gets CFR, which the block below may still change.
    if (ost->vsync_method == VSYNC_AUTO) {
        if (rate_set)
            ost->vsync_method = VSYNC_CFR;
        else if (!strcmp(of->format->name, "avi"))
            ost->vsync_method = VSYNC_VFR;
        else if (of->format->flags & AVFMT_VARIABLE_FPS)
            ost->vsync_method = (of->format->flags & AVFMT_NOTIMESTAMPS) ? 0 : VSYNC_VFR;
        else
            ost->vsync_method = VSYNC_CFR;
        // CFR becomes VSCFR when the source file has a single stream and no timestamp offset, or
        // under -copyts. This lies within the AUTO branch, so a mode the user asked for explicitly
        // is left alone.
        if (ost->vsync_method == VSYNC_CFR) {
            const InputStream* ist = ost->source_stream;
            if (ist) {
                const InputFile* f = input_file_of(ist);
                if (f->streams.size() == 1 && f->input_ts_offset == 0) ost->vsync_method = VSYNC_VSCFR;
            }
            if (g.copyts) ost->vsync_method = VSYNC_VSCFR;
        }
    }
    // Derived last, once the mode is final.
    ost->is_cfr = ost->vsync_method == VSYNC_CFR || ost->vsync_method == VSYNC_VSCFR;
    return 0;
}

// Sets channel count or layout, sample format, rate and padding, then gathers the channel map.
// Does nothing for a copied stream.
int apply_audio_settings(OutputFile* of, FileOptions* o, OutputStream* ost) {
    if (!ost->encoder_context) return 0;
    AVFormatContext* oc = of->format_context;
    AVStream* st = ost->stream;
    AVCodecContext* enc = ost->encoder_context;
    int ret = 0;
    if (const SpecifiedValue* ac = match_option(oc, st, o->ac, "ac", MATCH_INT, &ret)) {
        if (ac->i) {
            // Channel layouts may own memory, so the old one is released before its fields are
            // overwritten. The count is set with an unspecified order: it says how many channels
            // there are, not which. -ac 0 changes nothing.
            av_channel_layout_uninit(&enc->ch_layout);
            enc->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
            enc->ch_layout.nb_channels = ac->i;
        }
    }
    if (const SpecifiedValue* cl = match_option(oc, st, o->ch_layout, "channel_layout,ch_layout", MATCH_STRING, &ret)) {
        // Runs after -ac, so a named layout replaces a mere count when both are given.
        av_channel_layout_uninit(&enc->ch_layout);
        if (av_channel_layout_from_string(&enc->ch_layout, cl->str.c_str()) < 0) {
            av_log(ost, AV_LOG_FATAL, "Unknown channel layout: %s\n", cl->str.c_str());
            return AVERROR(EINVAL);
        }
    }
    if (const SpecifiedValue* sf = match_option(oc, st, o->sample_fmt, "sample_fmt", MATCH_STRING, &ret)) {
        enc->sample_fmt = av_get_sample_fmt(sf->str.c_str());
        if (enc->sample_fmt == AV_SAMPLE_FMT_NONE) {
            av_log(ost, AV_LOG_FATAL, "Invalid sample format '%s'\n", sf->str.c_str());
            return AVERROR(EINVAL);
        }
    }
    if (const SpecifiedValue* ar = match_option(oc, st, o->ar, "ar", MATCH_INT, &ret)) enc->sample_rate = ar->i;
    if (const SpecifiedValue* ap = match_option(oc, st, o->apad, "apad", MATCH_STRING, &ret)) ost->apad = ap->str;
    if (ret < 0) return ret;

    // Collects the channel map in the order of the options: entry n names the input channel for
    // output channel n. Entries 1 then 0 for the same source stream give {1, 0} and swap a stereo
    // pair. An output file or stream index of -1 matches any.
    for (const ChannelMapEntry& m : o->map_channel) {
        if ((m.ofile_idx != -1 && m.ofile_idx != ost->file_index) ||
            (m.ostream_idx != -1 && m.ostream_idx != ost->index))
            continue;
        // This entry stands for an output channel without a source, so no input stream is needed
        // for it.
        if (m.channel_idx == -1) {
            ost->audio_channel_map.push_back(-1);
            continue;
        }
        const InputStream* ist = ost->source_stream;
        if (!ist) {
            av_log(ost, AV_LOG_FATAL, "Cannot determine input stream for channel mapping %d.%d\n", ost->file_index,
                   ost->index);
            continue;
        }
        // Entries that name another input stream than this output's source are left out of the
        // map.
        if (ist->file_index == m.file_idx && ist->index == m.stream_idx)
            ost->audio_channel_map.push_back(m.channel_idx);
    }
    return 0;
}

int apply_subtitle_settings(OutputFile* of, FileOptions* o, OutputStream* ost) {
    if (!ost->encoder_context) return 0;
    int ret = 0;
    AVCodecContext* enc = ost->encoder_context;
    if (const SpecifiedValue* s = match_option(of->format_context, ost->stream, o->s, "s", MATCH_STRING, &ret)) {
        if ((ret = av_parse_video_size(&enc->width, &enc->height, s->str.c_str())) < 0) {
            av_log(ost, AV_LOG_FATAL, "Invalid frame size: %s.\n", s->str.c_str());
            return ret;
        }
    }
    if (ret < 0) return ret;
    const InputStream* ist = ost->source_stream;
    const AVCodecDescriptor* in = ist ? avcodec_descriptor_get(ist->codec_params->codec_id) : nullptr;
    const AVCodecDescriptor* out = avcodec_descriptor_get(enc->codec_id);
    constexpr int kinds = AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB;
    // Text and bitmap subtitles cannot be converted into each other: SubRip to ASS passes, PGS to
    // SubRip is refused. The test is made only if both codecs are known and declare a kind;
    // otherwise the stream is let through.
    if (in && out && (in->props & kinds) && (out->props & kinds) && (in->props & kinds) != (out->props & kinds)) {
        av_log(ost, AV_LOG_ERROR,
               "Subtitle encoding currently only possible from text to text or bitmap to bitmap\n");
        return AVERROR(EINVAL);
    }
    return 0;
}

// Answers the text of the stream's simple filtergraph. Copied streams and streams fed by a complex
// filtergraph get an empty text, and an error if a filter was given for them.
int stream_filter_text(FileOptions* o, OutputFile* of, OutputStream* ost, std::string* text) {
    text->clear();
    AVFormatContext* oc = of->format_context;
    int ret = 0;
    const SpecifiedValue* script = match_option(oc, ost->stream, o->filter_script, "filter_script", MATCH_STRING, &ret);
    const SpecifiedValue* filter = match_option(oc, ost->stream, o->filter, "filter,af,vf", MATCH_STRING, &ret);
    if (ret < 0) return ret;
    const char* kind = filter ? "Filtergraph" : "Filtergraph script";
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the function.
    const std::string& shown = filter ? filter->str : (script ? script->str : std::string());
    if (!ost->encoder_context && (filter || script)) {
        av_log(ost, AV_LOG_ERROR,
               "%s '%s' was specified, but codec copy was selected. Filtering and streamcopy cannot be used "
               "together.\n",
               kind, shown.c_str());
        return AVERROR(ENOSYS);
    }
    if (ost->encoder_context && !ost->source_stream && (filter || script)) {
        av_log(ost, AV_LOG_ERROR,
               "%s '%s' was specified for a stream fed from a complex filtergraph. Simple and complex filtering "
               "cannot be used together for the same stream.\n",
               kind, shown.c_str());
        return AVERROR(EINVAL);
    }
    if (filter && script) {
        av_log(ost, AV_LOG_ERROR, "Both -filter and -filter_script set\n");
        return AVERROR(EINVAL);
    }
    // Without a filter option these streams are valid; the text stays empty as set at the top.
    if (!ost->encoder_context || !ost->source_stream) return 0;
    if (script) {
        const AVIOInterruptCB interrupt = output_interrupt_cb(*ost->run);
        if (read_file_text(script->str.c_str(), text, &interrupt) < 0) return AVERROR(ENOMEM);
    } else if (filter) {
        *text = filter->str;
    } else {
        *text = ost->type == AVMEDIA_TYPE_VIDEO ? "null" : "anull";
    }
    return 0;
}

// Accepts "expr:" with an expression, "source", or a comma-separated list of times and chapter
// marks, and sets kf_mode to match. The mode is changed only after the text has parsed.
int parse_forced_key_frames(OutputFile* of, OutputStream* ost, const std::string& spec) {
    // The order is that of kf_expr_values: the index of a name here is the index of its value
    // there, so both must change together.
    static const char* const kNames[] = {"n", "n_forced", "prev_forced_n", "prev_forced_t", "t", nullptr};
    if (spec.rfind("expr:", 0) == 0) {
        const char* expr = spec.c_str() + 5;
        int ret = av_expr_parse(&ost->kf_expr, expr, kNames, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        if (ret < 0) {
            av_log(ost, AV_LOG_ERROR, "Invalid force_key_frames expression '%s'\n", expr);
            return ret;
        }
        ost->kf_mode = KF_EXPR;
        // The two counters start at 0; the number and time of the previous forced frame start as
        // NAN, since none has been forced yet. The value for t is not set here.
        ost->kf_expr_values[0] = ost->kf_expr_values[1] = 0;
        ost->kf_expr_values[2] = ost->kf_expr_values[3] = NAN;
        return 0;
    }
    if (spec == "source") {
        ost->kf_mode = KF_SOURCE;
        return 0;
    }
    if (spec == "source_no_drop") {
        av_log(ost, AV_LOG_WARNING,
               "The 'source_no_drop' value for -force_key_frames is deprecated, use just 'source'\n");
        ost->kf_mode = KF_SOURCE;
        return 0;
    }
    std::vector<int64_t> times;
    size_t start = 0;
    for (;;) {
        const size_t comma = spec.find(',', start);
        const std::string item = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // "chapters" may carry an offset, with its sign, right after the word. With chapters at 0
        // s and 60 s, "5,chapters-0.1" collects 5000000, -100000 and 59900000 microseconds, which
        // the sort below puts in rising order.
        if (item.rfind("chapters", 0) == 0) {
            int64_t offset = 0;
            const std::string rest = item.substr(8);
            if (!rest.empty() && av_parse_time(&offset, rest.c_str(), 1) < 0) {
                av_log(ost, AV_LOG_ERROR, "Invalid chapter time offset: %s\n", rest.c_str());
                return AVERROR(EINVAL);
            }
            const AVFormatContext* oc = of->format_context;
            // Keeps the total number of times within the range of int.
            if (oc->nb_chapters > unsigned(INT_MAX) - times.size()) return AVERROR(ENOMEM);
            // The chapters are those of the output file, so they have to be in its format context
            // before this is called.
            for (unsigned c = 0; c < oc->nb_chapters; c++)
                times.push_back(av_rescale_q(oc->chapters[c]->start, oc->chapters[c]->time_base, AV_TIME_BASE_Q) +
                                offset);
        } else {
            int64_t t = 0;
            if (av_parse_time(&t, item.c_str(), 1) < 0) {
                av_log(ost, AV_LOG_ERROR, "Invalid keyframe time: %s\n", item.c_str());
                return AVERROR(EINVAL);
            }
            times.push_back(t);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Items may come in any order, and chapters mix with plain times. Equal times are kept as they
    // are.
    std::sort(times.begin(), times.end());
    ost->kf_times = std::move(times);
    ost->kf_mode = KF_TIMES;
    return 0;
}

}  // namespace fftools
