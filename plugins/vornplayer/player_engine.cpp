/*
 * Plays the video of a file or network stream by decoding it on a worker thread into one RGBA
 * buffer and telling the owner through callbacks. The control functions change the state, the
 * pause flag and the seek request under lock, and the worker picks them up between packets and
 * frames. A source is assigned in the idle state, then prepared, then started; after a stop, an
 * error or the end, only a reset makes the player take a source again. The worker leaves the media
 * open when it ends, and stopWorker closes it after the join.
 */
#include "plugins/vornplayer/player_engine.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/lib_compat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// With both sides at the limit a picture takes 16384 x 16384 x 4 = 1073741824 bytes, which still
// fits an int. The byte limit starts to matter only if the side limit is raised.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxBytes = INT32_MAX;
// The network protocols' I/O time-out, in microseconds.
constexpr const char* kIoTimeout = "10000000";

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// The contexts and stream indexes belong to the worker while it runs and are touched by another
// thread only after the join. The two mutexes guard different things: lock the control state,
// bufferLock the picture.
struct NativePlayer {
    AVFormatContext* input = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    std::string url;
    bool hasUrl = false;

    // Changed under lock; the stop request is also read by the I/O interrupt callback.
    int state = PLAYER_STATE_IDLE;
    std::atomic<bool> stopRequest{false};
    bool pause = false;
    bool seekRequest = false;
    int64_t seekTarget = 0;

    // Guarded by bufferLock; only the worker writes it.
    std::mutex bufferLock;
    uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    AVPixelFormat sourceFormat = AV_PIX_FMT_NONE;
    bool hasFrame = false;

    // Duration and position are in milliseconds, and atomic so that they can be read without
    // either mutex.
    std::atomic<int64_t> duration{0};
    std::atomic<int64_t> position{0};
    std::atomic<float> volume{1.0f};

    std::thread worker;
    std::mutex lock;
    std::condition_variable wake;

    player_event_fn onEvent = nullptr;
    void* eventUser = nullptr;
    player_frame_fn onFrame = nullptr;
    void* frameUser = nullptr;
    // Replaces av_usleep for the wait between frames when set; it gets the time in microseconds.
    player_sleep_fn sleep = nullptr;
    void* sleepUser = nullptr;
};

