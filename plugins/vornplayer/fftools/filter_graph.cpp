/*
 * Turns a filter description into a libavfilter graph that runs between decoders and encoders.
 * filter_graph_create parses the text on a scratch graph to learn its open pads, binding ties
 * these to streams, and filter_graph_configure builds the real graph once the format of each input
 * is known, and again when the frames change. Frames enter through input_filter_send_frame, wait
 * in a queue while another input is unknown, and leave through filter_graph_reap, which fixes the
 * output time base on the first one. Each filter_graph_step moves frames out or names the stream
 * to feed next.
 */
#include "plugins/vornplayer/fftools/filter_graph.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/encoder.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/input_stream.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/avstring.h>
#include <libavutil/bprint.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>

namespace fftools {

namespace {


// The queue owns its frames (input_filter_send_frame puts clones in it), so clearing it without
// freeing them first would leak them.
void free_frame_queue(InputFilter* ifp) {
    for (AVFrame*& f : ifp->frame_queue) av_frame_free(&f);
    ifp->frame_queue.clear();
}

// The pads of a description that nothing links: learnt on a scratch graph.
int parse_description(AVFilterGraph* graph, const std::string& desc, AVFilterInOut** inputs,
                      AVFilterInOut** outputs) {
    *inputs = *outputs = nullptr;
    int ret = avfilter_graph_parse2(graph, desc.c_str(), inputs, outputs);
    // Both lists are null after a failure, so that a caller may return at once without freeing
    // them.
    if (ret < 0) {
        avfilter_inout_free(inputs);
        avfilter_inout_free(outputs);
    }
    return ret;
}

// With a single pad on this side the name is "filter:pad". With several, the pad is left out and
// they all share the filter's name.
std::string pad_name(const AVFilterInOut* io, bool input) {
    const AVFilterContext* ctx = io->filter_ctx;
    const unsigned pads = input ? ctx->nb_inputs : ctx->nb_outputs;
    if (pads > 1) return ctx->name;
    const AVFilterPad* list = input ? ctx->input_pads : ctx->output_pads;
    return std::string(ctx->name) + ":" + avfilter_pad_get_name(list, io->pad_idx);
}

// The pad index counts within one side of the filter, so input must tell which of the two lists
// the entry came from.
AVMediaType pad_type(const AVFilterInOut* io, bool input) {
    const AVFilterContext* ctx = io->filter_ctx;
    return avfilter_pad_get_type(input ? ctx->input_pads : ctx->output_pads, io->pad_idx);
}

// Creates a filter after (*last, *pad) and links it there; it becomes the last.
int insert_filter(AVFilterGraph* graph, AVFilterContext** last, int* pad, const char* filter_name,
                  const char* instance_name, const char* args) {
    const AVFilter* filter = avfilter_get_by_name(filter_name);
    if (!filter) return AVERROR_FILTER_NOT_FOUND;
    AVFilterContext* ctx = nullptr;
    int ret = avfilter_graph_create_filter(&ctx, filter, instance_name, args, nullptr, graph);
    if (ret < 0) return ret;
    // The position moves on only after the link succeeded. A filter that could not be linked stays
    // in the graph, which owns it and frees it with the rest.
    if ((ret = avfilter_link(*last, unsigned(*pad), ctx, 0)) < 0) return ret;
    *last = ctx;
    *pad = 0;
    return 0;
}

// Limits a stream to a start and a duration, both in microseconds, by adding trim or atrim at
// (*last, *pad). AV_NOPTS_VALUE means no start and INT64_MAX no duration limit; with neither set
// nothing is inserted and the position stays as it was.
int insert_trim(AVFilterGraph* graph, int64_t start, int64_t duration, AVFilterContext** last, int* pad,
                const char* name) {
    if (duration == INT64_MAX && start == AV_NOPTS_VALUE) return 0;
    // The pad reached so far tells video from audio, so the same helper serves inputs and outputs
    // of both types.
    const bool video = avfilter_pad_get_type((*last)->output_pads, *pad) == AVMEDIA_TYPE_VIDEO;
    const char* filter_name = video ? "trim" : "atrim";
    const AVFilter* trim = avfilter_get_by_name(filter_name);
    if (!trim) {
        av_log(nullptr, AV_LOG_ERROR, "%s filter not present, cannot limit recording time.\n", filter_name);
        return AVERROR_FILTER_NOT_FOUND;
    }
    // The filter is allocated here and initialised only after its options are set. They belong to
    // the filter's private context, which AV_OPT_SEARCH_CHILDREN reaches from the outer one.
    AVFilterContext* ctx = avfilter_graph_alloc_filter(graph, trim, name);
    if (!ctx) return AVERROR(ENOMEM);
    int ret = 0;
    if (duration != INT64_MAX) ret = av_opt_set_int(ctx, "durationi", duration, AV_OPT_SEARCH_CHILDREN);
    if (ret >= 0 && start != AV_NOPTS_VALUE) ret = av_opt_set_int(ctx, "starti", start, AV_OPT_SEARCH_CHILDREN);
    if (ret < 0) {
        av_log(ctx, AV_LOG_ERROR, "Error configuring the %s filter", filter_name);
        return ret;
    }
    if ((ret = avfilter_init_str(ctx, nullptr)) < 0) return ret;
    if ((ret = avfilter_link(*last, unsigned(*pad), ctx, 0)) < 0) return ret;
    *last = ctx;
    *pad = 0;
    return 0;
}

// The rotation of a display matrix in degrees, turned the way the picture
// must be turned, in [0, 360).
double display_rotation(const int32_t* matrix) {
    double theta = -std::round(av_display_rotation_get(matrix));
    // Brings the whole-degree angle into one turn. The library counts counterclockwise: its 90
    // becomes -90, floor(-0.2475) is -1, and the result is 270; its -90 becomes 90 and stays.
    theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
    return theta;
}

// Works out the cut at the start and end of an input. There is no start cut unless a start time
// was set with accurate seeking. It is then 0 without copyts, and with copyts the start time plus
// the container's own: 10 s in a file that begins at 1.4 s gives 11.4 s, or 10 s with
// start_at_zero.
void input_trim_values(const InputStream* ist, int64_t* start, int64_t* duration) {
    const InputFile* f = input_file_of(ist);
    const GlobalSettings& g = ist->run->settings;
    *duration = f->recording_time;
    *start = AV_NOPTS_VALUE;
    if (f->start_time != AV_NOPTS_VALUE && f->accurate_seek) {
        *start = 0;
        if (g.copyts) {
            *start = f->start_time;
            if (!g.start_at_zero && f->format_context->start_time != AV_NOPTS_VALUE)
                *start += f->format_context->start_time;
        }
    }
}

// Builds the input end of a video pad: a buffer source made from the parameters held in ifp, then
// rotation and trim filters where they are needed, then the link to the description's open pad. An
// error leaves a partial graph, which filter_graph_configure frees.
int configure_video_source(FilterGraph* fg, InputFilter* ifp, AVFilterInOut* in) {
    InputStream* ist = ifp->ist;
    // Audio alone is refused here, because a subtitle stream is a valid source for a video pad: it
    // is drawn onto a canvas.
    if (ist->decoder_context->codec_type == AVMEDIA_TYPE_AUDIO) {
        av_log(fg, AV_LOG_ERROR, "Cannot connect video filter to audio input\n");
        return AVERROR(EINVAL);
    }
    AVRational fr = ist->framerate.num ? ist->framerate : ist->framerate_guessed;
    if (ifp->sub2video_canvas) {
        // A newly built source has received nothing yet, so the subtitle state starts over with
        // each build of the graph.
        ifp->sub2video_last_pts = ifp->sub2video_end_pts = INT64_MIN;
        ifp->sub2video_initialize = true;
    }
    // A forced frame rate also sets the time base, one tick per frame: 25/1 gives 1/25. Otherwise
    // the stream's own is used. input_filter_send_frame rescales timestamps to this value, so both
    // must agree.
    ifp->time_base = ist->framerate.num ? av_inv_q(ist->framerate) : ist->stream->time_base;
    AVRational sar = ifp->sample_aspect_ratio;
    // A ratio with a zero denominator is not valid in the argument text; 0/1 is the libraries'
    // value for an unknown aspect ratio.
    if (!sar.den) sar = AVRational{0, 1};

    char args[256];
    snprintf(args, sizeof(args), "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", ifp->width,
             ifp->height, ifp->format, ifp->time_base.num, ifp->time_base.den, sar.num, sar.den);
    if (fr.num && fr.den) av_strlcatf(args, sizeof(args), ":frame_rate=%d/%d", fr.num, fr.den);
    char name[128];
    snprintf(name, sizeof(name), "graph %d input from stream %d:%d", fg->index, ist->file_index, ist->index);
    int ret = avfilter_graph_create_filter(&ifp->source, avfilter_get_by_name("buffer"), name, args, nullptr,
                                           fg->graph);
    if (ret < 0) return ret;
    // A hardware frames context cannot be written into the argument text, so it is handed over
    // separately. AV_PIX_FMT_NONE leaves the format given above in place. The source takes its own
    // reference, so av_free releases just the struct and ifp keeps its own.
    AVBufferSrcParameters* par = av_buffersrc_parameters_alloc();
    if (!par) return AVERROR(ENOMEM);
    par->format = AV_PIX_FMT_NONE;
    par->hw_frames_ctx = ifp->hw_frames_ctx;
    ret = av_buffersrc_parameters_set(ifp->source, par);
    av_free(par);
    if (ret < 0) return ret;

    AVFilterContext* last = ifp->source;
    int pad = 0;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(ifp->format));
    FF_ASSERT(desc);
    // The rotation filters work on pixels in main memory, so hardware frames are passed on as they
    // are.
    if (ist->autorotate && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) {
        const int32_t* matrix = ifp->has_display_matrix ? ifp->display_matrix : nullptr;
        // The matrix that came with the frames wins over the stream's. The last fallback is the
        // array in ifp, so that matrix is not null when its entries are read below.
        if (!matrix) matrix = compat::stream_display_matrix(ist->stream);
        if (!matrix) matrix = ifp->display_matrix;
        const double theta = display_rotation(matrix);
        // In a pure quarter turn matrix[1] and matrix[3] have opposite signs; with the same sign
        // the picture is mirrored as well. At 90 degrees a positive matrix[3] therefore picks the
        // transpose that also flips, and at 270 a negative one does. Angles within one degree
        // count as exact.
        if (std::fabs(theta - 90) < 1) {
            ret = insert_filter(fg->graph, &last, &pad, "transpose", "transpose",
                                matrix[3] > 0 ? "cclock_flip" : "clock");
        } else if (std::fabs(theta - 180) < 1) {
            // A half turn is a flip along both axes. Testing each axis by itself gives a picture
            // that is mirrored one way a single flip.
            if (matrix[0] < 0) ret = insert_filter(fg->graph, &last, &pad, "hflip", "hflip", nullptr);
            if (ret >= 0 && matrix[4] < 0) ret = insert_filter(fg->graph, &last, &pad, "vflip", "vflip", nullptr);
        } else if (std::fabs(theta - 270) < 1) {
            ret = insert_filter(fg->graph, &last, &pad, "transpose", "transpose",
                                matrix[3] < 0 ? "clock_flip" : "cclock");
        } else if (std::fabs(theta) > 1) {
            char rot[64];
            // The rotate filter takes an expression in radians, so 45 degrees becomes
            // "45.000000*PI/180".
            snprintf(rot, sizeof(rot), "%f*PI/180", theta);
            ret = insert_filter(fg->graph, &last, &pad, "rotate", "rotate", rot);
        } else if (std::fabs(theta) < 1 && matrix[4] < 0) {
            // There is no turn, yet the vertical axis points the other way: the picture is only
            // mirrored top to bottom.
            ret = insert_filter(fg->graph, &last, &pad, "vflip", "vflip", nullptr);
        }
        if (ret < 0) return ret;
    }
    int64_t start = 0, duration = 0;
    input_trim_values(ist, &start, &duration);
    snprintf(name, sizeof(name), "trim_in_%d_%d", ist->file_index, ist->index);
    if ((ret = insert_trim(fg->graph, start, duration, &last, &pad, name)) < 0) return ret;
    return avfilter_link(last, unsigned(pad), in->filter_ctx, unsigned(in->pad_idx));
}

// The audio counterpart of configure_video_source: an abuffer source, the trim filter where
// needed, and the link to the description's open pad.
int configure_audio_source(FilterGraph* fg, InputFilter* ifp, AVFilterInOut* in) {
    InputStream* ist = ifp->ist;
    if (ist->decoder_context->codec_type != AVMEDIA_TYPE_AUDIO) {
        av_log(fg, AV_LOG_ERROR, "Cannot connect audio filter to non audio input\n");
        return AVERROR(EINVAL);
    }
    // One tick is one sample, so sample positions are exact: at 48000 Hz a frame of 1024 samples
    // lasts 1024 ticks.
    ifp->time_base = AVRational{1, ifp->sample_rate};
    AVBPrint args;
    av_bprint_init(&args, 0, AV_BPRINT_SIZE_AUTOMATIC);
    av_bprintf(&args, "time_base=%d/%d:sample_rate=%d:sample_fmt=%s", ifp->time_base.num, ifp->time_base.den,
               ifp->sample_rate, av_get_sample_fmt_name(AVSampleFormat(ifp->format)));
    // A layout whose channel order is unspecified has no name to write, so only the number of
    // channels is given for it.
    if (av_channel_layout_check(&ifp->ch_layout) && ifp->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
        av_bprintf(&args, ":channel_layout=");
        av_channel_layout_describe_bprint(&ifp->ch_layout, &args);
    } else {
        av_bprintf(&args, ":channels=%d", ifp->ch_layout.nb_channels);
    }
    char name[128];
    snprintf(name, sizeof(name), "graph_%d_in_%d_%d", fg->index, ist->file_index, ist->index);
    int ret = avfilter_graph_create_filter(&ifp->source, avfilter_get_by_name("abuffer"), name, args.str, nullptr,
                                           fg->graph);
    // The filter has read its arguments by now, so the text is released before the result is
    // tested and no error path leaks it.
    av_bprint_finalize(&args, nullptr);
    if (ret < 0) return ret;
    AVFilterContext* last = ifp->source;
    int pad = 0;
    int64_t start = 0, duration = 0;
    input_trim_values(ist, &start, &duration);
    snprintf(name, sizeof(name), "trim for input stream %d:%d", ist->file_index, ist->index);
    if ((ret = insert_trim(fg->graph, start, duration, &last, &pad, name)) < 0) return ret;
    return avfilter_link(last, unsigned(pad), in->filter_ctx, unsigned(in->pad_idx));
}

// Writes the entries as key=value pairs joined by colons, the form in which the graph takes scaler
// and resampler options. An empty dictionary gives an empty text, which configure_now takes as
// nothing to set.
std::string dict_text(const AVDictionary* d) {
    std::string text;
    for (const AVDictionaryEntry* e = dict_next(d, nullptr); e; e = dict_next(d, e)) {
        if (!text.empty()) text += ":";
        text += std::string(e->key) + "=" + e->value;
    }
    return text;
}

// Builds the output end of a video pad in the order scale, format, trim, sink, starting from the
// pad that the description left open.
int configure_video_sink(FilterGraph* fg, OutputFilter* ofp, AVFilterInOut* out) {
    OutputStream* ost = ofp->ost;
    OutputFile* of = output_file_of(ost);
    char name[255];
    snprintf(name, sizeof(name), "out_%d_%d", ost->file_index, ost->index);
    int ret = avfilter_graph_create_filter(&ofp->sink, avfilter_get_by_name("buffersink"), name, nullptr, nullptr,
                                           fg->graph);
    if (ret < 0) return ret;
    AVFilterContext* last = out->filter_ctx;
    int pad = out->pad_idx;

    // The size comes from the encoder or, after a first build, from the sink, since configure_now
    // stores it here. If an input changes from 1280x720 to 640x360 in mid-run, the rebuilt graph
    // therefore scales back to the 1280x720 that the encoder was opened with. A single 0 makes the
    // scale filter keep the input's value for that side.
    if ((ofp->width || ofp->height) && ost->autoscale) {
        char args[255];
        snprintf(args, sizeof(args), "%d:%d", ofp->width, ofp->height);
        for (const AVDictionaryEntry* e = dict_next(ost->scaler_options, nullptr); e;
             e = dict_next(ost->scaler_options, e))
            av_strlcatf(args, sizeof(args), ":%s=%s", e->key, e->value);
        snprintf(name, sizeof(name), "scaler_out_%d_%d", ost->file_index, ost->index);
        if ((ret = insert_filter(fg->graph, &last, &pad, "scale", name, args)) < 0) return ret;
    }

    std::string formats;
    // A fixed format is asked for alone. Without one, the encoder's whole list is offered, as in
    // "yuv420p|yuv422p", and libavfilter picks from it. With keep_pix_fmt and no fixed format the
    // text stays empty and no format filter is added.
    if (ost->keep_pix_fmt || ofp->format != -1) {
        if (ofp->format != -1) formats = av_get_pix_fmt_name(AVPixelFormat(ofp->format));
    } else {
        for (int f : ofp->allowed_formats) {
            if (!formats.empty()) formats += "|";
            formats += av_get_pix_fmt_name(AVPixelFormat(f));
        }
    }
    if (!formats.empty() && (ret = insert_filter(fg->graph, &last, &pad, "format", "format", formats.c_str())) < 0)
        return ret;

    snprintf(name, sizeof(name), "trim_out_%d_%d", ost->file_index, ost->index);
    // The output's limits act after all other filters, on the frames that would otherwise reach
    // the sink.
    if ((ret = insert_trim(fg->graph, of->start_time, of->recording_time, &last, &pad, name)) < 0) return ret;
    return avfilter_link(last, unsigned(pad), ofp->sink, 0);
}

// Builds the output end of an audio pad in the order pan, aformat, apad, trim, sink; each filter
// before the sink is added only when a setting calls for it.
int configure_audio_sink(FilterGraph* fg, OutputFilter* ofp, AVFilterInOut* out) {
    OutputStream* ost = ofp->ost;
    OutputFile* of = output_file_of(ost);
    char name[255];
    snprintf(name, sizeof(name), "out_%d_%d", ost->file_index, ost->index);
    // The sink is allocated without being initialised because all_channel_counts has to be set
    // first. It lets the sink accept layouts that are known by their channel count alone.
    ofp->sink = avfilter_graph_alloc_filter(fg->graph, avfilter_get_by_name("abuffersink"), name);
    if (!ofp->sink) return AVERROR(ENOMEM);
    int ret = av_opt_set_int(ofp->sink, "all_channel_counts", 1, AV_OPT_SEARCH_CHILDREN);
    if (ret >= 0) ret = avfilter_init_str(ofp->sink, nullptr);
    if (ret < 0) return ret;
    AVFilterContext* last = out->filter_ctx;
    int pad = out->pad_idx;

    // The map holds, for each output channel, the input channel to take, or -1 for none. {1, 0}
    // gives "stereo|c0=c1|c1=c0", which swaps the two sides; {-1, 0} gives "stereo|c1=c0", which
    // leaves the first one silent.
    if (!ost->audio_channel_map.empty()) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, int(ost->audio_channel_map.size()));
        char desc[256];
        av_channel_layout_describe(&layout, desc, sizeof(desc));
        AVBPrint pan;
        av_bprint_init(&pan, 0, AV_BPRINT_SIZE_UNLIMITED);
        av_bprintf(&pan, "%s", desc);
        for (size_t i = 0; i < ost->audio_channel_map.size(); i++)
            if (ost->audio_channel_map[i] != -1) av_bprintf(&pan, "|c%d=c%d", int(i), ost->audio_channel_map[i]);
        av_log(ost, AV_LOG_INFO, "-map_channel is forwarded to lavfi similarly to -af pan=%s.\n", pan.str);
        ret = insert_filter(fg->graph, &last, &pad, "pan", "pan", pan.str);
        av_bprint_finalize(&pan, nullptr);
        if (ret < 0) return ret;
    }

    // Collects what the encoder accepts into one aformat filter. For each property a fixed value
    // goes before the list, and a property with neither is left out: s16 at two possible rates
    // gives "sample_fmts=s16:sample_rates=44100|48000:". Fixed values also come from an earlier
    // build, which pins a rebuilt graph to them.
    AVBPrint args;
    av_bprint_init(&args, 0, AV_BPRINT_SIZE_UNLIMITED);
    if (ofp->format != -1 || !ofp->allowed_formats.empty()) {
        av_bprintf(&args, "sample_fmts=");
        if (ofp->format != -1) {
            av_bprintf(&args, "%s", av_get_sample_fmt_name(AVSampleFormat(ofp->format)));
        } else {
            for (size_t i = 0; i < ofp->allowed_formats.size(); i++)
                av_bprintf(&args, "%s%s", i ? "|" : "", av_get_sample_fmt_name(AVSampleFormat(ofp->allowed_formats[i])));
        }
        av_bprintf(&args, ":");
    }
    if (ofp->sample_rate || !ofp->allowed_rates.empty()) {
        av_bprintf(&args, "sample_rates=");
        if (ofp->sample_rate) {
            av_bprintf(&args, "%d", ofp->sample_rate);
        } else {
            for (size_t i = 0; i < ofp->allowed_rates.size(); i++)
                av_bprintf(&args, "%s%d", i ? "|" : "", ofp->allowed_rates[i]);
        }
        av_bprintf(&args, ":");
    }
    if (av_channel_layout_check(&ofp->ch_layout) || !ofp->allowed_layouts.empty()) {
        av_bprintf(&args, "channel_layouts=");
        if (av_channel_layout_check(&ofp->ch_layout)) {
            av_channel_layout_describe_bprint(&ofp->ch_layout, &args);
        } else {
            for (size_t i = 0; i < ofp->allowed_layouts.size(); i++) {
                if (i) av_bprintf(&args, "|");
                av_channel_layout_describe_bprint(&ofp->allowed_layouts[i], &args);
            }
        }
        av_bprintf(&args, ":");
    }
    // A print buffer without a size limit is incomplete only when memory ran out. A cut text must
    // not reach the filter, since it could name a wrong format.
    if (!av_bprint_is_complete(&args)) {
        av_bprint_finalize(&args, nullptr);
        return AVERROR(ENOMEM);
    }
    if (args.len) {
        snprintf(name, sizeof(name), "format_out_%d_%d", ost->file_index, ost->index);
        ret = insert_filter(fg->graph, &last, &pad, "aformat", name, args.str);
    }
    av_bprint_finalize(&args, nullptr);
    if (ret < 0) return ret;

    // apad can add silence without end, so it is used only where something else ends the file:
    // shortest is set and there is a video stream to set the length.
    if (!ost->apad.empty() && of->shortest) {
        bool has_video = false;
        for (OutputStream* o : of->streams) has_video |= o->type == AVMEDIA_TYPE_VIDEO;
        if (has_video) {
            av_log(ost, AV_LOG_INFO, "-apad is forwarded to lavfi similarly to -af apad=%s.\n", ost->apad.c_str());
            if ((ret = insert_filter(fg->graph, &last, &pad, "apad", "apad", ost->apad.c_str())) < 0) return ret;
        }
    }
    snprintf(name, sizeof(name), "trim for output stream %d:%d", ost->file_index, ost->index);
    if ((ret = insert_trim(fg->graph, of->start_time, of->recording_time, &last, &pad, name)) < 0) return ret;
    return avfilter_link(last, unsigned(pad), ofp->sink, 0);
}

