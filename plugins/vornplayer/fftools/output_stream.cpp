/*
 * Builds one output stream from the options of its file and connects it to its source.
 * output_stream_add creates the stream and asks select_encoder for an encoder; a null encoder
 * means stream copy and decides the path from there on. Per-stream options are looked up with
 * match_option, which answers null for an option not given and reports errors through ret. An
 * encoded stream is then bound to a complex filtergraph output, a simple filtergraph or its input
 * stream, while a copied one gets its parameters from the input in streamcopy_init. The record
 * enters of->streams at once, so after a failure it stays there half built.
 */
#include "plugins/vornplayer/fftools/output_stream.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/input_stream.h"
#include "plugins/vornplayer/fftools/encoder.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/log_options.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/stream_settings.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

#include <cinttypes>
#include <cstring>

namespace fftools {

namespace {

constexpr const char* kCodecNames = "c,codec,acodec,vcodec,scodec,dcodec";

// Answers 0 with *encoder none for stream copy.
int select_encoder(FileOptions* o, OutputFile* of, OutputStream* ost, const AVCodec** encoder) {
    *encoder = nullptr;
    AVFormatContext* s = of->format_context;
    int ret = 0;
    const SpecifiedValue* name = match_option(s, ost->stream, o->codec, kCodecNames, MATCH_STRING, &ret);
    if (ret < 0) return ret;
    const AVMediaType type = ost->type;
    // Streams of these three types can be encoded; other types can only be copied, with or without
    // a codec option.
    if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE) {
        if (!name) {
            // With no codec named, the container and the output's url decide it. Subtitles, too,
            // get an encoder by default; copying them has to be asked for.
            AVCodecID id = av_guess_codec(s->oformat, nullptr, s->url, nullptr, type);
            ost->input_params->codec_id = id;
            *encoder = avcodec_find_encoder(id);
            if (!*encoder) {
                av_log(ost, AV_LOG_FATAL,
                       "Automatic encoder selection failed Default encoder for format %s (codec %s) is probably "
                       "disabled. Please choose an encoder manually.\n",
                       s->oformat->name, avcodec_get_name(id));
                return AVERROR_ENCODER_NOT_FOUND;
            }
        } else if (name->str != "copy") {
            if ((ret = find_codec_by_name(*ost->run, ost, name->str.c_str(), type, true, encoder)) < 0) return ret;
            // The id comes from the encoder that was found, since a name such as "libx264" is an
            // implementation and not a codec id. For "copy" this branch is skipped and *encoder
            // stays null.
            ost->input_params->codec_id = (*encoder)->id;
        }
        return 0;
    }
    if (name && name->str != "copy") {
        av_log(ost, AV_LOG_FATAL, "Encoder '%s' specified, but only '-codec copy' supported for %s streams\n",
               name->str.c_str(), av_get_media_type_string(type));
        return AVERROR(ENOSYS);
    }
    return 0;
}

// Needs an input stream, an allocated input_params and the stream options read beforehand:
// encoder_options, the time base, copy_prior_start and the codec tag are all used here. The result
// goes to ost->input_params and ost->stream.
int streamcopy_init(FileOptions* o, OutputFile* of, OutputStream* ost, bool tag_given) {
    InputStream* ist = ost->source_stream;
    AVStream* st = ost->stream;
    AVFormatContext* s = of->format_context;
    const GlobalSettings& g = of->run->settings;

    // The parameters take a detour through a temporary codec context so that codec options given
    // for the copied stream can change them. av_opt_set_dict removes the entries it recognises
    // from encoder_options.
    AVCodecContext* ctx = avcodec_alloc_context3(nullptr);
    if (!ctx) return AVERROR(ENOMEM);
    int ret = avcodec_parameters_to_context(ctx, ist->codec_params);
    if (ret >= 0) ret = av_opt_set_dict(ctx, &ost->encoder_options);
    if (ret < 0) {
        av_log(ost, AV_LOG_FATAL, "Error setting up codec context options.\n");
        avcodec_free_context(&ctx);
        return ret;
    }
    // Converting the context back overwrites the codec_tag that output_stream_add stored, so it is
    // saved first.
    const uint32_t tag = ost->input_params->codec_tag;
    ret = avcodec_parameters_from_context(ost->input_params, ctx);
    avcodec_free_context(&ctx);
    if (ret < 0) {
        av_log(ost, AV_LOG_FATAL, "Error getting reference codec parameters.\n");
        return ret;
    }
    AVCodecParameters* par = ost->input_params;

    // The flag tells a tag the user gave from none at all, which the number alone could not do if
    // it were 0.
    if (tag_given) {
        par->codec_tag = tag;
    } else {
        unsigned int mapped = 0;
        const AVCodecTag* const* table = of->format->codec_tag;
        // The source's tag is kept if the container has no tag table, if the table gives the same
        // codec for that tag, or if it has no tag for the codec. It is cleared when the container
        // uses another tag for this codec, so that the muxer can choose its own.
        if (!(!table || av_codec_get_id(table, par->codec_tag) == par->codec_id ||
              !av_codec_get_tag2(table, par->codec_id, &mapped)))
            par->codec_tag = 0;
    }

    // The input's frame rate is the starting value and the "r" option replaces it. Either one
    // counts as forced if its numerator is above 0; otherwise the source's average rate is used.
    AVRational frame_rate = ist->framerate;
    if (const SpecifiedValue* r = match_option(s, st, o->r, "r", MATCH_STRING, &ret)) {
        if (av_parse_video_rate(&frame_rate, r->str.c_str()) < 0) {
            av_log(ost, AV_LOG_FATAL, "Invalid framerate value: %s\n", r->str.c_str());
            return AVERROR(EINVAL);
        }
    }
    if (ret < 0) return ret;
    const bool rate_forced = frame_rate.num > 0;
    st->avg_frame_rate = rate_forced ? frame_rate : ist->stream->avg_frame_rate;

    if ((ret = avformat_transfer_internal_stream_timing_info(of->format, st, ist->stream, AVTimebaseSource(g.copytb))) <
        0)
        return ret;
    // A time base given with the time_base option has already been stored and is kept. If there is
    // still none, a forced rate of 25/1 gives 1/25, and without a forced rate the codec's time
    // base is reduced to its lowest terms.
    if (st->time_base.num <= 0 || st->time_base.den <= 0) {
        if (rate_forced) {
            st->time_base = av_inv_q(frame_rate);
        } else {
            AVRational tb = av_stream_get_codec_timebase(st);
            av_reduce(&st->time_base.num, &st->time_base.den, tb.num, tb.den, INT_MAX);
        }
    }

    if (!ost->copy_prior_start) {
        // The earliest time from which to copy, in AV_TIME_BASE units. With copyts the input's own
        // start also counts: an output start of 5 s and an input that starts at 8 s with no
        // ts_offset give 8 s.
        ost->copy_start_time = of->start_time == AV_NOPTS_VALUE ? 0 : of->start_time;
        InputFile* f = input_file_of(ist);
        if (g.copyts && f->start_time != AV_NOPTS_VALUE)
            ost->copy_start_time = std::max(ost->copy_start_time, f->start_time + f->ts_offset);
    }

    // A "rotate" metadata override adds its display matrix when the stream is
    // made ready, after the metadata options have been read.
    if ((ret = compat::copy_coded_side_data(st, ist->stream)) < 0) return ret;

    switch (par->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        // For MP3 just these block_align values are dropped and others pass through, while AC3
        // loses whatever value it has.
        if ((par->block_align == 1 || par->block_align == 1152 || par->block_align == 576) &&
            par->codec_id == AV_CODEC_ID_MP3)
            par->block_align = 0;
        if (par->codec_id == AV_CODEC_ID_AC3) par->block_align = 0;
        break;
    case AVMEDIA_TYPE_VIDEO: {
        AVRational sar;
        const SpecifiedValue* aspect = match_option(s, st, o->aspect, "aspect", MATCH_STRING, &ret);
        if (ret < 0) return ret;
        // The sample aspect ratio comes from the aspect option first, then from the input stream,
        // then from the codec parameters.
        if (aspect) {
            AVRational dar;
            if (av_parse_ratio(&dar, aspect->str.c_str(), 255, 0, nullptr) < 0 || dar.num <= 0 || dar.den <= 0) {
                av_log(ost, AV_LOG_FATAL, "Invalid aspect ratio: %s\n", aspect->str.c_str());
                return AVERROR(EINVAL);
            }
            av_log(ost, AV_LOG_WARNING, "Overriding aspect ratio with stream copy may produce invalid files\n");
            // The option gives the shape of the whole picture, and the stream needs that of one
            // pixel: display ratio times height over width. For 16:9 at 720x576 this is 16/9 *
            // 576/720 = 64/45.
            sar = av_mul_q(dar, AVRational{par->height, par->width});
        } else if (ist->stream->sample_aspect_ratio.num) {
            sar = ist->stream->sample_aspect_ratio;
        } else {
            sar = par->sample_aspect_ratio;
        }
        // The stream and its parameters both carry the ratio and have to agree, whichever of them
        // the muxer reads.
        st->sample_aspect_ratio = par->sample_aspect_ratio = sar;
        if (!rate_forced) st->avg_frame_rate = ist->stream->avg_frame_rate;
        st->r_frame_rate = ist->stream->r_frame_rate;
        break;
    }
    default: break;
    }
    return 0;
}

// A preset file for the encoder, from the preset folder beside the plugin
// only: "<encoder>-<name>.avpreset", else "<name>.avpreset". Each line is
// key=value; empty lines and lines beginning with '#' are skipped.
int apply_encoder_preset(OutputStream* ost, const AVCodec* encoder, const std::string& name) {
    // This stays the answer when no file is opened, be it that the plugin folder is unknown, that
    // the name holds a '/' or that neither file exists.
    int ret = AVERROR(ENOENT);
    const std::string base = plugin_folder();
    FILE* f = nullptr;
    if (!base.empty() && name.find('/') == std::string::npos) {
        // The file for this encoder goes first: preset "fast" with libx264 tries
        // "libx264-fast.avpreset" and then "fast.avpreset".
        f = fopen((base + "/ffpresets/" + encoder->name + "-" + name + ".avpreset").c_str(), "r");
        if (!f) f = fopen((base + "/ffpresets/" + name + ".avpreset").c_str(), "r");
    }
    if (f) {
        ret = 0;
        char line[1024];
        while (fgets(line, sizeof(line), f)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (text.empty() || text[0] == '#') continue;
            // The first '=' splits the line, so a value may itself contain '='.
            const size_t eq = text.find('=');
            if (eq == std::string::npos) {
                av_log(ost, AV_LOG_FATAL, "Invalid line found in the preset file.\n");
                ret = AVERROR(EINVAL);
                break;
            }
            // Existing entries are kept, so options from the command line win over the preset, and
            // of two lines with the same key the first one counts.
            if (av_dict_set(&ost->encoder_options, text.substr(0, eq).c_str(), text.substr(eq + 1).c_str(),
                            AV_DICT_DONT_OVERWRITE) < 0) {
                ret = AVERROR(ENOMEM);
                break;
            }
        }
        fclose(f);
    }
    if (ret < 0) av_log(ost, AV_LOG_FATAL, "Preset %s specified, but could not be opened.\n", name.c_str());
    return ret;
}

// The -stats_enc_pre, -stats_enc_post and -stats_mux_pre files and formats.
int stream_stats_settings(FileOptions* o, OutputFile* of, OutputStream* ost) {
    // Pairs each kind of statistics with its two options and the place in ost that receives the
    // parsed result. The rows hold references into o and pointers into ost, so they are good for
    // this call alone.
    struct StatsOption {
        const SpecifiedValues& path;
        const char* path_name;
        const SpecifiedValues& format;
        const char* format_name;
        bool pre;
        StatsSpec* spec;
    } const options[] = {
        {o->stats_enc_pre, "enc_stats_pre", o->stats_enc_pre_fmt, "enc_stats_pre_fmt", true, &ost->stats_enc_pre},
        {o->stats_enc_post, "enc_stats_post", o->stats_enc_post_fmt, "enc_stats_post_fmt", false, &ost->stats_enc_post},
        {o->stats_mux_pre, "mux_stats", o->stats_mux_pre_fmt, "mux_stats_fmt", false, &ost->mux_stats},
    };
    AVFormatContext* oc = of->format_context;
    for (const StatsOption& opt : options) {
        int ret = 0;
        const SpecifiedValue* path = match_option(oc, ost->stream, opt.path, opt.path_name, MATCH_STRING, &ret);
        if (ret < 0) return ret;
        // The path switches the statistics on; a format given without a path has no effect.
        if (!path) continue;
        const SpecifiedValue* format = match_option(oc, ost->stream, opt.format, opt.format_name, MATCH_STRING, &ret);
        if (ret < 0) return ret;
        // The format used when a path is given alone.
        const std::string text = format ? format->str : std::string("{fidx} {sidx} {n} {t}");
        if ((ret = parse_stats_spec(ost, opt.spec, opt.pre, path->str, text)) < 0) return ret;
    }
    return 0;
}

// The encoder's options: the group's codec options for this encoder, a
// preset, and the encoder time base.
int encoder_settings(FileOptions* o, OutputFile* of, OutputStream* ost, const AVCodec* encoder) {
    AVFormatContext* oc = of->format_context;
    AVStream* st = ost->stream;
    // This has to come first: the preset adds to these entries without replacing them.
    int ret = filter_codec_options(o->g->codec_opts, encoder->id, oc, st, encoder, &ost->encoder_options);
    if (ret < 0) return ret;
    const SpecifiedValue* pre = match_option(oc, st, o->pre, "pre", MATCH_STRING, &ret);
    if (ret < 0) return ret;
    if (pre && (ret = apply_encoder_preset(ost, encoder, pre->str)) < 0) return ret;
    // The check comes after the preset has been merged, so that keys from the preset file are
    // checked as well.
    if ((ret = check_encoder_options(ost, ost->encoder_options)) < 0) return ret;
    if (ost->type == AVMEDIA_TYPE_VIDEO || ost->type == AVMEDIA_TYPE_AUDIO) {
        if ((ret = stream_stats_settings(o, of, ost)) < 0) return ret;
    }

    // "demux" and "filter" are stored as special values in the same field that otherwise holds a
    // real ratio, so code that reads encoder_time_base has to test for them first.
    if (const SpecifiedValue* tb = match_option(oc, st, o->enc_time_base, "enc_time_base", MATCH_STRING, &ret)) {
        if (tb->str == "demux") {
            ost->encoder_time_base = ENC_TIME_BASE_DEMUX;
        } else if (tb->str == "filter") {
            ost->encoder_time_base = ENC_TIME_BASE_FILTER;
        } else {
            AVRational q;
            const int r = av_parse_ratio(&q, tb->str.c_str(), INT_MAX, 0, nullptr);
            // Text that parses but has a denominator of 0 or below is refused too. A negative
            // numerator is let through here, because the older "-1" form is turned into the demux
            // setting below.
            if (r < 0 || q.den <= 0) {
                av_log(ost, AV_LOG_FATAL, "Invalid time base: %s\n", tb->str.c_str());
                return r < 0 ? r : AVERROR(EINVAL);
            }
            if (q.num < 0) {
                av_log(ost, AV_LOG_WARNING, "-enc_time_base -1 is deprecated, use -enc_timebase demux\n");
                q = ENC_TIME_BASE_DEMUX;
            }
            ost->encoder_time_base = q;
        }
    }
    // ret can still be negative here if the lookup of enc_time_base itself failed and the block
    // was skipped.
    return ret;
}

}  // namespace