namespace {

// Runs the callback on the calling thread: the worker for most events, the caller of start or
// pause for those two. It is called with neither mutex held, so that a callback can use functions
// that lock them.
void raise(NativePlayer* p, int32_t code, int32_t first = 0, int32_t second = 0) {
    if (p->onEvent) p->onEvent(p->eventUser, code, first, second);
}

void setState(NativePlayer* p, int state) {
    std::lock_guard g(p->lock);
    p->state = state;
}

// Opens and reads see a stop request, so stop, reset and destroy return within a read.
int interruptRequested(void* opaque) { return static_cast<NativePlayer*>(opaque)->stopRequest.load() ? 1 : 0; }

// Called only after the worker is joined, so the contexts need no lock. The picture does, because
// a snapshot may be reading it on another thread.
void closeMedia(NativePlayer* p) {
    sws_freeContext(p->scaler);
    p->scaler = nullptr;
    avcodec_free_context(&p->video);
    avcodec_free_context(&p->audio);
    avformat_close_input(&p->input);
    std::lock_guard g(p->bufferLock);
    av_freep(&p->rgba);
    p->videoIndex = -1;
    p->audioIndex = -1;
    p->width = 0;
    p->height = 0;
    p->stride = 0;
    p->sourceFormat = AV_PIX_FMT_NONE;
    p->hasFrame = false;
}

// Builds the scaler and the zeroed buffer for a picture geometry; answers 0 or -1.
// The caller holds the buffer lock.
int buildConversion(NativePlayer* p, int width, int height, AVPixelFormat format) {
    if (!player_frame_size_allowed(width, height) || format == AV_PIX_FMT_NONE) return -1;
    SwsContext* scaler =
        sws_getContext(width, height, format, width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return -1;
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGBA, width, height, 1);
    uint8_t* rgba = size > 0 ? static_cast<uint8_t*>(av_mallocz(size_t(size))) : nullptr;
    if (!rgba) {
        sws_freeContext(scaler);
        return -1;
    }
    // The old scaler and buffer go only once both new ones exist, so a failure above leaves the
    // previous picture and geometry whole.
    sws_freeContext(p->scaler);
    av_free(p->rgba);
    p->scaler = scaler;
    p->rgba = rgba;
    p->width = width;
    p->height = height;
    p->stride = width * 4;
    p->sourceFormat = format;
    return 0;
}

AVCodecContext* openDecoder(AVStream* st, int threads) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    if (avcodec_parameters_to_context(ctx, st->codecpar) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    if (threads > 0) ctx->thread_count = threads;
    // A failed open frees the context and sets ctx to null, so the caller gets null as for the
    // other failures.
    if (avcodec_open2(ctx, codec, nullptr) < 0) avcodec_free_context(&ctx);
    return ctx;
}

int openMedia(NativePlayer* p) {
    const std::string shown = fftools::redact_url_credentials(p->url);
    // Only what the command engine's rules allow: local files inside the
    // folders the app allowed, and the network protocols of the players.
    int ret = fftools::AccessPolicy::instance().check(nullptr, p->url);
    // The list is read under the player's own stop request.
    const AVIOInterruptCB interrupt = {interruptRequested, p};
    if (ret >= 0 && fftools::looks_like_concat_list(p->url))
        ret = fftools::check_concat_list(nullptr, p->url, &interrupt);
    if (ret < 0) return ret;

    AVDictionary* options = nullptr;
    if (p->url.find("rtsp://") != std::string::npos) {
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
        av_dict_set(&options, "max_delay", "500000", 0);
    }
    av_dict_set(&options, "timeout", kIoTimeout, 0);
    fftools::restrict_protocols(&options);

    AVFormatContext* ic = avformat_alloc_context();
    if (!ic) {
        av_dict_free(&options);
        return AVERROR(ENOMEM);
    }
    // Set before the open, so that a stop request can also break off a connection attempt.
    ic->interrupt_callback.callback = interruptRequested;
    ic->interrupt_callback.opaque = p;
    fftools::install_access_checks(ic);
    ret = avformat_open_input(&ic, p->url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) {
        if (!p->stopRequest)
            av_log(nullptr, AV_LOG_ERROR, "The player could not open '%s': %s\n", shown.c_str(), errorText(ret).c_str());
        return ret;
    }
    // Stored only after success, because avformat_open_input frees the context itself when it
    // fails. From here on an error can simply return: closeMedia releases what was opened.
    p->input = ic;
    if ((ret = avformat_find_stream_info(ic, nullptr)) < 0) return ret;
    // The container's duration is in microseconds, so 12500000 becomes 12500 ms. An unknown
    // duration becomes 0, which also turns off the wait between frames in present.
    p->duration = ic->duration != AV_NOPTS_VALUE && ic->duration > 0 ? ic->duration / 1000 : 0;

    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVStream* st = ic->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        // The index is set only when the decoder opens, so a stream that cannot be decoded is
        // passed over and the next one of its kind is tried.
        if (type == AVMEDIA_TYPE_VIDEO && p->videoIndex < 0) {
            if ((p->video = openDecoder(st, 2))) p->videoIndex = int(i);
        } else if (type == AVMEDIA_TYPE_AUDIO && p->audioIndex < 0) {
            if ((p->audio = openDecoder(st, 0))) p->audioIndex = int(i);
        }
    }
    if (p->videoIndex < 0) {
        av_log(nullptr, AV_LOG_ERROR, "'%s' has no video stream the player can decode.\n", shown.c_str());
        return -1;
    }
    std::lock_guard g(p->bufferLock);
    if (buildConversion(p, p->video->width, p->video->height, p->video->pix_fmt) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "The player cannot show pictures of %dx%d.\n", p->video->width,
               p->video->height);
        return -1;
    }
    return 0;
}

// Waits while paused; answers false on a stop request.
bool waitWhilePaused(NativePlayer* p) {
    std::unique_lock g(p->lock);
    // The stop request is part of the condition because a paused worker must still wake up to be
    // joined.
    p->wake.wait(g, [p] { return !p->pause || p->stopRequest; });
    return !p->stopRequest;
}