// A negative format marks an input whose parameters have not arrived. The sources are built from
// these parameters, so one unknown input holds back the whole graph.
bool every_input_known(const FilterGraph* fg) {
    for (const InputFilter* ifp : fg->inputs)
        if (ifp->format < 0) return false;
    return true;
}

// configure_now refuses a graph with an unbound output, so binding and end of input test this
// before they configure.
bool every_output_bound(const FilterGraph* fg) {
    for (const OutputFilter* ofp : fg->outputs)
        if (!ofp->ost) return false;
    return true;
}

// Builds the graph from nothing: settings, filters of the description, sources, sinks,
// configuration. It then reads back what the sinks agreed on and feeds the frames that waited.
// Errors return from the middle; filter_graph_configure, its only caller, clears what is left.
int configure_now(FilterGraph* fg) {
    // Stays null for a complex graph, which may serve several output streams; only the branches
    // for simple graphs may read it.
    OutputStream* ost = fg->is_simple ? fg->outputs[0]->ost : nullptr;
    fg->graph = avfilter_graph_alloc();
    if (!fg->graph) return AVERROR(ENOMEM);
    int ret = 0;
    if (fg->is_simple) {
        const std::string& threads = fg->run->filter_threads_setting;
        // The run's thread setting wins over the encoder's threads option. A bad run setting is an
        // error, while an encoder value that the graph does not take is passed over and the
        // default stays.
        if (!threads.empty()) {
            if ((ret = av_opt_set(fg->graph, "threads", threads.c_str(), 0)) < 0) return ret;
        } else if (const AVDictionaryEntry* e = av_dict_get(ost->encoder_options, "threads", nullptr, 0)) {
            av_opt_set(fg->graph, "threads", e->value, 0);
        }
        const std::string sws = dict_text(ost->scaler_options);
        if (!sws.empty()) {
            // The graph frees this string itself, so it has to come from the library's allocator.
            fg->graph->scale_sws_opts = av_strdup(sws.c_str());
            if (!fg->graph->scale_sws_opts) return AVERROR(ENOMEM);
        }
        const std::string swr = dict_text(ost->resampler_options);
        if (!swr.empty() && (ret = av_opt_set(fg->graph, "aresample_swr_opts", swr.c_str(), 0)) < 0) return ret;
    } else {
        fg->graph->nb_threads = fg->run->settings.filter_complex_threads;
    }

    AVFilterInOut *inputs = nullptr, *outputs = nullptr;
    if ((ret = parse_description(fg->graph, fg->graph_desc, &inputs, &outputs)) < 0) return ret;
    // At this point the graph holds just the filters of the description, not yet configured; the
    // sources and sinks are added after it.
    if ((ret = compat::give_filters_device(fg->graph, hw_device_for_filters(fg->run->hw_devices))) < 0) {
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        return ret;
    }
    // This is the same text that filter_graph_create parsed, so the open pads come in the same
    // order and the pad at position i belongs to fg->inputs[i]. The outputs below are paired in
    // the same way.
    size_t i = 0;
    for (AVFilterInOut* cur = inputs; cur && ret >= 0; cur = cur->next, i++) {
        InputFilter* ifp = fg->inputs[i];
        ret = pad_type(cur, true) == AVMEDIA_TYPE_AUDIO ? configure_audio_source(fg, ifp, cur)
                                                        : configure_video_source(fg, ifp, cur);
    }
    i = 0;
    for (AVFilterInOut* cur = outputs; cur && ret >= 0; cur = cur->next, i++) {
        OutputFilter* ofp = fg->outputs[i];
        if (!ofp->ost) {
            av_log(fg, AV_LOG_FATAL, "Filter %s has an unconnected output\n", ofp->name.c_str());
            ret = AVERROR(EINVAL);
            break;
        }
        ret = pad_type(cur, false) == AVMEDIA_TYPE_AUDIO ? configure_audio_sink(fg, ofp, cur)
                                                         : configure_video_sink(fg, ofp, cur);
    }
    // The lists were needed only for linking and are freed on success and failure alike; the
    // filters they point to stay with the graph.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (ret < 0) return ret;

    // Has to come before the configuration, which would otherwise insert scalers or resamplers
    // between filters whose formats differ. With conversions off such a graph fails instead.
    if (fg->conversions_disabled) avfilter_graph_set_auto_convert(fg->graph, AVFILTER_AUTO_CONVERT_NONE);
    if ((ret = avfilter_graph_config(fg->graph, nullptr)) < 0) return ret;

    // Stays true only if each filter is a source, a sink or one that touches nothing but metadata,
    // so that the samples come out as they went in. filter_graph_reap relies on it to decide
    // whether the decoder's bit depth still holds.
    fg->meta_only = true;
    for (unsigned k = 0; k < fg->graph->nb_filters; k++) {
        const AVFilterContext* f = fg->graph->filters[k];
        const bool source = !strcmp(f->filter->name, "buffer") || !strcmp(f->filter->name, "abuffer");
        if (!((f->filter->flags & AVFILTER_FLAG_METADATA_ONLY) || !f->nb_outputs || (!f->nb_inputs && source)))
            fg->meta_only = false;
    }

    // The final values are known only after the configuration. Storing them gives the encoder its
    // parameters and also makes them the fixed request of the next build.
    for (OutputFilter* ofp : fg->outputs) {
        AVFilterContext* sink = ofp->sink;
        ofp->format = av_buffersink_get_format(sink);
        ofp->width = av_buffersink_get_w(sink);
        ofp->height = av_buffersink_get_h(sink);
        // Once the first frame has fixed the time base, a rebuild must not move it: next_pts and
        // the frames already sent are counted in it.
        if (!ofp->time_base_locked) {
            const AVRational fr = av_buffersink_get_frame_rate(sink);
            if ((ofp->fps.frame_rate.num <= 0 || ofp->fps.frame_rate.den <= 0) && fr.num > 0 && fr.den > 0)
                ofp->fps.frame_rate = fr;
            ofp->time_base = av_buffersink_get_time_base(sink);
        }
        ofp->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(sink);
        ofp->sample_rate = av_buffersink_get_sample_rate(sink);
        av_channel_layout_uninit(&ofp->ch_layout);
        if ((ret = av_buffersink_get_ch_layout(sink, &ofp->ch_layout)) < 0) return ret;
    }

    // Frames that arrived before the graph could be built go in now, in their order of arrival.
    for (InputFilter* ifp : fg->inputs) {
        while (!ifp->frame_queue.empty()) {
            AVFrame* frame = ifp->frame_queue.front();
            // The frame leaves the queue before it is sent, so it is freed exactly once whether
            // sending works or fails.
            ifp->frame_queue.pop_front();
            if (ifp->sub2video_canvas) {
                ret = input_filter_send_subtitle(ifp, frame);
                av_frame_free(&frame);
                if (ret < 0) return ret;
                continue;
            }
            ret = av_buffersrc_add_frame(ifp->source, frame);
            av_frame_free(&frame);
            if (ret < 0) return ret;
        }
    }
    // An input may have ended before it had a source; input_filter_send_eof could then only set
    // the flag. The null frame passes the end on, and it must follow the queued frames, since a
    // source takes nothing after it.
    for (InputFilter* ifp : fg->inputs)
        if (ifp->eof && (ret = av_buffersrc_add_frame(ifp->source, nullptr)) < 0) return ret;
    return 0;
}

