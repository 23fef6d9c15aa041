/*
 * Decodes each opened stream in a thread of its own that works in step with the main thread.
 * decoder_open sets up the codec, two queues and the thread. decoder_send_packet then puts a
 * packet into packets_in and reads frames_out until a blank frame marks the packet as done,
 * passing the real frames to the filters or the subtitle code. The thread fixes timestamps from
 * the last_frame values in Decoder, and end_stream reads those after the join. Closing packets_in
 * signals the end of the stream, and the thread must be joined before its queues are freed.
 */
#include "plugins/vornplayer/fftools/decoder.h"

#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/run_loop.h"
#include "plugins/vornplayer/fftools/subtitles.h"
#include "plugins/vornplayer/fftools/thread_queue.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
}

#include <cinttypes>
#include <climits>
#include <system_error>

#include <pthread.h>

namespace fftools {

namespace {


// Without container timestamps, decode_packet clears the packet's times and
// video_duration_estimate trusts the frame's own duration less.
bool no_timestamps(const InputStream* ist) {
    const AVInputFormat* fmt = input_file_of(ist)->format_context->iformat;
    return fmt && (fmt->flags & AVFMT_NOTIMESTAMPS);
}

// Picks a duration in frame->time_base units. The frame's own value comes first if the container
// has timestamps or a rate is forced; then follow the codec's rate, the distance from the previous
// frame, the container's average rate and the previous estimate. Without container timestamps the
// codec's rate goes before the distance, because the timestamps are then mostly built from earlier
// estimates. The result is at least 1, so that generated timestamps keep growing.
int64_t video_duration_estimate(const InputStream* ist, const Decoder* d, const AVFrame* frame) {
    const bool ts_unreliable = no_timestamps(ist);
    const bool rate_forced = ist->framerate.num > 0;
    const int64_t own = compat::frame_duration(frame);
    if (own > 0 && (!ts_unreliable || rate_forced)) return own;

    int64_t codec_duration = 0;
    const AVCodecContext* c = ist->decoder_context;
    if (c->framerate.num && c->framerate.den) {
        // Counted in fields: two for a plain frame, plus repeat_pict. At 25 fps with a 1/90000
        // time base, repeat_pict 0 gives 2 fields of 1/50 s, or 3600 ticks; repeat_pict 1 gives 3
        // fields, or 5400.
        const int fields = frame->repeat_pict + 2;
        const AVRational field_rate = av_mul_q(c->framerate, AVRational{2, 1});
        codec_duration = av_rescale_q(fields, av_inv_q(field_rate), frame->time_base);
    }
    if (codec_duration > 0 && ts_unreliable) return codec_duration;
    if (frame->pts != AV_NOPTS_VALUE && d->last_frame_pts != AV_NOPTS_VALUE && frame->pts > d->last_frame_pts)
        return frame->pts - d->last_frame_pts;
    if (own > 0) return own;
    if (codec_duration > 0) return codec_duration;
    const AVRational avg = ist->stream->avg_frame_rate;
    if (avg.num && avg.den) {
        // This rounds to 0 when the time base is much coarser than a frame, so the result is
        // tested before it is used.
        const int64_t one = av_rescale_q(1, av_inv_q(avg), frame->time_base);
        if (one > 0) return one;
    }
    return std::max<int64_t>(d->last_frame_duration_est, 1);
}

int video_post_process(InputStream* ist, Decoder* d, AVFrame* frame) {
    AVCodecContext* c = ist->decoder_context;
    if (c->has_b_frames > ist->codec_params->video_delay) {
        if (c->codec_id == AV_CODEC_ID_H264) {
            ist->codec_params->video_delay = c->has_b_frames;
        } else {
            // Printed alone: no upload site or mailing list is named.
            av_log(c, AV_LOG_WARNING, "video_delay is larger in decoder than demuxer %d > %d.\n", c->has_b_frames,
                   ist->codec_params->video_delay);
        }
    }
    if (frame->width != c->width || frame->height != c->height || frame->format != c->pix_fmt)
        av_log(ist, AV_LOG_DEBUG, "Frame parameters mismatch context %d,%d,%d != %d,%d,%d\n", frame->width,
               frame->height, frame->format, c->width, c->height, c->pix_fmt);
    if (ist->top_field_first >= 0) {
        av_log(ist, AV_LOG_WARNING, "-top is deprecated, use the setfield filter instead\n");
        compat::set_frame_top_field_first(frame, ist->top_field_first);
    }
    if (frame->format == d->hw_pixel_format) {
        int ret = hw_frame_download(c, frame);
        if (ret < 0) return ret;
    }
    return decoder_fix_video_timestamps(ist, d, frame);
}

// Decodes one packet (none: drain) in the decoder thread and sends the frames
// on. Answers 0, AVERROR_EOF after a drain, or an error that ends the thread.
int decode_packet(InputStream* ist, Decoder* d, AVPacket* pkt, AVFrame* frame) {
    const GlobalSettings& g = ist->run->settings;
    AVCodecContext* c = ist->decoder_context;
    // A packet with side data alone gets this far. libavcodec takes a packet without data as the
    // start of a drain, so it must not be sent on.
    if (pkt && !pkt->size) return 0;
    if (pkt && no_timestamps(ist)) pkt->pts = pkt->dts = AV_NOPTS_VALUE;
    if (c->codec_type == AVMEDIA_TYPE_SUBTITLE) return decode_subtitle_packet(ist, d, pkt, frame);

    int ret = avcodec_send_packet(c, pkt);
    // The loop below reads until the decoder asks for input, so by the next call it should have
    // room for a packet.
    if (ret == AVERROR(EAGAIN)) {
        av_log(ist, AV_LOG_FATAL, "A decoder returned an unexpected error code. This is a bug, please report it.\n");
        return AVERROR_BUG;
    }
    // Ending an already drained decoder gives EOF, which is let through because the receive loop
    // then reports it. Other errors are counted and the packet is skipped, so that one bad packet
    // does not end the stream unless xerror is set.
    if (ret < 0 && !(ret == AVERROR_EOF && !pkt)) {
        av_log(ist, AV_LOG_ERROR, "Error submitting %s to decoder: %s\n", pkt ? "packet" : "EOF", err2str(ret));
        if (ret == AVERROR_EOF) return ret;
        ist->decode_errors++;
        return g.xerror ? ret : 0;
    }

    for (;;) {
        av_frame_unref(frame);
        bench_log(*ist->run, nullptr);
        ret = avcodec_receive_frame(c, frame);
        bench_log(*ist->run, "decode_%s %d.%d", av_get_media_type_string(c->codec_type), ist->file_index, ist->index);
        if (ret == AVERROR(EAGAIN)) {
            // A draining decoder answers with frames or EOF, so a request for more input can only
            // come while a packet is being decoded.
            FF_ASSERT(pkt);
            return 0;
        }
        if (ret == AVERROR_EOF) return ret;
        if (ret < 0) {
            av_log(ist, AV_LOG_ERROR, "Decoding error: %s\n", err2str(ret));
            ist->decode_errors++;
            if (g.xerror) return ret;
            continue;
        }
        if (frame->decode_error_flags || (frame->flags & AV_FRAME_FLAG_CORRUPT)) {
            av_log(ist, g.xerror ? AV_LOG_FATAL : AV_LOG_WARNING, "corrupt decoded frame\n");
            if (g.xerror) return AVERROR_INVALIDDATA;
        }
        // Nothing of the packet's own data is carried in this generation.
        av_buffer_unref(&frame->opaque_ref);
        FramePrivateData* fd = frame_private_data(frame);
        if (!fd) return AVERROR(ENOMEM);
        fd->dec_frame_num = ist->frames_decoded;
        fd->dec_pts = frame->best_effort_timestamp;
        fd->dec_time_base = c->pkt_timebase;
        fd->bits_per_raw_sample = c->bits_per_raw_sample;
        // Set before the timestamp fixers run, since both of them calculate with the frame's time
        // base.
        frame->time_base = c->pkt_timebase;

        if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
            ist->samples_decoded += uint64_t(frame->nb_samples);
            ist->last_frame_samples = frame->nb_samples;
            decoder_fix_audio_timestamps(ist, d, frame);
        } else if ((ret = video_post_process(ist, d, frame)) < 0) {
            av_log(nullptr, AV_LOG_FATAL, "Error while processing the decoded data for stream #%d:%d\n",
                   ist->file_index, ist->index);
            return ret;
        }
        ist->frames_decoded++;
        if ((ret = thread_queue_send(d->frames_out, 0, frame)) < 0) return ret;
    }
}

void decoder_thread(InputStream* ist) {
    Decoder* d = ist->decoder;
    char name[16];
    // Linux allows 15 characters and a terminator for a thread name and refuses longer ones, so
    // the text is cut to fit: file 0, stream 1 with libzvbi_teletextdec becomes "dec0:1:libzvbi_".
    snprintf(name, sizeof(name), "dec%d:%d:%s", ist->file_index, ist->index,
             ist->decoder_context->codec ? ist->decoder_context->codec->name : "?");
    pthread_setname_np(pthread_self(), name);

    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int ret = (pkt && frame) ? 0 : AVERROR(ENOMEM);
    while (ret >= 0) {
        int idx = -1;
        ret = thread_queue_receive(d->packets_in, &idx, pkt);
        bool flush = false, end = false;
        // A closed queue means the end of the stream, and a packet with neither data nor side data
        // asks for a flush. Both drain the decoder through a null packet; they differ in what
        // follows its EOF.
        if (ret == AVERROR_EOF || idx < 0) {
            end = true;
            av_log(ist, AV_LOG_VERBOSE, "Decoder thread received %s packet\n", "EOF");
        } else if (!pkt->data && !pkt->side_data_elems) {
            flush = true;
            av_log(ist, AV_LOG_VERBOSE, "Decoder thread received %s packet\n", "flush");
        }
        ret = decode_packet(ist, d, (flush || end) ? nullptr : pkt, frame);
        av_packet_unref(pkt);
        av_frame_unref(frame);
        if (ret == AVERROR_EOF) {
            av_log(ist, AV_LOG_VERBOSE, "Decoder returned EOF, %s\n", flush ? "resetting" : "finishing");
            if (!flush) {
                ret = 0;
                break;
            }
            // A drained codec takes no more packets until its buffers are flushed. The loop then
            // goes on to send the blank frame, because the main thread waits for one after a flush
            // too.
            avcodec_flush_buffers(ist->decoder_context);
            ret = 0;
        } else if (ret < 0) {
            av_log(ist, AV_LOG_ERROR, "Error processing packet in decoder: %s\n", err2str(ret));
            break;
        }
        // No blank frame follows the end of the stream: the closing of frames_out tells the main
        // thread instead.
        if (end) break;
        // A frame without data says that the packet is done; the main
        // thread waits for it.
        ret = thread_queue_send(d->frames_out, 0, frame, true);
        if (ret < 0) {
            if (ret == AVERROR_EOF) {
                ret = 0;
                break;
            }
            av_log(ist, AV_LOG_ERROR, "Error communicating with the main thread\n");
            break;
        }
    }
    // Each way out of the loop comes through here, so the main thread is released whether it is
    // sending or waiting for a frame. thread_result is written after that, so it may be read only
    // once the thread is joined.
    thread_queue_receive_finish(d->packets_in, 0);
    thread_queue_send_finish(d->frames_out, 0);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    av_log(ist, AV_LOG_VERBOSE, "Terminating decoder thread\n");
    d->thread_result = ret;
}

// Closes both queues first, since the thread may be blocked on either, then joins it, and frees
// the queues last because the thread uses them until its final steps. Without packets_in there is
// nothing to stop, which lets decoder_free call this after an opening that failed early.
int decoder_thread_stop(Decoder* d) {
    if (!d->packets_in) return 0;
    thread_queue_send_finish(d->packets_in, 0);
    thread_queue_receive_finish(d->frames_out, 0);
    if (d->thread.joinable()) d->thread.join();
    d->thread_started = false;
    thread_queue_free(&d->packets_in);
    thread_queue_free(&d->frames_out);
    return d->thread_result;
}

// The frame goes into each of the stream's filter inputs, and what the graphs
// make of it goes on to the encoders at once: the frames of a packet (all the
// frames a decoder still held, at the end) do not wait in the graphs' sinks,
// so that the graphs' and the decoder's frame pools keep the few frames one
// frame's way through needs.
int send_to_filters(InputStream* ist, AVFrame* frame) {
    const size_t n = ist->filters.size();
    for (size_t i = 0; i < n; i++) {
        // The flag is false for the last input only, after which this function has no more use for
        // the frame's content. An input that answers EOF has finished and must not keep the others
        // from getting the frame.
        int ret = input_filter_send_frame(ist->filters[i], frame, i + 1 < n);
        if (ret == AVERROR_EOF) ret = 0;
        if (ret < 0) {
            av_log(ist, AV_LOG_ERROR, "Error while filtering: %s\n", err2str(ret));
            return ret;
        }
    }
    av_frame_unref(frame);
    // Starts after every input has the frame. A graph fed by several inputs is reaped once: if
    // inputs 0 and 2 share a graph, it is handled at 0 and skipped at 2.
    for (size_t i = 0; i < n; i++) {
        FilterGraph* fg = ist->filters[i]->graph;
        bool reaped = false;
        for (size_t j = 0; j < i; j++) reaped |= ist->filters[j]->graph == fg;
        if (reaped) continue;
        int ret = filter_graph_reap(fg, false);
        if (ret < 0) return ret;
    }
    return 0;
}

// The stream has ended (or its decoder failed): end its filter inputs at the
// end of its last frame.
int end_stream(InputStream* ist, Decoder* d) {
    // Setting the flag before any work keeps a second call from ending the inputs twice, and makes
    // decoder_send_packet answer EOF from then on.
    if (d->ended) return 0;
    d->ended = true;
    if (ist->decoder_context->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        for (InputFilter* ifilter : ist->filters) {
            int ret = input_filter_send_subtitle(ifilter, nullptr);
            if (ret < 0 && ret != AVERROR_EOF) av_log(ist, AV_LOG_WARNING, "Flush the frame error.\n");
        }
        return 0;
    }
    int64_t end = AV_NOPTS_VALUE;
    // A last frame at 9000 that lasts 3600 ends the inputs at 12600. If no frame was decoded, the
    // end stays unknown.
    if (d->last_frame_pts != AV_NOPTS_VALUE) end = d->last_frame_pts + d->last_frame_duration_est;
    for (InputFilter* ifilter : ist->filters) {
        int ret = input_filter_send_eof(ifilter, end, d->last_frame_time_base);
        if (ret < 0) return ret;
    }
    return 0;
}

}  // namespace