// Shows one decoded frame: converts it, moves the position, calls the frame
// callback and waits the frame's duration.
void present(NativePlayer* p, AVFrame* frame) {
    const AVStream* st = p->input->streams[p->videoIndex];
    bool resized = false;
    {
        std::lock_guard g(p->bufferLock);
        const AVPixelFormat format = AVPixelFormat(frame->format);
        if (frame->width != p->width || frame->height != p->height || format != p->sourceFormat) {
            // A frame of another geometry gets a scaler and buffer of its own; one
            // the player cannot hold is refused and the previous picture stays.
            if (buildConversion(p, frame->width, frame->height, format) < 0) return;
            resized = true;
        }
        uint8_t* dst[4] = {p->rgba, nullptr, nullptr, nullptr};
        int dstStride[4] = {p->stride, 0, 0, 0};
        sws_scale(p->scaler, frame->data, frame->linesize, 0, p->height, dst, dstStride);
        p->hasFrame = true;
    }
    // Raised after bufferLock is released; the size can be read without it because only this
    // thread changes it while it runs.
    if (resized) raise(p, PLAYER_EVENT_VIDEO_SIZE, p->width, p->height);
    const bool timed = frame->pts != AV_NOPTS_VALUE;
    // Goes through microseconds to milliseconds: a pts of 180000 in a 1/90000 time base is 2000000
    // microseconds, stored as 2000.
    if (timed) p->position = av_rescale_q(frame->pts, st->time_base, AVRational{1, 1000000}) / 1000;
    if (p->onFrame) p->onFrame(p->frameUser);
    // Without a known duration, as with a live stream, frames are shown as fast as they arrive.
    // Otherwise the frame's own duration sets the wait: 1 tick of a 1/25 time base gives 40000
    // microseconds.
    if (p->duration > 0 && timed) {
        const int64_t d =
            av_rescale_q(fftools::compat::frame_duration(frame), st->time_base, AVRational{1, 1000000});
        if (d >= 1 && d <= 99999) {
            if (p->sleep)
                p->sleep(p->sleepUser, d);
            else
                av_usleep(unsigned(d));
        }
    }
}

// Takes every frame the video decoder has ready; answers false on a stop request.
bool receiveFrames(NativePlayer* p, AVFrame* frame) {
    // Ends when the decoder needs another packet or is fully drained. Emptying it after each
    // packet also leaves it room to accept the next one.
    while (avcodec_receive_frame(p->video, frame) >= 0) {
        present(p, frame);
        av_frame_unref(frame);
        // A pause takes effect here, with the frame just shown left in the buffer.
        if (p->stopRequest || !waitWhilePaused(p)) return false;
    }
    return true;
}