// The time base of an output from its first frame.
int choose_output_time_base(OutputFilter* ofp, const AVFrame* frame) {
    const FramePrivateData* fd = frame_private_data_get(frame);
    const AVRational req = ofp->encoder_time_base;
    AVRational tb{0, 0};
    // The two special requests are a numerator over a zero denominator, which no real time base
    // has. With 0/0 tb stays unset and the defaults below apply.
    if (req.num == ENC_TIME_BASE_DEMUX.num && req.den == 0) {
        if (!fd || fd->dec_time_base.num <= 0 || fd->dec_time_base.den <= 0) {
            av_log(ofp->ost, AV_LOG_ERROR, "Demuxing timebase not available - cannot use it for encoding\n");
            return AVERROR(EINVAL);
        }
        tb = fd->dec_time_base;
    } else if (req.num == ENC_TIME_BASE_FILTER.num && req.den == 0) {
        tb = frame->time_base;
    } else if (req.num || req.den) {
        tb = req;
    }

    if (ofp->type == AVMEDIA_TYPE_AUDIO) {
        // Without a request, audio counts in samples: 48000 Hz gives 1/48000.
        ofp->time_base = tb.num ? tb : AVRational{1, frame->sample_rate};
        ofp->time_base_locked = true;
        return 0;
    }
    FrameRateState& fps = ofp->fps;
    AVRational fr = fps.frame_rate;
    // A rate set for the output or learnt when the graph was built comes first, then the one the
    // sink reports.
    if (!fr.num) {
        const AVRational sink_rate = av_buffersink_get_frame_rate(ofp->sink);
        if (sink_rate.num > 0 && sink_rate.den > 0) fr = sink_rate;
    }
    if (ofp->ost->is_cfr) {
        if (!fr.num && !fps.max_frame_rate.num) {
            fr = AVRational{25, 1};
            av_log(ofp->ost, AV_LOG_WARNING,
                   "No information about the input framerate is available. Falling back to a default value of "
                   "25fps. Use the -r option if you want a different framerate.\n");
        }
        // Limits the rate and also fills in a missing one: with a maximum of 30, a rate of 60 or
        // one with denominator 0 becomes 30, while 24 stays.
        if (fps.max_frame_rate.num && (av_q2d(fr) > av_q2d(fps.max_frame_rate) || !fr.den))
            fr = fps.max_frame_rate;
    }
    if (fr.num > 0) {
        // An encoder with a list of rates gets the nearest entry: for 24, 25 and 30, a rate of 29
        // becomes 30.
        if (fps.supported) {
            const int idx = av_find_nearest_q_idx(fr, fps.supported);
            fr = fps.supported[idx];
        }
        if (fps.clip) av_reduce(&fr.num, &fr.den, fr.num, fr.den, fps.clip);
    }
    // The order is the requested time base, then one tick per frame (25/1 gives 1/25), then that
    // of the frame. The last one keeps timestamps exact when no rate is known.
    if (tb.num > 0 && tb.den > 0)
        ofp->time_base = tb;
    else if (fr.num > 0 && fr.den > 0)
        ofp->time_base = av_inv_q(fr);
    else
        ofp->time_base = frame->time_base;
    // The rate is kept even when the time base came from a request, since filter_graph_reap passes
    // it on with each video frame.
    fps.frame_rate = fr;
    ofp->time_base_locked = true;
    return 0;
}