// The caller passes ist for a stream made from an input, ofilter for one fed by a complex
// filtergraph, and neither for an attached file. out may be null. A negative AVERROR means the
// stream is not usable, though it is already part of the output.
int output_stream_add(OutputFile* of, FileOptions* o, AVMediaType type, InputStream* ist, OutputFilter* ofilter,
                      OutputStream** out) {
    AVFormatContext* oc = of->format_context;
    AVStream* st = avformat_new_stream(oc, nullptr);
    if (!st) return AVERROR(ENOMEM);
    auto* ost = new OutputStream;
    ost->run = of->run;
    // Taken before push_back, so index equals the record's position in of->streams.
    ost->index = int(of->streams.size());
    ost->file_index = of->index;
    ost->type = type;
    ost->stream = st;
    of->streams.push_back(ost);
    const char* type_name = av_get_media_type_string(type);
    // Gives names such as "vost#0:1" for a video stream, to which the encoder's name or "/copy" is
    // added once that is known.
    snprintf(ost->log_name, sizeof(ost->log_name), "%cost#%d:%d", type_name ? type_name[0] : '?', of->index,
             ost->index);

    // The ids are keyed by the stream's index in this output, written as text. Base 0 allows
    // hexadecimal, so "0x101" becomes 257; an empty value or trailing characters are an error.
    if (const AVDictionaryEntry* e = av_dict_get(o->streamid, std::to_string(ost->index).c_str(), nullptr, 0)) {
        char* tail = nullptr;
        long id = strtol(e->value, &tail, 0);
        if (!*e->value || *tail) {
            av_log(ost, AV_LOG_FATAL, "Invalid stream id: %s\n", e->value);
            return AVERROR(EINVAL);
        }
        st->id = int(id);
    }

    ost->input_params = avcodec_parameters_alloc();
    // Holds packet pointers, with room for 8 at first. Without the auto-grow flag the queue does
    // not enlarge itself, so whoever fills it has to make room.
    ost->pending_packets = av_fifo_alloc2(8, sizeof(AVPacket*), 0);
    if (!ost->input_params || !ost->pending_packets) return AVERROR(ENOMEM);
    ost->source_stream = ist;
    // Specifiers such as "v" or "a" select by media type, so the type has to be set before
    // select_encoder makes the first option lookup.
    ost->input_params->codec_type = type;
    st->codecpar->codec_type = type;

    const AVCodec* encoder = nullptr;
    int ret = select_encoder(o, of, ost, &encoder);
    if (ret < 0) {
        av_log(ost, AV_LOG_FATAL, "Error selecting an encoder\n");
        return ret;
    }
    // encoder_context and encoder are created together and stay unset for a copied stream; other
    // code, such as copy_input_metadata, tells the two kinds apart by them.
    if (encoder) {
        ost->encoder_context = avcodec_alloc_context3(encoder);
        if (!ost->encoder_context) return AVERROR(ENOMEM);
        if ((ret = encoder_alloc(&ost->encoder)) < 0) return ret;
        av_strlcatf(ost->log_name, sizeof(ost->log_name), "/%s", encoder->name);
    } else {
        // A filtergraph delivers decoded frames, and stream copy needs the source's packets.
        if (ofilter) {
            av_log(ost, AV_LOG_ERROR,
                   "Streamcopy requested for output stream fed from a complex filtergraph. Filtering and streamcopy "
                   "cannot be used together.\n");
            return AVERROR(EINVAL);
        }
        av_strlcat(ost->log_name, "/copy", sizeof(ost->log_name));
    }
    if (ist)
        av_log(ost, AV_LOG_VERBOSE, "Created %s stream from input stream %d:%d\n", type_name ? type_name : "unknown",
               ist->file_index, ist->index);
    else
        av_log(ost, AV_LOG_VERBOSE, "Created %s stream from attached file\n", type_name ? type_name : "unknown");

    ost->copy_packet = av_packet_alloc();
    if (!ost->copy_packet) return AVERROR(ENOMEM);
    // Options for an encoded stream are chosen for its encoder. For a copied one they are chosen
    // by the source's codec id, and streamcopy_init applies them.
    if (encoder) {
        if ((ret = encoder_settings(o, of, ost, encoder)) < 0) return ret;
    } else if (ist && (ret = filter_codec_options(o->g->codec_opts, ist->codec_params->codec_id, oc, st, nullptr,
                                                  &ost->encoder_options)) < 0) {
        return ret;
    }
    ost->bitexact = o->bitexact;
    // Bitexact output can also be asked for through the codec's "flags" option. The text is only
    // evaluated here to find that bit; the encoder context is not changed by it.
    if (!ost->bitexact && encoder) {
        if (const AVDictionaryEntry* fl = av_dict_get(ost->encoder_options, "flags", nullptr, 0)) {
            int flags = 0;
            av_opt_eval_flags(ost->encoder_context, av_opt_find(ost->encoder_context, "flags", nullptr, 0, 0),
                              fl->value, &flags);
            ost->bitexact = !!(flags & AV_CODEC_FLAG_BITEXACT);
        }
    }

    if (const SpecifiedValue* tb = match_option(oc, st, o->time_base, "time_base", MATCH_STRING, &ret)) {
        AVRational q;
        if (av_parse_ratio(&q, tb->str.c_str(), INT_MAX, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0) {
            av_log(ost, AV_LOG_FATAL, "Invalid time base: %s\n", tb->str.c_str());
            return AVERROR(EINVAL);
        }
        // Stored before streamcopy_init runs, which derives a time base only if none is set.
        st->time_base = q;
    }
    if (const SpecifiedValue* fl = match_option(oc, st, o->frames, "frames,aframes,vframes,dframes", MATCH_INT64, &ret))
        ost->frame_limit = fl->i64;
    if (const SpecifiedValue* cp = match_option(oc, st, o->copypriorss, "copypriorss", MATCH_INT, &ret))
        ost->copy_prior_start = cp->i;
    if (const SpecifiedValue* bsf = match_option(oc, st, o->bsf, "bsf,absf,vbsf", MATCH_STRING, &ret)) {
        // An empty filter list is accepted and leaves the stream without a chain.
        if (!bsf->str.empty()) {
            int r = av_bsf_list_parse_str(bsf->str.c_str(), &ost->bsf_chain);
            if (r < 0) {
                av_log(ost, AV_LOG_ERROR, "Error parsing bitstream filter sequence '%s': %s\n", bsf->str.c_str(),
                       err2str(r));
                return r;
            }
        }
    }
    bool tag_given = false;
    if (const SpecifiedValue* tag = match_option(oc, st, o->tag, "tag,atag,vtag,stag", MATCH_STRING, &ret)) {
        uint32_t code = parse_codec_tag(tag->str);
        // input_params carries the tag over to streamcopy_init, and the encoder context needs it
        // when the stream is encoded.
        st->codecpar->codec_tag = ost->input_params->codec_tag = code;
        if (ost->encoder_context) ost->encoder_context->codec_tag = code;
        tag_given = true;
    }
    if (const SpecifiedValue* m =
            match_option(oc, st, o->max_muxing_queue_size, "max_muxing_queue_size", MATCH_INT, &ret))
        ost->max_pending_packets = m->i;
    // Negative thresholds become 0, since a cast of -1 to an unsigned type would give a huge limit
    // instead.
    if (const SpecifiedValue* m =
            match_option(oc, st, o->muxing_queue_data_threshold, "muxing_queue_data_threshold", MATCH_INT, &ret))
        ost->pending_bytes_threshold = uint64_t(std::max(m->i, 0));
    if (const SpecifiedValue* b = match_option(oc, st, o->bits_per_raw_sample, "bits_per_raw_sample", MATCH_INT, &ret))
        ost->bits_per_raw_sample = b->i;
    if (const SpecifiedValue* h =
            match_option(oc, st, o->fix_sub_duration_heartbeat, "fix_sub_duration_heartbeat", MATCH_INT, &ret))
        ost->sub_heartbeat = h->i;
    if (const SpecifiedValue* k = match_option(oc, st, o->copyinkf, "copyinkf", MATCH_INT, &ret))
        ost->copy_initial_nonkeyframes = k->i;
    if (ret < 0) return ret;

    if (AVCodecContext* enc = ost->encoder_context) {
        if (const SpecifiedValue* q = match_option(oc, st, o->q, "q", MATCH_DOUBLE, &ret)) {
            // A negative quality counts as not given. Otherwise it is scaled to lambda units: with
            // FF_QP2LAMBDA at 118, a q of 2 gives a global_quality of 236.
            if (q->dbl >= 0) {
                enc->flags |= AV_CODEC_FLAG_QSCALE;
                enc->global_quality = int(FF_QP2LAMBDA * q->dbl);
            }
        }
        // Such containers store codec headers once in the file header, so the encoder must not put
        // them only into the packets.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (ret < 0) return ret;
    }
    // Each stream gets its own copy, as several streams may share the group's dictionaries and the
    // next step changes one of them.
    av_dict_copy(&ost->scaler_options, o->g->sws_opts, 0);
    av_dict_copy(&ost->resampler_options, o->g->swr_opts, 0);
    // 24-bit samples travel in 32-bit ones, so the resampler has to be told how many bits really
    // count.
    if (encoder && av_get_exact_bits_per_sample(encoder->id) == 24)
        av_dict_set(&ost->resampler_options, "output_sample_bits", "24", 0);
    if (const SpecifiedValue* as = match_option(oc, st, o->autoscale, "autoscale", MATCH_INT, &ret))
        ost->autoscale = as->i;
    if (ret < 0) return ret;

    // An attachment has no packets to wait for, so its stream counts as finished from the start.
    if (type == AVMEDIA_TYPE_ATTACHMENT) ost->finished = ENCODER_FINISHED;
    if (type == AVMEDIA_TYPE_VIDEO) ret = apply_video_settings(of, o, ost);
    if (type == AVMEDIA_TYPE_AUDIO) ret = apply_audio_settings(of, o, ost);
    if (type == AVMEDIA_TYPE_SUBTITLE) ret = apply_subtitle_settings(of, o, ost);
    if (ret < 0) return ret;
    std::string filter_text;
    // Runs for copied streams as well, although the text itself is used only for a simple
    // filtergraph.
    if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) &&
        (ret = stream_filter_text(o, of, ost, &filter_text)) < 0)
        return ret;

    // At most one of the three branches below applies. An attached file has neither encoder nor
    // input stream and so is bound to nothing.
    if (encoder && ofilter) {
        ost->filter = ofilter;
        if ((ret = output_filter_bind(ofilter, ost)) < 0) {
            av_log(ost, AV_LOG_ERROR, "Error binding an output stream to complex filtergraph output %s.\n",
                   ofilter->name.c_str());
            return ret;
        }
    } else if (encoder && ist) {
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) {
            if ((ret = filter_graph_init_simple(ist, ost, filter_text)) < 0) {
                av_log(ost, AV_LOG_ERROR, "Error initializing a simple filtergraph\n");
                return ret;
            }
        } else if ((ret = input_stream_use_for_output(ist, ost)) < 0) {
            // Subtitles go from their decoder straight to the encoder.
            av_log(ost, AV_LOG_ERROR, "Error binding an input stream\n");
            return ret;
        }
        // An unknown duration is AV_NOPTS_VALUE, which is negative and fails this test. The hint
        // means nothing without its time base, so both are set together.
        if (ist->stream->duration > 0) {
            ost->duration_hint = ist->stream->duration;
            ost->duration_hint_time_base = ist->stream->time_base;
        }
    } else if (ist) {
        if ((ret = input_stream_use_for_output(ist, ost)) < 0) {
            av_log(ost, AV_LOG_ERROR, "Error binding an input stream\n");
            return ret;
        }
        // The tag, time base and copy options must have been read by now, as this call builds the
        // final parameters from them.
        if ((ret = streamcopy_init(o, of, ost, tag_given)) < 0) return ret;
        if (ist->stream->duration > 0) {
            ost->duration_hint = ist->stream->duration;
            ost->duration_hint_time_base = ist->stream->time_base;
        }
    }
    if (out) *out = ost;
    return 0;
}

}  // namespace fftools