int decoder_fix_video_timestamps(InputStream* ist, Decoder* d, AVFrame* frame) {
    frame->pts = frame->best_effort_timestamp;
    // A forced rate discards the decoder's timestamps and counts frames instead: at 25 fps the
    // time base is 1/25, each duration is 1, and the frames get 0, 1, 2 and so on.
    if (ist->framerate.num > 0) {
        frame->pts = AV_NOPTS_VALUE;
        compat::set_frame_duration(frame, 1);
        frame->time_base = av_inv_q(ist->framerate);
    }
    if (frame->pts == AV_NOPTS_VALUE)
        frame->pts = d->last_frame_pts == AV_NOPTS_VALUE ? 0 : d->last_frame_pts + d->last_frame_duration_est;
    // Must run before last_frame_pts is overwritten, because the estimate may use the distance
    // between the two frames.
    const int64_t duration = video_duration_estimate(ist, d, frame);
    compat::set_frame_duration(frame, duration);
    d->last_frame_duration_est = duration;
    d->last_frame_pts = frame->pts;
    d->last_frame_time_base = frame->time_base;
    if (ist->run->settings.debug_ts) {
        av_log(ist, AV_LOG_INFO,
               "decoder -> pts:%s pts_time:%s pkt_dts:%s pkt_dts_time:%s duration:%s duration_time:%s keyframe:%d "
               "frame_type:%d time_base:%d/%d\n",
               ts_text(frame->pts).c_str(), time_text(frame->pts, frame->time_base).c_str(),
               ts_text(frame->pkt_dts).c_str(), time_text(frame->pkt_dts, frame->time_base).c_str(),
               ts_text(duration).c_str(), time_text(duration, frame->time_base).c_str(),
               compat::frame_is_key(frame) ? 1 : 0, int(frame->pict_type), frame->time_base.num,
               frame->time_base.den);
    }
    if (ist->stream->sample_aspect_ratio.num) frame->sample_aspect_ratio = ist->stream->sample_aspect_ratio;
    return 0;
}

