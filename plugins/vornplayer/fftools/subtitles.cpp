/*
 * Moves decoded subtitles from the decoder thread to filter inputs and encoders by storing each
 * AVSubtitle as the buffer of an AVFrame. Decoding wraps a subtitle and queues the frame; the main
 * thread later unwraps it and hands it out. With fix_sub_duration, previous_subtitles[0] holds the
 * newest subtitle back until its successor shows when it must end, and previous_subtitles[1] is
 * the shell in which the older one leaves. A heartbeat plays the part of a successor by sending a
 * copy of the held subtitle through that same path.
 */
#include "plugins/vornplayer/fftools/subtitles.h"

#include "plugins/vornplayer/fftools/decoder.h"
#include "plugins/vornplayer/fftools/encoder.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/thread_queue.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace fftools {

namespace {

// Frees a subtitle record made by subtitle_to_frame.
void free_wrapped_subtitle(void*, uint8_t* data) {
    auto* sub = reinterpret_cast<AVSubtitle*>(data);
    // avsubtitle_free releases the rectangles but not the record itself, which subtitle_to_frame
    // allocated separately.
    avsubtitle_free(sub);
    av_free(sub);
}

// Allocates at least one byte, so a null result means out of memory and not an empty plane.
uint8_t* copy_bytes(const uint8_t* src, size_t size) {
    auto* out = static_cast<uint8_t*>(av_malloc(size ? size : 1));
    if (out && size) memcpy(out, src, size);
    return out;
}

// Expects a zeroed destination. On failure it leaves the pointers copied so far in place, and
// copy_subtitle frees them together with the whole subtitle.
int copy_rect(AVSubtitleRect* dst, const AVSubtitleRect* src) {
    dst->x = src->x;
    dst->y = src->y;
    dst->w = src->w;
    dst->h = src->h;
    dst->nb_colors = src->nb_colors;
    dst->type = src->type;
    dst->flags = src->flags;
    if (src->text && !(dst->text = av_strdup(src->text))) return AVERROR(ENOMEM);
    if (src->ass && !(dst->ass = av_strdup(src->ass))) return AVERROR(ENOMEM);
    // The palette has a fixed size of 256 * 4 = 1024 bytes whatever its linesize says. Other
    // planes take linesize times height, so a 720 by 40 bitmap with linesize 720 copies 28800
    // bytes.
    for (int i = 0; i < 4; i++) {
        dst->linesize[i] = src->linesize[i];
        if (!src->data[i]) continue;
        // The second plane of a bitmap is its 256-entry palette.
        const size_t size = i == 1 ? 1024 : size_t(std::max(src->linesize[i], 0)) * size_t(std::max(src->h, 0));
        if (!(dst->data[i] = copy_bytes(src->data[i], size))) return AVERROR(ENOMEM);
    }
    return 0;
}

// Passes one subtitle on: filter inputs first, then the subtitle encoders.
int output_subtitle(InputStream* ist, AVFrame* frame) {
    const AVSubtitle* sub = frame_subtitle(frame);
    for (InputFilter* ifilter : ist->filters) {
        int ret = input_filter_send_subtitle(ifilter, frame);
        if (ret < 0) {
            av_log(ist, AV_LOG_ERROR, "Error sending a subtitle for filtering: %s\n", err2str(ret));
            return ret;
        }
    }
    // A subtitle without rectangles still went to the filter inputs above, where it blanks the
    // canvas, but there is nothing in it to encode.
    if (!sub->num_rects) return 0;
    for (OutputStream* ost : ist->outputs) {
        if (!ost->encoder || ost->type != AVMEDIA_TYPE_SUBTITLE) continue;
        int ret = encoder_subtitle(output_file_of(ost), ost, sub);
        if (ret < 0) return ret;
    }
    return 0;
}

}  // namespace

