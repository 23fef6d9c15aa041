/*
 * Builds the record the engine keeps for one container stream, and lets outputs and filter graph
 * inputs claim it. input_stream_add resolves the per-stream options, picks a decoder, fills a
 * decoder context from the container's parameters, adjusts that context and copies it back into
 * codec_params, which the filter claim and the search read. A new stream starts discarded; the two
 * claim functions switch it on and, where frames are needed, open the decoder. Adding therefore
 * has to finish before anything claims the stream or searches for it.
 */
#include "plugins/vornplayer/fftools/input_stream.h"

#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/decoder.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

#include <algorithm>
#include <cstring>

namespace fftools {

namespace {

constexpr const char* kCodecNames = "c,codec,acodec,vcodec,scodec,dcodec";
constexpr const char* kTagNames = "tag,atag,vtag,stag";

// Turns the three display options into one matrix in the stream's side data. With none of them
// given the stream is left alone, so a matrix from the container survives.
int add_display_matrix_from_options(FileOptions* o, AVFormatContext* s, InputStream* ist) {
    int ret = 0;
    const SpecifiedValue* rot =
        match_option(s, ist->stream, o->display_rotation, "display_rotation", MATCH_DOUBLE, &ret);
    const SpecifiedValue* hflip = match_option(s, ist->stream, o->display_hflip, "display_hflip", MATCH_INT, &ret);
    const SpecifiedValue* vflip = match_option(s, ist->stream, o->display_vflip, "display_vflip", MATCH_INT, &ret);
    if (ret < 0) return ret;
    if (!rot && !hflip && !vflip) return 0;
    int32_t* matrix = compat::add_display_matrix(ist->stream);
    if (!matrix) {
        av_log(ist, AV_LOG_FATAL, "Failed to generate a display matrix!\n");
        return AVERROR(ENOMEM);
    }
    // Rotation goes first because it writes all nine entries and the flip then changes them; the
    // reverse order would lose the flip. The library counts clockwise, so the minus sign makes an
    // option value of 90 a counterclockwise quarter turn. With only a flip given, angle 0 yields
    // the identity to flip.
    av_display_rotation_set(matrix, -(rot ? rot->dbl : 0.0));
    av_display_matrix_flip(matrix, hflip ? hflip->i : 0, vflip ? vflip->i : 0);
    return 0;
}

}  // namespace

int input_stream_choose_decoder(FileOptions* o, AVFormatContext* s, AVStream* st, const AVCodec** out,
                                HwAccelKind hwaccel, AVHWDeviceType device_type) {
    int ret = 0;
    const SpecifiedValue* name = match_option(s, st, o->codec, kCodecNames, MATCH_STRING, &ret);
    if (ret < 0) return ret;
    if (name) {
        const AVCodec* codec = nullptr;
        if ((ret = find_codec_by_name(*o->run, nullptr, name->str.c_str(), st->codecpar->codec_type, false, &codec)) <
            0)
            return ret;
        // The forced codec's id replaces the one the container reported, so the option filtering,
        // the decoder context and codec_params that follow agree with the decoder really used.
        st->codecpar->codec_id = codec->id;
        if (o->run->settings.recast_media && st->codecpar->codec_type != codec->type)
            st->codecpar->codec_type = codec->type;
        *out = codec;
        return 0;
    }
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && hwaccel == HwAccelKind::Generic &&
        device_type != AV_HWDEVICE_TYPE_NONE) {
        if (const AVCodec* c = hw_decoder_for_type(st->codecpar->codec_id, device_type)) {
            av_log(nullptr, AV_LOG_VERBOSE, "Selecting decoder '%s' because of requested hwaccel method %s\n", c->name,
                   av_hwdevice_get_type_name(device_type));
            *out = c;
            return 0;
        }
    }
    *out = avcodec_find_decoder(st->codecpar->codec_id);
    // Success is answered even if the library knows no decoder for the id; *out is then null, and
    // input_stream_add still builds a record for the stream.
    return 0;
}