void decoder_fix_audio_timestamps(InputStream*, Decoder* d, AVFrame* frame) {
    if (frame->sample_rate != d->last_sample_rate) {
        const int64_t prev_den = d->last_frame_time_base.den;
        const int64_t rate = frame->sample_rate;
        // Builds a time base that holds both the old one and the new rate exactly, their least
        // common multiple. The first frame starts from 1/1 and gets 1/48000 at 48000 Hz. A change
        // to 44100 Hz has the divisor 300, so 48000 / 300 * 44100 gives 1/7056000. The test
        // divides INT_MAX by the rate so that the product cannot overflow an int.
        const int64_t g = av_gcd(prev_den, rate);
        AVRational tb{1, 28224000};
        if (prev_den / g < INT_MAX / rate) {
            tb = AVRational{1, int(prev_den / g * rate)};
        } else {
            av_log(nullptr, AV_LOG_WARNING,
                   "Audio timestamps cannot be represented exactly after sample rate change: %d -> %d\n", int(prev_den),
                   int(rate));
        }
        // A finer time base of the frame is kept if it divides evenly: at 8000 Hz, 1/1000000
        // replaces 1/8000, being 125 times finer.
        if (frame->time_base.num == 1 && frame->time_base.den > tb.den && frame->time_base.den % tb.den == 0)
            tb = frame->time_base;
        // The stored position and duration move to the new base together, or the prediction below
        // would mix units.
        if (d->last_frame_pts != AV_NOPTS_VALUE)
            d->last_frame_pts = av_rescale_q(d->last_frame_pts, d->last_frame_time_base, tb);
        d->last_frame_duration_est = av_rescale_q(d->last_frame_duration_est, d->last_frame_time_base, tb);
        d->last_frame_time_base = tb;
        d->last_sample_rate = frame->sample_rate;
    }
    const AVRational tb = d->last_frame_time_base;
    const int64_t predicted = d->last_frame_pts == AV_NOPTS_VALUE ? 0 : d->last_frame_pts + d->last_frame_duration_est;
    if (frame->pts == AV_NOPTS_VALUE) {
        frame->pts = predicted;
        frame->time_base = tb;
    } else if (d->last_frame_pts != AV_NOPTS_VALUE &&
               frame->pts > av_rescale_q_rnd(predicted, tb, frame->time_base, AV_ROUND_UP)) {
        // The prediction is rounded up to the frame's own units, so that coarse timestamps do not
        // look like gaps. With 1024 samples at 48000 Hz and millisecond timestamps, 21.33 becomes
        // 22: a frame at 22 continues the run, one at 23 restarts the rescaling.
        d->rescale_delta_state = AV_NOPTS_VALUE;  // a gap
    }
    const AVRational sample_tb{1, frame->sample_rate};
    // Smooths coarse timestamps by the known sample counts: frames of 1024 samples at 0, 21 and 43
    // ms come out at 0, 1024 and 2048 in 1/48000 units.
    frame->pts =
        av_rescale_delta(frame->time_base, frame->pts, sample_tb, frame->nb_samples, &d->rescale_delta_state, tb);
    d->last_frame_pts = frame->pts;
    d->last_frame_duration_est = av_rescale_q(frame->nb_samples, sample_tb, tb);
    // The frame leaves with its time counted in samples, while last_frame_pts keeps the common
    // base that the next prediction needs.
    frame->pts = av_rescale_q(frame->pts, tb, sample_tb);
    compat::set_frame_duration(frame, frame->nb_samples);
    frame->time_base = sample_tb;
}