// The exact position of a frame in output time base units, with the frame
// moved into the output time base.
double adjust_frame_pts(OutputFilter* ofp, AVFrame* frame) {
    const AVRational tb = ofp->time_base;
    // Places a frame without a timestamp far before next_pts, so the constant and variable rate
    // modes drop it.
    if (frame->pts == AV_NOPTS_VALUE) return double(INT64_MIN);
    AVRational filter_tb = frame->time_base;
    // Adds up to 16 bits of precision to the denominator, and fewer where it is already large, so
    // that the shift does not overflow an int: 25 gets 16 bits, 90000 (av_log2 is 16) gets 13.
    const int extra = av_clip(29 - av_log2(unsigned(tb.den)), 0, 16);
    AVRational fine = tb;
    fine.den <<= extra;
    const int64_t start = ofp->ts_offset;
    double x = double(av_rescale_q(frame->pts, filter_tb, fine) - av_rescale_q(start, AV_TIME_BASE_Q, fine));
    x /= double(1 << extra);
    // Pushes a value that is not whole away from zero by 1/131072. An exact half then rounds
    // outward, where llrint would otherwise take the even neighbour: 2.5 gives 3, not 2.
    if (x != std::floor(x)) x += x > 0 ? 1.0 / (1 << 17) : -1.0 / (1 << 17);
    // The whole timestamp loses the fraction that x keeps for the rate decisions. The offset is in
    // microseconds and is taken off, so that the output starts at 0.
    frame->pts = av_rescale_q(frame->pts, filter_tb, tb) - av_rescale_q(start, AV_TIME_BASE_Q, tb);
    frame->time_base = tb;
    if (ofp->graph->run->settings.debug_ts)
        av_log(ofp->ost, AV_LOG_INFO, "filter -> pts:%s pts_time:%s exact:%f time_base:%d/%d\n",
               ts_text(frame->pts).c_str(), time_text(frame->pts, tb).c_str(), x, tb.num, tb.den);
    return x;
}

// The middle one of three values, which a single outlier cannot move: for 0, 5, 1 the inner terms
// are min 0 and min(5, 1) = 1, and the larger is 1.
int64_t median3(const int64_t* v) {
    int64_t a = v[0], b = v[1], c = v[2];
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Sends n frames, of which the first p repeat the previous picture and the rest show the new one:
// n = 3 and p = 1 send the old one once and the new one twice. A null frame marks the end, where
// only repeats are left to send.
int send_video_frames(OutputFilter* ofp, AVFrame* frame) {
    FilterGraph* fg = ofp->graph;
    FrameRateState& fps = ofp->fps;
    int64_t n = 0, p = 0;
    video_sync_process(ofp, frame, ofp->ost->vsync_method, &n, &p);
    for (int64_t i = 0; i < n; i++) {
        // If no previous picture is held, the new one takes its place; at the end of the stream
        // there may be neither, and the loop stops.
        AVFrame* src = (i < p && fps.last_frame->buf[0]) ? fps.last_frame : frame;
        if (!src) break;
        AVFrame* out = fg->encode_frame;
        // Takes another reference to the same picture data, so each copy can have its own
        // timestamp without the pixels being copied.
        int ret = av_frame_ref(out, src);
        if (ret < 0) return ret;
        // The timestamp is the running count and not the frame's own, so that repeats get a tick
        // each. Where a mode follows the input's timing, video_sync_process has already moved the
        // count.
        out->pts = ofp->next_pts;
        out->time_base = ofp->time_base;
        // A dropped key frame leaves its mark on the next frame sent, so that the key frame is not
        // lost with the picture.
        if (fps.dropped_keyframe) {
            compat::set_frame_key(out, true);
            fps.dropped_keyframe = false;
        }
        ret = encoder_send_frame(ofp->ost, out);
        av_frame_unref(out);
        if (ret < 0) return ret;
        fps.frames_emitted++;
        ofp->next_pts++;
        // Only the first copy of the new picture may be a key frame; its repeats are sent without
        // the mark.
        if (i == p && frame) compat::set_frame_key(frame, false);
        ofp->got_frame = true;
    }
    // The frame is kept even if none of it was sent, because a later call may still have to show
    // it. The move leaves the caller's frame empty.
    if (frame) {
        av_frame_unref(fps.last_frame);
        av_frame_move_ref(fps.last_frame, frame);
    }
    return 0;
}

int send_audio_frame(OutputFilter* ofp, AVFrame* frame) {
    const AVRational tb = ofp->time_base;
    // Without a timestamp the frame follows directly on the one before, as next_pts is that
    // frame's start plus its duration.
    if (frame->pts == AV_NOPTS_VALUE)
        frame->pts = ofp->next_pts;
    else
        frame->pts = av_rescale_q(frame->pts, frame->time_base, tb) - av_rescale_q(ofp->ts_offset, AV_TIME_BASE_Q, tb);
    frame->time_base = tb;
    // The duration comes from the number of samples, whatever the frame said: 1024 samples at
    // 48000 Hz are 1024 ticks of 1/48000.
    compat::set_frame_duration(frame, av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, tb));
    ofp->next_pts = frame->pts + compat::frame_duration(frame);
    int ret = encoder_send_frame(ofp->ost, frame);
    av_frame_unref(frame);
    if (ret < 0) return ret;
    ofp->got_frame = true;
    return 0;
}