void work(NativePlayer* p) {
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int ret = pkt && frame ? openMedia(p) : AVERROR(ENOMEM);
    if (ret < 0) {
        // An open cut short by a stop is no error of the media.
        if (!p->stopRequest) {
            setState(p, PLAYER_STATE_ERROR);
            raise(p, PLAYER_EVENT_ERROR, ret);
        }
    } else {
        setState(p, PLAYER_STATE_PREPARED);
        raise(p, PLAYER_EVENT_PREPARED);
        raise(p, PLAYER_EVENT_VIDEO_SIZE, p->width, p->height);
        {
            std::unique_lock g(p->lock);
            // The media is open, but nothing is read until player_engine_start moves the state on
            // or a stop is requested.
            p->wake.wait(g, [p] { return p->stopRequest || p->state != PLAYER_STATE_PREPARED; });
        }
        while (!p->stopRequest) {
            if (!waitWhilePaused(p)) break;
            bool seek = false;
            int64_t target = 0;
            {
                std::lock_guard g(p->lock);
                // The request is copied and cleared under lock, and the seek itself runs outside
                // it. A seek asked for meanwhile sets the flag again and is served on the next
                // round.
                if (p->seekRequest) {
                    seek = true;
                    target = p->seekTarget;
                    p->seekRequest = false;
                }
            }
            if (seek) {
                // Stream -1 takes the target in microseconds, so 5000 ms becomes 5000000. The
                // backward flag picks a key frame at or before the target, from which decoding can
                // begin.
                av_seek_frame(p->input, -1, target * 1000, AVSEEK_FLAG_BACKWARD);
                // Drops what the decoders hold from the old position, which would otherwise be
                // shown after the seek.
                avcodec_flush_buffers(p->video);
                if (p->audio) avcodec_flush_buffers(p->audio);
                raise(p, PLAYER_EVENT_SEEK_COMPLETED);
            }
            ret = av_read_frame(p->input, pkt);
            if (ret < 0) {
                if (p->stopRequest) break;
                const AVIOContext* pb = p->input->pb;
                // avio_feof also answers true after a read error, so the context's own error is
                // needed to tell a broken connection from the end of the data.
                const bool ioError = pb && pb->error < 0 && pb->error != AVERROR_EOF;
                if (ret == AVERROR_EOF || (pb && avio_feof(p->input->pb) && !ioError)) {
                    // The decoder gives the frames it still holds before the end is told.
                    if (avcodec_send_packet(p->video, nullptr) >= 0 && !receiveFrames(p, frame)) break;
                    // Reached only if no stop came while the last frames were shown, so a stopped
                    // player does not report completion.
                    setState(p, PLAYER_STATE_COMPLETED);
                    raise(p, PLAYER_EVENT_COMPLETED);
                } else {
                    const int code = ioError ? pb->error : ret;
                    av_log(nullptr, AV_LOG_ERROR, "The player stopped reading: %s\n", errorText(code).c_str());
                    setState(p, PLAYER_STATE_ERROR);
                    raise(p, PLAYER_EVENT_ERROR, code);
                }
                break;
            }
            const bool video = pkt->stream_index == p->videoIndex;
            const bool sent = video && avcodec_send_packet(p->video, pkt) >= 0;
            // Released before the frames are shown, so the packet's data is not held through their
            // waits or a pause.
            av_packet_unref(pkt);
            if (sent && !receiveFrames(p, frame)) break;
        }
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
}

// Sets the stop request, wakes and joins the worker, closes the media.
void stopWorker(NativePlayer* p, int state) {
    {
        // The flags change under lock so that a worker between testing its condition and going to
        // sleep cannot miss the wake-up below.
        std::lock_guard g(p->lock);
        p->stopRequest = true;
        p->pause = false;
    }
    p->wake.notify_all();
    // The worker uses the contexts without a lock, so it must have ended before they are closed.
    // For the same reason this must not run inside a callback on the worker, which would then wait
    // for itself.
    if (p->worker.joinable()) p->worker.join();
    closeMedia(p);
    // Set after the join, so that no state the worker wrote last can replace it.
    setState(p, state);
}

}  // namespace