int input_stream_add(FileOptions* o, InputFile* f, AVStream* st) {
    AVFormatContext* ic = f->format_context;
    auto* ist = new InputStream;
    ist->run = f->run;
    ist->file_index = f->index;
    ist->index = int(f->streams.size());
    ist->stream = st;
    // Stored before the first step that can fail, so after an early return the half-built record
    // is still reachable through the file.
    f->streams.push_back(ist);
    const AVMediaType type = st->codecpar->codec_type;
    const char* type_name = av_get_media_type_string(type);
    snprintf(ist->log_name, sizeof(ist->log_name), "%cist#%d:%d/%s", type_name ? type_name[0] : '?', f->index,
             ist->index, avcodec_get_name(st->codecpar->codec_id));

    // The demuxer drops unclaimed streams; a claim clears discard and puts user_discard in place
    // of AVDISCARD_ALL. input_stream_find_unused reads this flag as "not taken yet".
    ist->discard = 1;
    st->discard = AVDISCARD_ALL;

    int ret = 0;
    if (const SpecifiedValue* v = match_option(ic, st, o->itsscale, "itsscale", MATCH_DOUBLE, &ret))
        ist->ts_scale = v->dbl;
    if (const SpecifiedValue* v = match_option(ic, st, o->autorotate, "autorotate", MATCH_INT, &ret))
        ist->autorotate = v->i;
    if (const SpecifiedValue* v = match_option(ic, st, o->tag, kTagNames, MATCH_STRING, &ret))
        st->codecpar->codec_tag = parse_codec_tag(v->str);
    if (ret < 0) return ret;

    if (type == AVMEDIA_TYPE_VIDEO) {
        if ((ret = add_display_matrix_from_options(o, ic, ist)) < 0) return ret;
        const SpecifiedValue* hw = match_option(ic, st, o->hwaccel, "hwaccel", MATCH_STRING, &ret);
        const SpecifiedValue* hw_format =
            match_option(ic, st, o->hwaccel_output_format, "hwaccel_output_format", MATCH_STRING, &ret);
        const SpecifiedValue* hw_device = match_option(ic, st, o->hwaccel_device, "hwaccel_device", MATCH_STRING, &ret);
        if (ret < 0) return ret;
        // Has to run before the decoder choice, which reads hwaccel_id and hwaccel_device_type
        // from the record.
        if ((ret = input_stream_hwaccel_options(ist, hw ? &hw->str : nullptr, hw_format ? &hw_format->str : nullptr,
                                                hw_device ? &hw_device->str : nullptr)) < 0)
            return ret;
    }

    const AVCodec* codec = nullptr;
    if ((ret = input_stream_choose_decoder(o, ic, st, &codec, ist->hwaccel_id, ist->hwaccel_device_type)) < 0)
        return ret;
    ist->codec = codec;
    // Needs the final codec and codec_id, hence after the choice of decoder, which may rewrite the
    // id.
    if ((ret = filter_codec_options(o->g->codec_opts, st->codecpar->codec_id, ic, st, codec, &ist->decoder_options)) <
        0)
        return ret;

    if (const SpecifiedValue* v = match_option(ic, st, o->reinit_filter, "reinit_filter", MATCH_INT, &ret))
        ist->reinit_filters = v->i;
    const SpecifiedValue* discard = match_option(ic, st, o->discard, "discard", MATCH_STRING, &ret);
    if (ret < 0) return ret;

    // A matching discard option, parsed further down, overwrites what -vn, -an, -sn or -dn set
    // here.
    ist->user_discard = AVDISCARD_NONE;
    if ((o->vn && type == AVMEDIA_TYPE_VIDEO) || (o->an && type == AVMEDIA_TYPE_AUDIO) ||
        (o->sn && type == AVMEDIA_TYPE_SUBTITLE) || (o->dn && type == AVMEDIA_TYPE_DATA))
        ist->user_discard = AVDISCARD_ALL;

    ist->decoder_context = avcodec_alloc_context3(codec);
    if (!ist->decoder_context) return AVERROR(ENOMEM);
    if (discard) {
        // The skip_frame option serves only as a table of names: "nokey" evaluates to
        // AVDISCARD_NONKEY and the result lands in user_discard, leaving the context's own
        // skip_frame untouched. "all" gives AVDISCARD_ALL, after which the claims refuse the
        // stream.
        const AVOption* opt = av_opt_find(ist->decoder_context, "skip_frame", nullptr, 0, 0);
        if (av_opt_eval_int(ist->decoder_context, opt, discard->str.c_str(), &ist->user_discard) < 0) {
            av_log(ist, AV_LOG_ERROR, "Error parsing discard %s.\n", discard->str.c_str());
            return AVERROR(EINVAL);
        }
    }
    if ((ret = avcodec_parameters_to_context(ist->decoder_context, st->codecpar)) < 0) {
        av_log(ist, AV_LOG_ERROR, "Error initializing the decoder context.\n");
        return ret;
    }
    if (o->bitexact) ist->decoder_context->flags |= AV_CODEC_FLAG_BITEXACT;

    switch (type) {
    case AVMEDIA_TYPE_VIDEO: {
        if (const SpecifiedValue* r = match_option(ic, st, o->r, "r", MATCH_STRING, &ret)) {
            if (av_parse_video_rate(&ist->framerate, r->str.c_str()) < 0) {
                av_log(ist, AV_LOG_ERROR, "Error parsing framerate %s.\n", r->str.c_str());
                return AVERROR(EINVAL);
            }
        }
        if (const SpecifiedValue* top = match_option(ic, st, o->top, "top", MATCH_INT, &ret))
            ist->top_field_first = top->i;
        ist->framerate_guessed = av_guess_frame_rate(ic, st, nullptr);
        break;
    }
    case AVMEDIA_TYPE_AUDIO: {
        // Without the option every channel count qualifies for guessing. With a limit of 2, an
        // unspecified two-channel stream becomes stereo while a six-channel one stays unspecified;
        // 0 turns guessing off.
        int guess_max = INT_MAX;
        if (const SpecifiedValue* g = match_option(ic, st, o->guess_layout_max, "guess_layout_max", MATCH_INT, &ret))
            guess_max = g->i;
        AVChannelLayout& layout = ist->decoder_context->ch_layout;
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC && layout.nb_channels <= guess_max) {
            // Saved first because the uninit clears the layout, channel count included.
            const int channels = layout.nb_channels;
            av_channel_layout_uninit(&layout);
            av_channel_layout_default(&layout, channels);
            if (layout.order != AV_CHANNEL_ORDER_UNSPEC) {
                char desc[256];
                av_channel_layout_describe(&layout, desc, sizeof(desc));
                av_log(ist, AV_LOG_WARNING, "Guessed Channel Layout: %s\n", desc);
            }
        }
        break;
    }
    case AVMEDIA_TYPE_DATA:
    case AVMEDIA_TYPE_SUBTITLE: {
        if (const SpecifiedValue* v = match_option(ic, st, o->fix_sub_duration, "fix_sub_duration", MATCH_INT, &ret))
            ist->fix_sub_duration = v->i;
        if (const SpecifiedValue* c = match_option(ic, st, o->canvas_size, "canvas_size", MATCH_STRING, &ret)) {
            if (av_parse_video_size(&ist->decoder_context->width, &ist->decoder_context->height, c->str.c_str()) < 0) {
                av_log(ist, AV_LOG_FATAL, "Invalid canvas size: %s.\n", c->str.c_str());
                return AVERROR(EINVAL);
            }
        }
        int w = ist->decoder_context->width, h = ist->decoder_context->height;
        // A missing dimension is taken from the video streams, width and height separately:
        // 1280x720 next to 720x1080 gives a canvas of 1280x1080.
        if (!w || !h) {
            for (unsigned j = 0; j < ic->nb_streams; j++) {
                const AVCodecParameters* p = ic->streams[j]->codecpar;
                if (p->codec_type != AVMEDIA_TYPE_VIDEO) continue;
                w = std::max(w, p->width);
                h = std::max(h, p->height);
            }
        }
        // Still incomplete without a usable video size. Both dimensions are raised to at least
        // 720x576, so a known width of 640 with no height ends as 720x576, and one of 1920 as
        // 1920x576.
        if (!w || !h) {
            w = std::max(w, 720);
            h = std::max(h, 576);
        }
        ist->canvas_width = w;
        ist->canvas_height = h;
        break;
    }
    default: break;
    }
    if (ret < 0) return ret;

    ist->codec_params = avcodec_parameters_alloc();
    if (!ist->codec_params) return AVERROR(ENOMEM);
    // Copied back from the context rather than from st->codecpar, so a guessed channel layout, or
    // a canvas size given by option, shows in codec_params.
    if ((ret = avcodec_parameters_from_context(ist->codec_params, ist->decoder_context)) < 0) {
        av_log(ist, AV_LOG_ERROR, "Error initializing the decoder context.\n");
        return ret;
    }
    ist->codec_descriptor = avcodec_descriptor_get(ist->codec_params->codec_id);
    return 0;
}