int frame_output_step(OutputFilter* ofp, AVFrame* frame) {
    if (ofp->type == AVMEDIA_TYPE_AUDIO) return send_audio_frame(ofp, frame);
    return send_video_frames(ofp, frame);
}

// The rotation filters are chosen when the graph is built, so a new orientation calls for a new
// graph. A frame without a matrix counts as a change only if there was one before.
bool display_matrix_differs(const InputFilter* ifp, const AVFrame* frame) {
    const AVFrameSideData* sd = av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX);
    if (!sd) return ifp->has_display_matrix;
    if (!ifp->has_display_matrix || sd->size < sizeof(ifp->display_matrix)) return true;
    return memcmp(sd->data, ifp->display_matrix, sizeof(ifp->display_matrix)) != 0;
}

// Stores the frame's parameters as those the next graph is built from and later frames are
// compared with. It has to run before the graph is configured.
void take_frame_parameters(InputFilter* ifp, const AVFrame* frame) {
    // Drops the old frames context before taking the new one; the reference held here keeps the
    // context alive until a source is built from it.
    av_buffer_unref(&ifp->hw_frames_ctx);
    if (frame->hw_frames_ctx) ifp->hw_frames_ctx = av_buffer_ref(frame->hw_frames_ctx);
    ifp->format = frame->format;
    ifp->width = frame->width;
    ifp->height = frame->height;
    ifp->sample_aspect_ratio = frame->sample_aspect_ratio;
    ifp->sample_rate = frame->sample_rate;
    av_channel_layout_uninit(&ifp->ch_layout);
    av_channel_layout_copy(&ifp->ch_layout, &frame->ch_layout);
    const AVFrameSideData* sd = av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX);
    ifp->has_display_matrix = sd && sd->size >= sizeof(ifp->display_matrix);
    if (ifp->has_display_matrix) memcpy(ifp->display_matrix, sd->data, sizeof(ifp->display_matrix));
}

}  // namespace

namespace {

// The input stream a complex graph's input names by its label (file index
// and stream specifier), or the first unused one of its type.
int bind_complex_input(FilterGraph* fg, InputFilter* ifp) {
    Run& e = *fg->run;
    InputStream* ist = nullptr;
    if (!ifp->link_label.empty()) {
        const char* label = ifp->link_label.c_str();
        char* rest = nullptr;
        // The number is the input file and the text after the colon picks the stream: "1:a:0"
        // gives file 1 and the specifier "a:0". If rest did not move, the label has no number at
        // all.
        const long index = strtol(label, &rest, 0);
        if (rest == label || index < 0 || size_t(index) >= e.input_files.size()) {
            av_log(fg, AV_LOG_FATAL, "Invalid file index %d in filtergraph description %s.\n", int(index),
                   fg->graph_desc.c_str());
            return AVERROR(EINVAL);
        }
        const char* spec = *rest == ':' ? rest + 1 : rest;
        InputFile* f = e.input_files[size_t(index)];
        for (InputStream* candidate : f->streams) {
            const AVMediaType type = candidate->codec_params->codec_type;
            // A subtitle stream may also feed a video pad. The specifier alone cannot decide this,
            // as it may match streams of other types too.
            if (type != ifp->type && !(ifp->type == AVMEDIA_TYPE_VIDEO && type == AVMEDIA_TYPE_SUBTITLE)) continue;
            // The first matching stream in file order is taken.
            if (check_specifier(f->format_context, candidate->stream, spec) == 1) {
                ist = candidate;
                break;
            }
        }
        if (!ist) {
            av_log(fg, AV_LOG_FATAL, "Stream specifier '%s' in filtergraph description %s matches no streams.\n",
                   spec, fg->graph_desc.c_str());
            return AVERROR(EINVAL);
        }
    } else {
        // A pad without a label takes a stream of its type that nothing uses yet, so the order of
        // the graphs and pads decides which one each gets.
        ist = input_stream_find_unused(*fg->run, ifp->type);
        if (!ist) {
            av_log(fg, AV_LOG_FATAL, "Cannot find a matching stream for unlabeled input pad %s\n",
                   ifp->name.c_str());
            return AVERROR(EINVAL);
        }
    }
    int ret = input_filter_bind(ifp, ist);
    if (ret < 0)
        av_log(fg, AV_LOG_ERROR, "Error binding an input stream to complex filtergraph input %s.\n",
               ifp->name.c_str());
    return ret;
}

}  // namespace

// Needs the input files to be in place already, since labels index run.input_files. Simple graphs
// are passed over: filter_graph_init_simple binds their input, and a second binding would fail the
// assertion in input_filter_bind.
int init_complex_filtergraphs(Run& run) {
    for (FilterGraph* fg : run.filter_graphs) {
        if (fg->is_simple) continue;
        for (InputFilter* ifp : fg->inputs) {
            int ret = bind_complex_input(fg, ifp);
            if (ret < 0) return ret;
        }
    }
    return 0;
}

int filter_graph_create(Run& run, FilterGraph** out, const std::string& desc) {
    Run& e = run;
    auto* fg = new FilterGraph;
    fg->run = &run;
    fg->index = int(e.filter_graphs.size());
    // The graph joins the run's list before anything can fail, so the run's clean-up finds it
    // after each error return below. Callers therefore must not free it themselves.
    e.filter_graphs.push_back(fg);
    if (out) *out = fg;
    fg->conversions_disabled = !run.settings.auto_conversion_filters;
    snprintf(fg->log_name, sizeof(fg->log_name), "fc#%d", fg->index);
    fg->receive_frame = av_frame_alloc();
    fg->encode_frame = av_frame_alloc();
    if (!fg->receive_frame || !fg->encode_frame) return AVERROR(ENOMEM);

    // Filters that run code or reach outside the allowed folders are refused
    // before any filter is made.
    int ret = check_filter_description(fg, desc, &fg->graph_desc);
    if (ret < 0) return ret;

    // The scratch graph is only parsed, never configured or run, so one thread is enough. The real
    // one cannot be built yet, as the input formats are unknown.
    AVFilterGraph* scratch = avfilter_graph_alloc();
    if (!scratch) return AVERROR(ENOMEM);
    scratch->nb_threads = 1;
    AVFilterInOut *inputs = nullptr, *outputs = nullptr;
    ret = parse_description(scratch, fg->graph_desc, &inputs, &outputs);
    if (ret >= 0) {
        for (AVFilterInOut* cur = inputs; cur; cur = cur->next) {
            auto* ifp = new InputFilter;
            ifp->graph = fg;
            if (cur->name) ifp->link_label = cur->name;
            ifp->type = pad_type(cur, true);
            ifp->name = pad_name(cur, true);
            ifp->frame = av_frame_alloc();
            // The record joins the list before its frame is tested, so it is freed with the graph
            // even when that allocation failed.
            fg->inputs.push_back(ifp);
            if (!ifp->frame) ret = AVERROR(ENOMEM);
        }
        for (AVFilterInOut* cur = outputs; cur; cur = cur->next) {
            auto* ofp = new OutputFilter;
            ofp->graph = fg;
            if (cur->name) ofp->link_label = cur->name;
            ofp->type = pad_type(cur, false);
            ofp->name = pad_name(cur, false);
            fg->outputs.push_back(ofp);
        }
        if (ret >= 0 && fg->outputs.empty()) {
            av_log(fg, AV_LOG_FATAL, "A filtergraph has zero outputs, this is not supported\n");
            ret = AVERROR(ENOSYS);
        }
    }
    // Names and types have been copied into the records, so nothing points into the scratch graph
    // once it is gone.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    avfilter_graph_free(&scratch);
    return ret;
}

// Makes the graph between one input stream and one output stream, for a description with a single
// open pad at each end.
int filter_graph_init_simple(InputStream* ist, OutputStream* ost, const std::string& desc) {
    FilterGraph* fg = nullptr;
    int ret = filter_graph_create(*ost->run, &fg, desc);
    if (ret < 0) return ret;
    // Has to be set before the bindings: input_filter_bind passes it on, and configure_now chooses
    // the graph's settings by it.
    fg->is_simple = true;
    const char* type_name = av_get_media_type_string(ost->type);
    // Replaces the "fc#" name for log lines: video stream 1 of output file 0 gives "vf#0:1".
    snprintf(fg->log_name, sizeof(fg->log_name), "%cf#%d:%d", type_name ? type_name[0] : '?', ost->file_index,
             ost->index);
    if (fg->inputs.size() != 1 || fg->outputs.size() != 1) {
        av_log(fg, AV_LOG_ERROR,
               "Simple filtergraph '%s' was expected to have exactly 1 input and 1 output. However, it had %d "
               "input(s) and %d output(s). Please adjust, or use a complex filtergraph (-filter_complex) instead.\n",
               desc.c_str(), int(fg->inputs.size()), int(fg->outputs.size()));
        return AVERROR(EINVAL);
    }
    ost->filter = fg->outputs[0];
    // The input is bound before the output because output_filter_bind may build the graph at once,
    // and the source is made from the bound input stream.
    if ((ret = input_filter_bind(fg->inputs[0], ist)) < 0) return ret;
    return output_filter_bind(fg->outputs[0], ost);
}

