// Subtitles drawn onto video: a subtitle stream bound to a video input of a
// filter graph feeds it a BGRA canvas of the size the input side chose. Each
// subtitle repaints the canvas with its bitmap rectangles; heartbeats from
// the file's other streams clear it once the subtitle ended and re-send it
// while the graph waits.

#include "plugins/vornplayer/fftools/filter_graph.h"

#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/subtitles.h"

extern "C" {
#include <libavfilter/buffersrc.h>
#include <libavutil/mathematics.h>
}

#include <cstring>

namespace fftools {

namespace {

// Takes a new buffer on each call instead of wiping the old one: push_canvas keeps a reference, so
// the graph may still be reading the last picture. The zero fill makes each BGRA pixel fully
// transparent.
int blank_canvas(InputFilter* ifp) {
    AVFrame* canvas = ifp->sub2video_canvas;
    av_frame_unref(canvas);
    canvas->width = ifp->width;
    canvas->height = ifp->height;
    canvas->format = ifp->format;
    if (av_frame_get_buffer(canvas, 0) < 0) {
        av_log(ifp->graph, AV_LOG_ERROR, "Impossible to get a blank canvas.\n");
        return AVERROR(ENOMEM);
    }
    memset(canvas->data[0], 0, size_t(canvas->linesize[0]) * size_t(canvas->height));
    return 0;
}

// Copies palette colours over the canvas without blending, so where rectangles overlap the later
// one wins. A rectangle that does not fit is skipped whole, not clipped: with x 700 and w 40 on a
// canvas 720 wide, 740 exceeds 720 and nothing is drawn.
void paint_rect(InputFilter* ifp, const AVSubtitleRect* r) {
    AVFrame* canvas = ifp->sub2video_canvas;
    if (r->type != SUBTITLE_BITMAP) {
        av_log(ifp->graph, AV_LOG_WARNING, "sub2video: non-bitmap subtitle\n");
        return;
    }
    if (r->x < 0 || r->y < 0 || r->w < 0 || r->h < 0 || r->x + r->w > canvas->width ||
        r->y + r->h > canvas->height) {
        av_log(ifp->graph, AV_LOG_WARNING, "sub2video: rectangle (%d %d %d %d) overflowing %d %d\n", r->x, r->y,
               r->w, r->h, canvas->width, canvas->height);
        return;
    }
    if (!r->data[0] || !r->data[1]) return;
    const auto* palette = reinterpret_cast<const uint32_t*>(r->data[1]);
    // Source rows hold one palette index per byte, canvas rows four bytes per pixel. With a canvas
    // linesize of 2880, a rectangle at x 10, y 2 starts at byte 2 * 2880 + 10 * 4 = 5800.
    for (int y = 0; y < r->h; y++) {
        const uint8_t* src = r->data[0] + size_t(y) * size_t(r->linesize[0]);
        auto* dst = reinterpret_cast<uint32_t*>(canvas->data[0] + size_t(r->y + y) * size_t(canvas->linesize[0]) +
                                                size_t(r->x) * 4);
        for (int x = 0; x < r->w; x++) dst[x] = palette[src[x]];
    }
}

// KEEP_REF leaves the canvas filled after the push, which is what lets a heartbeat send it again
// with a later pts.
void push_canvas(InputFilter* ifp, int64_t pts) {
    AVFrame* canvas = ifp->sub2video_canvas;
    canvas->pts = pts;
    ifp->sub2video_last_pts = pts;
    const int ret =
        av_buffersrc_add_frame_flags(ifp->source, canvas, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
    if (ret < 0 && ret != AVERROR_EOF)
        av_log(ifp->graph, AV_LOG_WARNING, "Error while add the frame to buffer source(%s).\n", err2str(ret));
}

}  // namespace

void sub2video_update(InputFilter* ifp, int64_t heartbeat_pts, const AVSubtitle* sub) {
    int64_t start, end;
    if (sub) {
        // The subtitle's pts is in microseconds and its display times in milliseconds, hence the
        // factor 1000. A pts of 2000000 with a start of 500 gives 2500000, or 2500 in a 1/1000
        // time base.
        start = av_rescale_q(sub->pts + int64_t(sub->start_display_time) * 1000, AV_TIME_BASE_Q, ifp->time_base);
        end = av_rescale_q(sub->pts + int64_t(sub->end_display_time) * 1000, AV_TIME_BASE_Q, ifp->time_base);
    } else {
        // With no subtitle the canvas goes out blank, from the moment the last subtitle ended, or
        // from the heartbeat time if nothing was sent yet. The INT64_MAX end keeps later
        // heartbeats from clearing it again.
        start = ifp->sub2video_initialize ? heartbeat_pts : ifp->sub2video_end_pts;
        end = INT64_MAX;
    }
    if (blank_canvas(ifp) < 0) return;
    if (sub)
        for (unsigned i = 0; i < sub->num_rects; i++) paint_rect(ifp, sub->rects[i]);
    push_canvas(ifp, start);
    ifp->sub2video_end_pts = end;
    ifp->sub2video_initialize = false;
}

int input_filter_send_subtitle(InputFilter* ifp, AVFrame* frame) {
    // Until the graph has its source, subtitles wait as clones in frame_queue and the caller keeps
    // its own frame.
    if (!ifp->source) {
        if (!frame) return 0;
        AVFrame* clone = av_frame_clone(frame);
        if (!clone) return AVERROR(ENOMEM);
        ifp->frame_queue.push_back(clone);
        return 0;
    }
    if (!frame) {
        // A canvas still showing a subtitle is cleared at the end.
        if (!ifp->sub2video_initialize && ifp->sub2video_end_pts < INT64_MAX)
            sub2video_update(ifp, INT64_MAX, nullptr);
        ifp->eof = true;
        return av_buffersrc_add_frame(ifp->source, nullptr);
    }
    if (frame->width > 0 && frame->height > 0) {
        ifp->width = frame->width;
        ifp->height = frame->height;
    }
    sub2video_update(ifp, INT64_MIN, frame_subtitle(frame));
    return 0;
}

void input_filter_subtitle_heartbeat(InputFilter* ifp, int64_t pts, AVRational tb) {
    if (!ifp->source || pts == AV_NOPTS_VALUE) return;
    // One tick before the other stream's time. With pts 50 in 1/25 and a 1/1000 time base, t is
    // 1999; if the subtitle ended at 1500, a blank canvas is sent for 1500.
    const int64_t t = av_rescale_q(pts, tb, ifp->time_base) - 1;
    if (t <= ifp->sub2video_last_pts) return;
    if (t >= ifp->sub2video_end_pts || ifp->sub2video_initialize) sub2video_update(ifp, t + 1, nullptr);
    // The graph waits for this input: give it the canvas again.
    if (av_buffersrc_get_nb_failed_requests(ifp->source) && ifp->sub2video_canvas->buf[0]) push_canvas(ifp, t);
}

}  // namespace fftools