// An output without an encoder gets the packets as they are; for one with an encoder the decoder
// is opened at once, with the output already listed.
int input_stream_use_for_output(InputStream* ist, OutputStream* ost) {
    const bool decode = ost->encoder != nullptr;
    if (ist->user_discard == AVDISCARD_ALL) {
        av_log(ist, AV_LOG_ERROR, "Cannot %s a disabled input stream\n", decode ? "decode" : "streamcopy");
        return AVERROR(EINVAL);
    }
    ist->discard = 0;
    ist->stream->discard = AVDiscard(ist->user_discard);
    if (!decode) ist->streamcopy_needed = true;
    ist->outputs.push_back(ost);
    // Only subtitle encoders take their frames from the decoder directly.
    if (decode) {
        ist->decoding_needed |= 1;
        return decoder_open(ist);
    }
    return 0;
}

int input_stream_use_for_filter(InputStream* ist, InputFilter* ifilter, bool simple) {
    if (ist->user_discard == AVDISCARD_ALL) {
        av_log(ist, AV_LOG_ERROR, "Cannot %s a disabled input stream\n", "decode");
        return AVERROR(EINVAL);
    }
    const AVMediaType type = ist->codec_params->codec_type;
    // Subtitles may enter a graph only through a video input; on any other input they are refused
    // with ENOSYS, as data streams are.
    const bool sub2video = type == AVMEDIA_TYPE_SUBTITLE && ifilter->type == AVMEDIA_TYPE_VIDEO;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && !sub2video) {
        av_log(ist, AV_LOG_ERROR, "Only video and audio streams can be filtered in this build.\n");
        return AVERROR(ENOSYS);
    }
    ist->discard = 0;
    ist->stream->discard = AVDiscard(ist->user_discard);
    // Bit 1 stands for direct outputs and simple graphs, bit 2 for other graphs; a stream claimed
    // by both kinds holds 3.
    ist->decoding_needed |= simple ? 1 : 2;
    int ret = decoder_open(ist);
    if (ret < 0) return ret;
    ist->filters.push_back(ifilter);
    return input_filter_fallback_from_decoder(ifilter, ist->decoder_context);
}

// A claimed stream has discard at 0 and is passed over, so repeated calls with claims in between
// yield successive streams. Null when none is left.
InputStream* input_stream_find_unused(const Run& run, AVMediaType type) {
    for (InputStream* ist = next_input_stream(run, nullptr); ist; ist = next_input_stream(run, ist))
        if (ist->codec_params->codec_type == type && ist->discard && ist->user_discard != AVDISCARD_ALL) return ist;
    return nullptr;
}

}  // namespace fftools