int input_filter_bind(InputFilter* ifp, InputStream* ist) {
    FF_ASSERT(!ifp->ist);
    ifp->ist = ist;
    ifp->source_type = ist->codec_params->codec_type;
    const bool sub2video = ifp->type == AVMEDIA_TYPE_VIDEO && ifp->source_type == AVMEDIA_TYPE_SUBTITLE;
    // From here on a canvas that is not null is the sign of a subtitle input, both when the source
    // is built and when queued frames are fed.
    if (sub2video && !(ifp->sub2video_canvas = av_frame_alloc())) return AVERROR(ENOMEM);
    if (ifp->source_type != ifp->type && !sub2video) {
        av_log(ifp->graph, AV_LOG_ERROR, "%s\n",
               ifp->type == AVMEDIA_TYPE_VIDEO ? "Cannot connect video filter to audio input"
                                               : "Cannot connect audio filter to non audio input");
        return AVERROR(EINVAL);
    }
    return input_stream_use_for_filter(ist, ifp, ifp->graph->is_simple);
}

// Copies the encoder's demands into the output's record: a value already set in the encoder
// context or, failing that, the list the codec supports. The sink functions turn these into
// filters. The binding that completes the graph also builds it, if the inputs are known by then.
int output_filter_bind(OutputFilter* ofp, OutputStream* ost) {
    FF_ASSERT(!ofp->ost);
    ofp->ost = ost;
    ofp->link_label.clear();
    OutputFile* of = output_file_of(ost);
    FilterGraph* fg = ofp->graph;
    // For an output that starts at 5 s the frames before it are trimmed, and this offset then
    // gives the frame at 5 s the timestamp 0.
    ofp->ts_offset = of->start_time == AV_NOPTS_VALUE ? 0 : of->start_time;
    ofp->encoder_time_base = ost->encoder_time_base;
    AVCodecContext* enc = ost->encoder_context;
    const AVCodec* codec = enc->codec;

    if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
        ofp->width = enc->width;
        ofp->height = enc->height;
        if (enc->pix_fmt != AV_PIX_FMT_NONE) {
            ofp->format = enc->pix_fmt;
        } else if (codec->pix_fmts) {
            for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; f++) ofp->allowed_formats.push_back(*f);
            if (!strcmp(codec->name, "mjpeg")) {
                int strict = enc->strict_std_compliance;
                // The strict option may so far stand only in the dictionary and not in the encoder
                // context, so it is looked up there. av_opt_eval_int also understands its named
                // values.
                if (const AVDictionaryEntry* e = av_dict_get(ost->encoder_options, "strict", nullptr, 0)) {
                    const AVOption* o = av_opt_find(enc, "strict", nullptr, 0, 0);
                    FF_ASSERT(o);
                    av_opt_eval_int(enc, o, e->value, &strict);
                }
                // Unless the strictness is set below normal, MJPEG gets only the full-range
                // formats, whatever else the codec lists.
                if (strict >= 0) ofp->allowed_formats = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P};
            }
        }
        // This turns off conversions in the whole graph, so a format the encoder cannot take makes
        // the build fail instead of being converted.
        if (ost->keep_pix_fmt) fg->conversions_disabled = true;
        ofp->fps.last_frame = av_frame_alloc();
        if (!ofp->fps.last_frame) return AVERROR(ENOMEM);
        ofp->fps.frame_rate = ost->frame_rate;
        ofp->fps.max_frame_rate = ost->max_frame_rate;
        // A null list means that the rate is not moved to the nearest supported one; a forced rate
        // is used as it stands.
        ofp->fps.supported = ost->force_fps ? nullptr : codec->supported_framerates;
        // MPEG-4 stores its time resolution in 16 bits, so both parts of the rate have to fit; 0
        // means no limit.
        ofp->fps.clip = codec->id == AV_CODEC_ID_MPEG4 ? 65535 : 0;
        ofp->fps.dup_warning = 1000;
    } else if (enc->codec_type == AVMEDIA_TYPE_AUDIO) {
        if (enc->sample_fmt != AV_SAMPLE_FMT_NONE) {
            ofp->format = enc->sample_fmt;
        } else if (codec->sample_fmts) {
            for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; f++)
                ofp->allowed_formats.push_back(*f);
        }
        if (enc->sample_rate) {
            ofp->sample_rate = enc->sample_rate;
        } else if (codec->supported_samplerates) {
            for (const int* r = codec->supported_samplerates; *r; r++) ofp->allowed_rates.push_back(*r);
        }
        if (enc->ch_layout.nb_channels) {
            if (enc->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
                av_channel_layout_copy(&ofp->ch_layout, &enc->ch_layout);
            } else {
                // Only the channel count is known here. The codec's first layout with that count
                // is taken, or else the library's default for it, such as stereo for 2.
                bool found = false;
                for (const AVChannelLayout* l = codec->ch_layouts; l && l->nb_channels; l++) {
                    if (l->nb_channels == enc->ch_layout.nb_channels) {
                        av_channel_layout_copy(&ofp->ch_layout, l);
                        found = true;
                        break;
                    }
                }
                if (!found) av_channel_layout_default(&ofp->ch_layout, enc->ch_layout.nb_channels);
            }
        } else if (codec->ch_layouts) {
            for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; l++) {
                // A layout may own memory, so the list gets real copies, which free_filter_graph
                // releases one by one.
                AVChannelLayout copy{};
                av_channel_layout_copy(&copy, l);
                ofp->allowed_layouts.push_back(copy);
            }
        }
    }

    // Inputs can be known before the last output is bound. No new frame parameters may then come
    // to trigger the build, so it is done here.
    if (every_input_known(fg) && every_output_bound(fg)) {
        int ret = filter_graph_configure(fg);
        if (ret < 0) {
            av_log(fg, AV_LOG_ERROR, "Error configuring filter graph: %s\n", err2str(ret));
            return ret;
        }
    }
    return 0;
}

// Catches an output of any description that no stream took, before configure_now would meet it in
// the middle of the work.
int filter_graphs_check_outputs(const Run& run) {
    for (FilterGraph* fg : run.filter_graphs)
        for (OutputFilter* ofp : fg->outputs)
            if (!ofp->ost) {
                av_log(fg, AV_LOG_FATAL, "Filter %s has an unconnected output\n", ofp->name.c_str());
                return AVERROR(EINVAL);
            }
    return 0;
}

// The source and sink contexts belong to the graph and go with it, so the pointers to them are
// cleared. input_filter_send_eof takes a null source to mean that there is no graph.
void filter_graph_reset(FilterGraph* fg) {
    avfilter_graph_free(&fg->graph);
    for (InputFilter* ifp : fg->inputs) ifp->source = nullptr;
    for (OutputFilter* ofp : fg->outputs) ofp->sink = nullptr;
}

// Replaces whatever graph there was. A failed build is cleared again, so a graph pointer that is
// not null can be taken as a configured graph.
int filter_graph_configure(FilterGraph* fg) {
    filter_graph_reset(fg);
    int ret = configure_now(fg);
    if (ret < 0) filter_graph_reset(fg);
    return ret;
}

bool filter_graph_is_simple(const FilterGraph* fg) { return fg->is_simple; }

int filter_graph_send_command(FilterGraph* fg, double time, const char* target, const char* command,
                              const char* arg, bool all_filters, std::string* reply) {
    // Before the graph is built there is nothing to receive the command; it is dropped and counts
    // as success.
    if (!fg->graph) return 0;
    // A negative time means at once, and only this path can fill in a reply. Without all_filters
    // the command stops at the first filter that accepts it.
    if (time < 0) {
        char buf[4096] = {};
        int ret = avfilter_graph_send_command(fg->graph, target, command, arg, buf, sizeof(buf),
                                              all_filters ? 0 : AVFILTER_CMD_FLAG_ONE);
        av_log(nullptr, AV_LOG_INFO, "Command reply for stream %d: ret:%d res:\n%s", fg->index, ret, buf);
        if (reply) *reply = buf;
        return ret;
    }
    // The library's queue has no way to stop at the first filter that accepts a command, so this
    // combination is refused.
    if (!all_filters) {
        av_log(nullptr, AV_LOG_INFO,
               "Queuing commands only on filters supporting the specific command is unsupported\n");
        return AVERROR(ENOSYS);
    }
    int ret = avfilter_graph_queue_command(fg->graph, target, command, arg, 0, time);
    if (ret < 0) av_log(nullptr, AV_LOG_INFO, "Queuing command failed with error %s\n", err2str(ret));
    return ret;
}

// Keeps the decoder's parameters for an input that ends without a single frame. They are stored
// apart from the live ones, so that the input still counts as unknown and the graph waits for real
// frames.
int input_filter_fallback_from_decoder(InputFilter* ifp, const AVCodecContext* dec) {
    if (dec->codec_type == AVMEDIA_TYPE_VIDEO) {
        ifp->fallback_format = dec->pix_fmt;
        ifp->fallback_width = dec->width;
        ifp->fallback_height = dec->height;
        ifp->fallback_sample_aspect_ratio = dec->sample_aspect_ratio;
    } else if (dec->codec_type == AVMEDIA_TYPE_AUDIO) {
        ifp->fallback_format = dec->sample_fmt;
        ifp->fallback_sample_rate = dec->sample_rate;
        av_channel_layout_uninit(&ifp->fallback_ch_layout);
        int ret = av_channel_layout_copy(&ifp->fallback_ch_layout, &dec->ch_layout);
        if (ret < 0) return ret;
    } else if (dec->codec_type == AVMEDIA_TYPE_SUBTITLE && ifp->ist) {
        // Subtitles drawn onto video: the canvas is known from the start.
        ifp->width = ifp->ist->canvas_width;
        ifp->height = ifp->ist->canvas_height;
        // Setting the live format makes this input known right away, so the graph does not have to
        // wait for the first subtitle.
        ifp->format = AV_PIX_FMT_BGRA;
        av_log(ifp->graph, AV_LOG_VERBOSE, "sub2video: using %dx%d canvas\n", ifp->width, ifp->height);
    }
    return 0;
}