// Builds the copy in a local record and assigns it to dst at the very end, so dst is untouched on
// failure.
int copy_subtitle(AVSubtitle* dst, const AVSubtitle* src) {
    AVSubtitle out{};
    out.format = src->format;
    out.start_display_time = src->start_display_time;
    out.end_display_time = src->end_display_time;
    out.pts = src->pts;
    int ret = 0;
    if (src->num_rects) {
        out.rects = static_cast<AVSubtitleRect**>(av_calloc(src->num_rects, sizeof(*out.rects)));
        if (!out.rects) return AVERROR(ENOMEM);
        for (unsigned i = 0; i < src->num_rects && ret >= 0; i++) {
            out.rects[i] = static_cast<AVSubtitleRect*>(av_mallocz(sizeof(AVSubtitleRect)));
            if (!out.rects[i]) {
                ret = AVERROR(ENOMEM);
                break;
            }
            // Counted before its content is copied, so that avsubtitle_free also releases a
            // rectangle whose copy failed halfway.
            out.num_rects++;
            ret = copy_rect(out.rects[i], src->rects[i]);
        }
    }
    if (ret < 0) {
        avsubtitle_free(&out);
        return ret;
    }
    *dst = out;
    return 0;
}

// The frame keeps its old content until the new buffer exists, so a failure changes neither the
// frame nor, for a move, the caller's subtitle. The frame's pts is the subtitle's own, in
// microseconds.
int subtitle_to_frame(AVFrame* frame, AVSubtitle* sub, bool copy) {
    auto* held = static_cast<AVSubtitle*>(av_mallocz(sizeof(AVSubtitle)));
    if (!held) return AVERROR(ENOMEM);
    if (copy) {
        int ret = copy_subtitle(held, sub);
        if (ret < 0) {
            av_free(held);
            return ret;
        }
    } else {
        *held = *sub;
        memset(sub, 0, sizeof(*sub));
    }
    AVBufferRef* buf = av_buffer_create(reinterpret_cast<uint8_t*>(held), sizeof(*held), free_wrapped_subtitle,
                                        nullptr, 0);
    if (!buf) {
        if (!copy) *sub = *held;  // the caller keeps what it gave
        else avsubtitle_free(held);
        av_free(held);
        return AVERROR(ENOMEM);
    }
    av_frame_unref(frame);
    frame->buf[0] = buf;
    frame->data[0] = buf->data;
    frame->pts = held->pts;
    return 0;
}

AVSubtitle* frame_subtitle(const AVFrame* frame) {
    // A carried subtitle is recognised by its buffer size alone, which is why the buffer must be
    // created with exactly sizeof(AVSubtitle).
    if (!frame->buf[0] || frame->buf[0]->size != sizeof(AVSubtitle)) return nullptr;
    return reinterpret_cast<AVSubtitle*>(frame->buf[0]->data);
}

int decode_subtitle_packet(InputStream* ist, Decoder* d, const AVPacket* pkt, AVFrame* frame) {
    AVCodecContext* c = ist->decoder_context;
    AVPacket* drain = nullptr;
    if (!pkt) {
        // An empty packet is how the decoder is asked for subtitles it still keeps back.
        if (!(drain = av_packet_alloc())) return AVERROR(ENOMEM);
    }
    int ret = 0;
    // A drain repeats until the decoder gives nothing more.
    for (;;) {
        AVSubtitle sub{};
        int got = 0;
        ret = avcodec_decode_subtitle2(c, &sub, &got, const_cast<AVPacket*>(pkt ? pkt : drain));
        if (ret < 0) {
            av_log(ist, AV_LOG_ERROR, "Error decoding subtitles: %s\n", err2str(ret));
            // A decoding error is counted and then passed over, unless the xerror setting makes it
            // final.
            ist->decode_errors++;
            ret = ist->run->settings.xerror ? ret : 0;
            break;
        }
        if (!got) {
            ret = pkt ? 0 : AVERROR_EOF;
            break;
        }
        ist->frames_decoded++;
        if ((ret = subtitle_to_frame(frame, &sub, false)) < 0) {
            avsubtitle_free(&sub);
            break;
        }
        // Must follow the wrapping, because subtitle_to_frame resets the frame and would wipe the
        // size. A subtitle filter input takes its canvas size from these fields.
        frame->width = c->width;
        frame->height = c->height;
        if ((ret = thread_queue_send(d->frames_out, 0, frame)) < 0) {
            av_frame_unref(frame);
            break;
        }
        if (pkt) break;
    }
    av_packet_free(&drain);
    return ret;
}