int decoder_open(InputStream* ist) {
    if (ist->decoder) return 0;
    AVCodecContext* c = ist->decoder_context;
    if (!ist->codec) {
        av_log(ist, AV_LOG_ERROR, "Decoding requested, but no decoder found for: %s\n",
               avcodec_get_name(ist->codec_params->codec_id));
        return AVERROR(EINVAL);
    }
    auto* d = new Decoder;
    // Stored before anything can fail, so that decoder_free finds a half-built decoder; the thread
    // also reaches its Decoder through this pointer.
    ist->decoder = d;
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->frame || !d->packet) return AVERROR(ENOMEM);
    if (c->codec_type == AVMEDIA_TYPE_SUBTITLE && ist->fix_sub_duration) {
        for (AVFrame*& f : d->previous_subtitles)
            if (!(f = av_frame_alloc())) return AVERROR(ENOMEM);
        if (!(d->heartbeat_subtitle = av_frame_alloc())) return AVERROR(ENOMEM);
    }
    if (c->codec_id == AV_CODEC_ID_DVB_SUBTITLE && (ist->decoding_needed & 1)) {
        av_dict_set(&ist->decoder_options, "compute_edt", "1", AV_DICT_DONT_OVERWRITE);
        if (ist->decoding_needed & 2)
            av_log(ist, AV_LOG_WARNING,
                   "Warning using DVB subtitles for filtering and output at the same time is not fully supported, "
                   "also see -compute_edt [0|1]\n");
    }

    // The format callback is given just the codec context, so opaque is its way to the stream.
    // These fields, the options and the hardware device must all be in place before avcodec_open2.
    c->opaque = ist;
    c->get_format = decoder_pick_hw_format;
    c->pkt_timebase = ist->stream->time_base;
    if (!av_dict_get(ist->decoder_options, "threads", nullptr, 0))
        av_dict_set(&ist->decoder_options, "threads", "auto", 0);
    int ret = decoder_hw_device_setup(ist);
    if (ret < 0) {
        av_log(ist, AV_LOG_ERROR, "Hardware device setup failed for decoder: %s\n", err2str(ret));
        return ret;
    }
    ret = avcodec_open2(c, ist->codec, &ist->decoder_options);
    if (ret < 0) {
        av_log(ist, AV_LOG_ERROR, "Error while opening decoder: %s\n", err2str(ret));
        return ret;
    }
    if ((ret = reject_leftover_options(ist->decoder_options)) < 0) return ret;

    // A pool belongs to this function until its queue is allocated, and to the queue afterwards.
    // That is why a failure at the second queue frees the frame pool alone.
    ObjectPool* packets = object_pool_alloc_packets();
    ObjectPool* frames = packets ? object_pool_alloc_frames() : nullptr;
    if (!frames) {
        object_pool_free(&packets);
        return AVERROR(ENOMEM);
    }
    d->packets_in = thread_queue_alloc(1, 1, packets, thread_queue_move_packet);
    if (!d->packets_in) {
        object_pool_free(&packets);
        object_pool_free(&frames);
        return AVERROR(ENOMEM);
    }
    d->frames_out = thread_queue_alloc(1, 4, frames, thread_queue_move_frame);
    if (!d->frames_out) {
        object_pool_free(&frames);
        return AVERROR(ENOMEM);
    }
    try {
        d->thread = std::thread(decoder_thread, ist);
    } catch (const std::system_error&) {
        return AVERROR(ENOMEM);
    }
    d->thread_started = true;
    return 0;
}