// Feeds one frame into the graph, building or rebuilding it first when the frame's parameters ask
// for it. With keep_reference the caller's frame stays intact; without it, a successful call
// leaves that frame empty.
int input_filter_send_frame(InputFilter* ifp, AVFrame* frame, bool keep_reference) {
    FilterGraph* fg = ifp->graph;
    InputStream* ist = ifp->ist;
    bool changed = ifp->format != frame->format;
    if (ifp->type == AVMEDIA_TYPE_VIDEO)
        changed |= ifp->width != frame->width || ifp->height != frame->height;
    else
        changed |= ifp->sample_rate != frame->sample_rate || av_channel_layout_compare(&ifp->ch_layout, &frame->ch_layout);
    // With reinit_filters at 0 a built graph survives changes of size, format, rate or layout; a
    // new hardware context or display matrix still leads to a rebuild.
    if (ist->reinit_filters == 0 && fg->graph) changed = false;
    // Two references to one frames context are different structs, so the data they point to is
    // compared.
    const bool hw_changed =
        (!!frame->hw_frames_ctx != !!ifp->hw_frames_ctx) ||
        (frame->hw_frames_ctx && ifp->hw_frames_ctx && frame->hw_frames_ctx->data != ifp->hw_frames_ctx->data);
    const bool need_reinit = changed || hw_changed || display_matrix_differs(ifp, frame);
    // Comes before the test of all inputs below, because it is what makes this input known.
    if (need_reinit) take_frame_parameters(ifp, frame);

    int ret = 0;
    if (need_reinit || !fg->graph) {
        // Some other input has no parameters yet, so the frame waits in the queue. The clone
        // shares the picture data, and configure_now sends it once the graph is built.
        if (!every_input_known(fg)) {
            AVFrame* clone = av_frame_clone(frame);
            if (!clone) return AVERROR(ENOMEM);
            ifp->frame_queue.push_back(clone);
            if (!keep_reference) av_frame_unref(frame);
            return 0;
        }
        if (fg->graph)
            av_log(fg, AV_LOG_VERBOSE, "Reconfiguring the filter graph: the frames of input %s changed\n",
                   ifp->name.c_str());
        // Takes out the frames that the old graph has ready in its sinks, as configuring frees
        // that graph. Without a graph this does nothing, and an end of stream here is no error.
        ret = filter_graph_reap(fg, false);
        if (ret < 0 && ret != AVERROR_EOF) {
            av_log(fg, AV_LOG_ERROR, "Error while filtering: %s\n", err2str(ret));
            return ret;
        }
        if ((ret = filter_graph_configure(fg)) < 0) {
            av_log(fg, AV_LOG_ERROR, "Error reinitializing filters!\n");
            return ret;
        }
    }

    // The reusable frame of this input carries the data into the source. The timestamps are
    // rewritten on it, so a caller that keeps its frame does not see them change.
    AVFrame* f = ifp->frame;
    if (keep_reference) {
        if ((ret = av_frame_ref(f, frame)) < 0) return ret;
    } else {
        av_frame_move_ref(f, frame);
    }
    // The source expects its own time base: 7200 in units of 1/90000 becomes 2 in units of 1/25.
    if (f->pts != AV_NOPTS_VALUE) f->pts = av_rescale_q(f->pts, f->time_base, ifp->time_base);
    compat::set_frame_duration(f, av_rescale_q(compat::frame_duration(f), f->time_base, ifp->time_base));
    f->time_base = ifp->time_base;
    // The push flag runs the frame through the filters at once, so results can be waiting in the
    // sinks when this returns.
    ret = av_buffersrc_add_frame_flags(ifp->source, f, AV_BUFFERSRC_FLAG_PUSH);
    if (ret < 0) {
        av_frame_unref(f);
        // An end of stream is returned without a message: the graph takes no more input, which is
        // not a failure of filtering.
        if (ret != AVERROR_EOF) av_log(fg, AV_LOG_ERROR, "Error while filtering: %s\n", err2str(ret));
        return ret;
    }
    return 0;
}