extern "C" {

int player_frame_size_allowed(int64_t width, int64_t height) {
    // The sides are tested first, which keeps the product far from overflow: 3840 x 2160 gives
    // 33177600 bytes and passes, while a side of 0 or 16385 is refused.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height * 4 <= kMaxBytes;
}

NativePlayer* player_engine_create(void) { return new (std::nothrow) NativePlayer(); }

void player_engine_destroy(NativePlayer* p) {
    if (!p) return;
    stopWorker(p, PLAYER_STATE_STOPPED);
    delete p;
}

int player_engine_assign_source(NativePlayer* p, const char* url) {
    if (!p || !url) return -1;
    std::lock_guard g(p->lock);
    if (p->state != PLAYER_STATE_IDLE) return -1;
    p->url = url;
    p->hasUrl = true;
    p->state = PLAYER_STATE_INITIALIZED;
    return 0;
}

int player_engine_prepare(NativePlayer* p) {
    if (!p) return -1;
    {
        std::lock_guard g(p->lock);
        if (!p->hasUrl || p->state != PLAYER_STATE_INITIALIZED) return -1;
        p->state = PLAYER_STATE_PREPARING;
        // An earlier stop leaves the request set; without clearing it before the worker starts,
        // the interrupt callback would break off the new open at once.
        p->stopRequest = false;
    }
    // Assigning to a thread object that is still joinable would terminate the program.
    if (p->worker.joinable()) p->worker.join();
    p->worker = std::thread(work, p);
    return 0;
}

int player_engine_start(NativePlayer* p) {
    if (!p) return -1;
    {
        std::lock_guard g(p->lock);
        if (p->state != PLAYER_STATE_PREPARED && p->state != PLAYER_STATE_PAUSED) return -1;
        p->pause = false;
        p->state = PLAYER_STATE_STARTED;
    }
    p->wake.notify_all();
    raise(p, PLAYER_EVENT_STARTED);
    return 0;
}

int player_engine_pause(NativePlayer* p) {
    if (!p) return -1;
    {
        std::lock_guard g(p->lock);
        if (p->state != PLAYER_STATE_STARTED) return -1;
        // No wake-up is needed: the worker looks at the flag before the next packet and after each
        // frame.
        p->pause = true;
        p->state = PLAYER_STATE_PAUSED;
    }
    raise(p, PLAYER_EVENT_PAUSED);
    return 0;
}

int player_engine_stop(NativePlayer* p) {
    if (!p) return -1;
    stopWorker(p, PLAYER_STATE_STOPPED);
    return 0;
}

int player_engine_reset(NativePlayer* p) {
    if (!p) return -1;
    stopWorker(p, PLAYER_STATE_IDLE);
    return 0;
}

// Only records the target, in milliseconds, for the worker's next round. Of several seeks made
// before then the last one counts, and a paused player seeks once it is started again.
int player_engine_seek(NativePlayer* p, int64_t msec) {
    if (!p) return -1;
    std::lock_guard g(p->lock);
    p->seekTarget = msec;
    p->seekRequest = true;
    return 0;
}

void player_engine_volume(NativePlayer* p, float volume) {
    if (!p) return;
    // Clamps to the range 0 to 1: 1.7 is stored as 1 and -0.2 as 0.
    p->volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
}

float player_engine_get_volume(NativePlayer* p) { return p ? p->volume.load() : 0.0f; }

int64_t player_engine_position(NativePlayer* p) { return p ? p->position.load() : 0; }

int64_t player_engine_duration(NativePlayer* p) { return p ? p->duration.load() : 0; }

int player_engine_state(NativePlayer* p) {
    if (!p) return -1;
    std::lock_guard g(p->lock);
    return p->state;
}

const uint8_t* player_engine_frame(NativePlayer* p, int32_t* width, int32_t* height) {
    if (!p || !p->rgba) return nullptr;
    if (width) *width = p->width;
    if (height) *height = p->height;
    return p->rgba;
}

// Encodes the current picture as PNG and returns a malloc'ed copy that the caller releases with
// free(), or null on failure. length is written only on success. bufferLock is held throughout, so
// the worker cannot replace the picture during the encoding but waits if it has a new frame.
uint8_t* player_engine_snapshot_png(NativePlayer* p, size_t* length) {
    if (!p) return nullptr;
    std::lock_guard g(p->bufferLock);
    // Before the first decoded frame the buffer holds no picture of the video.
    if (!p->rgba || !p->hasFrame || p->width <= 0 || p->height <= 0) return nullptr;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    ctx->width = p->width;
    ctx->height = p->height;
    ctx->pix_fmt = AV_PIX_FMT_RGBA;
    ctx->time_base = AVRational{1, 1};
    uint8_t* out = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    if (avcodec_open2(ctx, codec, nullptr) >= 0 && (frame = av_frame_alloc()) && (pkt = av_packet_alloc())) {
        frame->format = AV_PIX_FMT_RGBA;
        frame->width = p->width;
        frame->height = p->height;
        // The frame borrows the player's buffer instead of copying it, which holds only while
        // bufferLock is held.
        frame->data[0] = p->rgba;
        frame->linesize[0] = p->stride;
        frame->pts = 0;
        if (avcodec_send_frame(ctx, frame) >= 0 && avcodec_receive_packet(ctx, pkt) >= 0 && pkt->size > 0) {
            out = static_cast<uint8_t*>(malloc(size_t(pkt->size)));
            if (out) {
                memcpy(out, pkt->data, size_t(pkt->size));
                if (length) *length = size_t(pkt->size);
            }
        }
    }
    av_packet_free(&pkt);
    if (frame) {
        // The buffer is the player's own, not the frame's.
        frame->data[0] = nullptr;
        av_frame_free(&frame);
    }
    avcodec_free_context(&ctx);
    return out;
}

// The worker reads the function and its user pointer without a lock, so this and the two setters
// below belong before player_engine_prepare.
void player_engine_on_event(NativePlayer* p, player_event_fn fn, void* user) {
    if (!p) return;
    p->onEvent = fn;
    p->eventUser = user;
}

void player_engine_on_frame(NativePlayer* p, player_frame_fn fn, void* user) {
    if (!p) return;
    p->onFrame = fn;
    p->frameUser = user;
}

void player_engine_on_sleep(NativePlayer* p, player_sleep_fn fn, void* user) {
    if (!p) return;
    p->sleep = fn;
    p->sleepUser = user;
}
}