int decoder_send_packet(InputStream* ist, const AVPacket* pkt, bool flush) {
    Decoder* d = ist->decoder;
    if (!d || d->ended) return AVERROR_EOF;
    const bool end = !pkt && !flush;
    int ret = 0;
    // If it also had no side data, the thread would take such a packet for a flush request.
    if (pkt && !pkt->size) return 0;  // nothing to decode
    if (pkt) {
        if ((ret = av_packet_ref(d->packet, pkt)) < 0) return ret;
        av_buffer_unref(&d->packet->opaque_ref);
        ret = thread_queue_send(d->packets_in, 0, d->packet);
        // Leaves the packet blank even if the send failed, because the flush branch sends this
        // same packet as its empty one.
        av_packet_unref(d->packet);
    } else if (flush) {
        ret = thread_queue_send(d->packets_in, 0, d->packet);  // an empty packet asks for a flush
    } else {
        thread_queue_send_finish(d->packets_in, 0);
    }
    if (ret < 0 && ret != AVERROR_EOF) return ret;

    // Frames until the packet is done (a frame without data) or the thread ended.
    for (ret = ret == AVERROR_EOF ? AVERROR_EOF : 0; ret >= 0;) {
        int idx = -1;
        ret = thread_queue_receive(d->frames_out, &idx, d->frame);
        if (ret < 0) break;
        // Subtitle frames need a buffer in buf[0] as well, or they would be taken for this marker.
        // At the end of the stream reading goes on until the queue reports EOF.
        if (!d->frame->buf[0]) {
            av_frame_unref(d->frame);
            if (!end) return 0;
            continue;
        }
        ret = ist->decoder_context->codec_type == AVMEDIA_TYPE_SUBTITLE ? process_decoded_subtitle(ist, d->frame)
                                                                          : send_to_filters(ist, d->frame);
        av_frame_unref(d->frame);
        if (ret < 0) return ret;
    }
    // The thread has ended: at the end of the stream, or after a failure.
    const int result = decoder_thread_stop(d);
    // A decoder failure still ends the filter inputs, so that the graphs can finish with what they
    // have. Without xerror the caller then sees a plain EOF and the other streams can go on.
    if (result < 0 && result != AVERROR_EOF) {
        av_log(ist, AV_LOG_ERROR, "Decoder thread returned error: %s\n", err2str(result));
        const int r = end_stream(ist, d);
        // Under -xerror the run stops with the decoder's error.
        if (ist->run->settings.xerror) return result;
        return r < 0 ? r : AVERROR_EOF;
    }
    ret = end_stream(ist, d);
    return ret < 0 ? ret : AVERROR_EOF;
}

void decoder_free(InputStream* ist) {
    Decoder* d = ist->decoder;
    if (!d) return;
    // The thread works on the Decoder and its queues, so it has to be gone before they are freed.
    decoder_thread_stop(d);
    av_frame_free(&d->frame);
    av_packet_free(&d->packet);
    for (AVFrame*& f : d->previous_subtitles) av_frame_free(&f);
    av_frame_free(&d->heartbeat_subtitle);
    delete d;
    ist->decoder = nullptr;
}

}  // namespace fftools