// Ends one input. With a source the end goes straight into the graph; without one the input may
// have to be made known from the decoder's values, so that the graph can still be built for the
// others.
int input_filter_send_eof(InputFilter* ifp, int64_t pts, AVRational tb) {
    FilterGraph* fg = ifp->graph;
    // Set first, because configure_now reads it to end the source when the graph is built only
    // later.
    ifp->eof = true;
    if (ifp->source) {
        // The extreme values are markers and not times, so they are passed on without rescaling.
        if (pts != AV_NOPTS_VALUE && pts != INT64_MIN && pts != INT64_MAX)
            pts = av_rescale_q_rnd(pts, tb, ifp->time_base, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        return av_buffersrc_close(ifp->source, pts, AV_BUFFERSRC_FLAG_PUSH);
    }
    // No frame ever came, so the values saved by input_filter_fallback_from_decoder stand in for
    // the missing ones.
    if (ifp->format < 0) {
        ifp->format = ifp->fallback_format;
        ifp->sample_rate = ifp->fallback_sample_rate;
        ifp->width = ifp->fallback_width;
        ifp->height = ifp->fallback_height;
        ifp->sample_aspect_ratio = ifp->fallback_sample_aspect_ratio;
        av_channel_layout_uninit(&ifp->ch_layout);
        int ret = av_channel_layout_copy(&ifp->ch_layout, &ifp->fallback_ch_layout);
        if (ret < 0) return ret;
        // This may have been the last unknown input. The build then sends the other inputs' queued
        // frames and passes on this one's end.
        if (every_input_known(fg) && every_output_bound(fg)) {
            if ((ret = filter_graph_configure(fg)) < 0) {
                av_log(fg, AV_LOG_ERROR, "Error initializing filters!\n");
                return ret;
            }
        }
        // The decoder did not know its format either, so no source can be made for this input.
        if (ifp->format < 0) {
            av_log(fg, AV_LOG_ERROR, "Cannot determine format of input stream %d:%d after EOF\n",
                   ifp->ist->file_index, ifp->ist->index);
            return AVERROR_INVALIDDATA;
        }
    }
    return 0;
}

// Moves the frames that are ready in the sinks to the encoders. It does not ask the filters to
// produce more, so it can run after each request and before a rebuild. flush is for the end of the
// graph and lets video streams send their last repeats.
int filter_graph_reap(FilterGraph* fg, bool flush) {
    if (!fg->graph) return 0;
    AVFrame* frame = fg->receive_frame;
    for (OutputFilter* ofp : fg->outputs) {
        OutputStream* ost = ofp->ost;
        for (;;) {
            int ret = av_buffersink_get_frame_flags(ofp->sink, frame, AV_BUFFERSINK_FLAG_NO_REQUEST);
            if (ret < 0) {
                // No later frame will show how long the last picture lasts, so a null frame asks
                // for repeats by recent history. Without any frame sent there is nothing to
                // repeat.
                if (flush && ret == AVERROR_EOF && ofp->type == AVMEDIA_TYPE_VIDEO && ofp->got_frame) {
                    if ((ret = send_video_frames(ofp, nullptr)) < 0) return ret;
                    break;
                }
                // Both codes just mean that this sink has nothing more for now, and the next
                // output gets its turn.
                if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
                av_log(fg, AV_LOG_WARNING, "Error in retrieving a frame from the filtergraph: %s\n", err2str(ret));
                return ret;
            }
            // Frames of a finished stream are still taken out and thrown away, so that they do not
            // pile up in the sink.
            if (ost->finished) {
                av_frame_unref(frame);
                continue;
            }
            frame->time_base = av_buffersink_get_time_base(ofp->sink);
            if (frame->pts != AV_NOPTS_VALUE) {
                ofp->last_pts = av_rescale_q(frame->pts, frame->time_base, AV_TIME_BASE_Q);
                if (fg->run->settings.debug_ts)
                    av_log(fg, AV_LOG_INFO, "filter_raw -> pts:%s pts_time:%s time_base:%d/%d\n",
                           ts_text(frame->pts).c_str(), time_text(frame->pts, frame->time_base).c_str(),
                           frame->time_base.num, frame->time_base.den);
            }
            if (!ofp->time_base_locked && (ret = choose_output_time_base(ofp, frame)) < 0) {
                av_log(ost, AV_LOG_ERROR, "Could not choose an output time base\n");
                av_frame_unref(frame);
                return ret;
            }
            FramePrivateData* fd = frame_private_data(frame);
            if (!fd) {
                av_frame_unref(frame);
                return AVERROR(ENOMEM);
            }
            // A filter that changes samples makes the decoder's bit depth meaningless; 0 stands
            // for unknown.
            if (!fg->meta_only) fd->bits_per_raw_sample = 0;
            if (ofp->type == AVMEDIA_TYPE_VIDEO) {
                const AVRational fr = av_buffersink_get_frame_rate(ofp->sink);
                // A frame without a duration gets one period of the sink's rate: 25 fps in units
                // of 1/1000 gives 40. The rate decisions need it.
                if (!compat::frame_duration(frame) && fr.num > 0 && fr.den > 0)
                    compat::set_frame_duration(frame, av_rescale_q(1, av_inv_q(fr), frame->time_base));
                fd->filter_frame_rate = ofp->fps.frame_rate;
            }
            ret = frame_output_step(ofp, frame);
            av_frame_unref(frame);
            if (ret < 0) return ret;
        }
    }
    return 0;
}

// Does one round of work and names in *ist the stream that should be fed next. A null *ist with
// status 0 means that no input is asked for: frames were moved out, the graph has ended, or its
// outputs were marked unavailable.
int filter_graph_step(FilterGraph* fg, InputStream** ist) {
    *ist = nullptr;
    if (!fg->graph) {
        // Without a graph, the first input that is still unknown and not at its end is wanted, as
        // its parameters hold back the build.
        for (InputFilter* ifp : fg->inputs) {
            if (ifp->format < 0 && !ifp->eof) {
                *ist = ifp->ist;
                return 0;
            }
        }
        return 0;
    }
    // Asks for a frame on the sink that is furthest behind, which keeps the outputs of one graph
    // close together in time.
    int ret = avfilter_graph_request_oldest(fg->graph);
    if (ret >= 0) return filter_graph_reap(fg, false);
    if (ret == AVERROR_EOF) {
        if ((ret = filter_graph_reap(fg, true)) < 0) return ret;
        for (OutputFilter* ofp : fg->outputs) {
            // The encoder takes its parameters from a frame. An output that never had one gets an
            // empty frame with the negotiated values, which serves to open the encoder and is not
            // itself encoded.
            if (!ofp->got_frame) {
                AVFrame* frame = fg->receive_frame;
                av_frame_unref(frame);
                frame->time_base = ofp->time_base;
                frame->format = ofp->format;
                frame->width = ofp->width;
                frame->height = ofp->height;
                frame->sample_aspect_ratio = ofp->sample_aspect_ratio;
                frame->sample_rate = ofp->sample_rate;
                if (ofp->ch_layout.nb_channels) av_channel_layout_copy(&frame->ch_layout, &ofp->ch_layout);
                FramePrivateData* fd = frame_private_data(frame);
                if (!fd) return AVERROR(ENOMEM);
                fd->filter_frame_rate = ofp->fps.frame_rate;
                av_log(ofp->ost, AV_LOG_WARNING, "No filtered frames for output stream, trying to initialize anyway.\n");
                ret = encoder_open(ofp->ost, frame);
                av_frame_unref(frame);
                if (ret < 0) return ret;
            }
            finish_output_stream(ofp->ost);
        }
        return 0;
    }
    if (ret != AVERROR(EAGAIN)) return ret;
    InputFilter* best = nullptr;
    unsigned best_requests = 0;
    for (InputFilter* ifp : fg->inputs) {
        if (input_file_of(ifp->ist)->eagain || ifp->eof) continue;
        // Counts how often the filters asked this source in vain, so the highest count marks the
        // input they miss most. Inputs that have ended or whose file has nothing right now are
        // passed over, and on a tie the earlier one stays.
        const unsigned requests = av_buffersrc_get_nb_failed_requests(ifp->source);
        if (requests > best_requests) {
            best_requests = requests;
            best = ifp;
        }
    }
    // No input can help at the moment, so the outputs are marked instead of a stream being named.
    if (!best) {
        for (OutputFilter* ofp : fg->outputs) ofp->ost->unavailable = 1;
        return 0;
    }
    *ist = best->ist;
    return 0;
}

// Decides how often a picture is sent to keep the output's timing. *nb_frames is the total and
// *nb_frames_prev how many of these repeat the previous picture, so a difference of 0 means that
// the new one is not sent. It also moves next_pts, sets the frame's duration and counts drops and
// duplicates.
void video_sync_process(OutputFilter* ofp, AVFrame* frame, int vsync_method, int64_t* nb_frames,
                        int64_t* nb_frames_prev) {
    FrameRateState& fps = ofp->fps;
    const GlobalSettings& g = ofp->graph->run->settings;
    int64_t n = 0, p = 0;
    if (!frame) {
        // At the end no next timestamp tells how long the last picture lasts; the median of the
        // last three repeat counts is used instead.
        n = p = median3(fps.repeat_history);
        if (!n && fps.last_dropped) {
            ofp->frames_dropped++;
            fps.last_dropped = true;
        }
    } else {
        // The duration in output ticks: 40 ms is 1.0 at 1/25. It has to be worked out before
        // adjust_frame_pts, which changes the frame's time base.
        double d = compat::frame_duration(frame) * av_q2d(frame->time_base) / av_q2d(ofp->time_base);
        double x = adjust_frame_pts(ofp, frame);
        // delta0 is how far the frame starts after the next free tick, and delta how far it ends
        // after it, both in ticks.
        double delta0 = x - double(ofp->next_pts);
        double delta = delta0 + d;
        n = 1;
        p = 0;
        // The frame starts too early but still reaches past the next tick, so its early part is
        // cut off. With next_pts 10, x 9.7 and d 1, delta0 is -0.3 and delta 0.7; then x becomes
        // 10, d 0.7 and delta0 0.
        if (delta0 < 0 && delta > 0 && vsync_method != 0 && vsync_method != 4) {
            if (delta0 < -0.6)
                av_log(ofp->ost, AV_LOG_VERBOSE, "Past duration %f too large\n", -delta0);
            else
                av_log(ofp->ost, AV_LOG_DEBUG, "Clipping frame in rate conversion by %f\n", -delta0);
            x = double(ofp->next_pts);
            d += delta0;
            delta0 = 0;
        }
        switch (vsync_method) {
        case 3:  // vscfr
            // In this mode a late first frame starts the output at its own time, where plain
            // constant rate would fill the gap with copies.
            if (fps.frames_emitted == 0 && delta0 >= 0.5) {
                av_log(ofp->ost, AV_LOG_DEBUG, "Not duplicating %d initial frames\n", int(lrintf(float(delta0))));
                ofp->next_pts = llrint(x);
                delta = d;
                delta0 = 0;
            }
            [[fallthrough]];
        case 1:  // cfr
            // Within 1.1 ticks either way the frame is sent once, which absorbs jitter. Further
            // behind it is dropped. Further ahead the gap is filled: delta 3.0 with delta0 2.0
            // gives n = 3 and p = llrint(1.4) = 1, so the old picture is shown once more and the
            // new one twice.
            if (g.frame_drop_threshold && delta < g.frame_drop_threshold && fps.frames_emitted) {
                n = 0;
            } else if (delta < -1.1) {
                n = 0;
            } else if (delta > 1.1) {
                n = llrintf(float(delta));
                if (delta0 > 1.1) p = llrintf(float(delta0 - 0.6));
            }
            compat::set_frame_duration(frame, 1);
            break;
        case 2:  // vfr
            // A frame too far behind is dropped and one ahead moves the count to its own time. In
            // between, the count stays as it is, so timestamps keep rising by one tick.
            if (delta <= -0.6)
                n = 0;
            else if (delta > 0.6)
                ofp->next_pts = llrint(x);
            compat::set_frame_duration(frame, llrint(d));
            break;
        default:  // passthrough, drop
            ofp->next_pts = llrint(x);
            compat::set_frame_duration(frame, llrint(d));
            break;
        }
    }

    // Shifts the history by one to make room for the newest count at the front; the ranges
    // overlap, which memmove allows.
    memmove(fps.repeat_history + 1, fps.repeat_history, sizeof(fps.repeat_history[0]) * 2);
    fps.repeat_history[0] = p;
    // The previous picture had not been sent when it came, and it is not repeated now either. Only
    // at this point is it certain to be lost, so it is counted here.
    if (p == 0 && fps.last_dropped) {
        ofp->frames_dropped++;
        av_log(ofp->ost, AV_LOG_VERBOSE, "*** dropping frame %" PRId64 " at ts %" PRId64 "\n", fps.frames_emitted,
               fps.last_frame->pts);
    }
    // One send is due for the new picture, and one for the previous if it had not been shown yet;
    // the rest are duplicates. With n = 3, p = 1 and the previous one already sent, 1 is expected
    // and 2 are duplicates.
    const int64_t expected = (p > 0 && fps.last_dropped ? 1 : 0) + (n > p ? 1 : 0);
    if (n > expected) {
        // A jump this large is taken for broken timestamps, and nothing is sent for the frame. The
        // default threshold of 108000 makes the limit 3240000 frames.
        if (double(n) > 30.0 * g.dts_error_threshold) {
            av_log(ofp->ost, AV_LOG_ERROR, "%" PRId64 " frame duplication too large, skipping\n", n - 1);
            ofp->frames_dropped++;
            *nb_frames = 0;
            *nb_frames_prev = p;
            return;
        }
        ofp->frames_duplicated += uint64_t(n - expected);
        av_log(ofp->ost, AV_LOG_VERBOSE, "*** %" PRId64 " dup!\n", n - 1);
        // The limit grows tenfold with each warning, from 1000 to 10000 and so on, which keeps the
        // log short.
        if (ofp->frames_duplicated > fps.dup_warning) {
            av_log(ofp->ost, AV_LOG_WARNING, "More than %" PRIu64 " frames duplicated\n", fps.dup_warning);
            fps.dup_warning *= 10;
        }
    }
    // With n equal to p, no copy of the new picture goes out now. It becomes the previous one and
    // may still be shown by the next call.
    fps.last_dropped = n == p && frame;
    fps.dropped_keyframe |= fps.last_dropped && frame && compat::frame_is_key(frame);
    *nb_frames = n;
    *nb_frames_prev = p;
}

// Frees the graph with its records and the frames they hold, and clears the caller's pointer, so
// that a second call does nothing.
void free_filter_graph(FilterGraph*& fg) {
    if (!fg) return;
    avfilter_graph_free(&fg->graph);
    for (InputFilter*& ifp : fg->inputs) {
        free_frame_queue(ifp);
        av_channel_layout_uninit(&ifp->ch_layout);
        av_channel_layout_uninit(&ifp->fallback_ch_layout);
        av_frame_free(&ifp->frame);
        av_frame_free(&ifp->sub2video_canvas);
        av_buffer_unref(&ifp->hw_frames_ctx);
        delete ifp;
        ifp = nullptr;
    }
    for (OutputFilter*& ofp : fg->outputs) {
        av_frame_free(&ofp->fps.last_frame);
        av_channel_layout_uninit(&ofp->ch_layout);
        // These are the copies made in output_filter_bind; deleting the record would free the list
        // but not the memory inside each layout.
        for (AVChannelLayout& l : ofp->allowed_layouts) av_channel_layout_uninit(&l);
        delete ofp;
        ofp = nullptr;
    }
    av_frame_free(&fg->receive_frame);
    av_frame_free(&fg->encode_frame);
    delete fg;
    fg = nullptr;
}

}  // namespace fftools