int process_decoded_subtitle(InputStream* ist, AVFrame* frame) {
    Decoder* d = ist->decoder;
    AVFrame* current = frame;
    // The first subtitle finds an empty frame here: end stays 1, the swap leaves the spare empty,
    // and nothing is output until the next one arrives.
    if (ist->fix_sub_duration && d->previous_subtitles[0]) {
        AVFrame* held = d->previous_subtitles[0];
        AVFrame* spare = d->previous_subtitles[1];
        int64_t end = 1;
        if (AVSubtitle* prev = frame_subtitle(held)) {
            const AVSubtitle* next = frame_subtitle(frame);
            // Microseconds to milliseconds. If the held subtitle starts at 1000000 and should last
            // 5000, a successor at 3500000 gives 2500 and shortens it to that.
            end = av_rescale(next->pts - prev->pts, 1, 1000);
            if (end >= 0 && end < int64_t(prev->end_display_time)) {
                av_log(ist, AV_LOG_DEBUG, "Subtitle duration reduced from %d to %d%s\n", int(prev->end_display_time),
                       int(end), end <= 0 ? ", dropping it" : "");
                prev->end_display_time = uint32_t(end);
            }
        }
        // The new subtitle is held; the one held before goes on in its place.
        av_frame_unref(spare);
        av_frame_move_ref(spare, held);
        av_frame_move_ref(held, frame);
        current = spare;
        // The successor starts no later than the held subtitle, which then has no time on screen
        // and is dropped. The successor stays held.
        if (end <= 0) {
            av_frame_unref(spare);
            return 0;
        }
    }
    if (!frame_subtitle(current)) return 0;
    const int ret = output_subtitle(ist, current);
    av_frame_unref(current);
    return ret;
}

int decoder_subtitle_heartbeat(InputStream* ist, int64_t signal_us) {
    Decoder* d = ist->decoder;
    if (!ist->fix_sub_duration || !d || !d->previous_subtitles[0]) return 0;
    const AVSubtitle* held = frame_subtitle(d->previous_subtitles[0]);
    // A signal at or before the held start would give a duration of zero or less, and the subtitle
    // would be dropped instead of split.
    if (!held || !held->num_rects || signal_us <= held->pts) return 0;
    AVSubtitle copy{};
    int ret = copy_subtitle(&copy, held);
    if (ret < 0) return ret;
    // The copy starts at the signal and keeps the display times. Held from 1000000 with a signal
    // at 3000000, a 5000 ms subtitle goes out cut to 2000, and the copy becomes the held one.
    copy.pts = signal_us;
    if ((ret = subtitle_to_frame(d->heartbeat_subtitle, &copy, false)) < 0) {
        avsubtitle_free(&copy);
        return ret;
    }
    return process_decoded_subtitle(ist, d->heartbeat_subtitle);
}

int subtitle_heartbeat_all(OutputStream* ost, const AVPacket* pkt) {
    if (!ost->sub_heartbeat || !(pkt->flags & AV_PKT_FLAG_KEY) || pkt->pts == AV_NOPTS_VALUE) return 0;
    // Subtitle times are in microseconds, so the packet time is converted first: 180000 in 1/90000
    // becomes 2000000.
    const int64_t signal = av_rescale_q(pkt->pts, pkt->time_base, AV_TIME_BASE_Q);
    for (OutputStream* other : output_file_of(ost)->streams) {
        InputStream* ist = other->source_stream;
        if (other == ost || !ist || !ist->decoding_needed || ist->codec_params->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        int ret = decoder_subtitle_heartbeat(ist, signal);
        if (ret < 0) return ret;
    }
    return 0;
}

}  // namespace fftools
