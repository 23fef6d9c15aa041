/*
 * Generates small media files with the FFmpeg libraries and decodes files back into counts,
 * timestamps and planes that can be compared with what went in. The container writers share one
 * path: openEncoder adds a stream, the muxer header is written, frames pass through drain into the
 * muxer, and finish flushes, writes the trailer and frees. Streams have to exist before the
 * header, and the header may change their time base, so packets are rescaled only as they are
 * written. Picture and tone content is computed from position and frame or sample number, so equal
 * arguments give equal input. Writers return an empty string on success and an error text
 * otherwise, while decode_video and probe put theirs in the result.
 */
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace fftools::test {

namespace {

std::string errorText(const char* what, int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof(buf));
    return std::string(what) + ": " + buf;
}

// Pairs an encoder with the muxer stream its packets go to. The stream belongs to the format
// context and is freed with it, whereas the codec context needs its own free.
struct Encoded {
    AVCodecContext* ctx = nullptr;
    AVStream* st = nullptr;
    // Counts the audio samples sent so far. Audio encoders here use a time base of one sample, so
    // the count is also the timestamp of the next frame.
    int64_t next_pts = 0;
};

// Sends one frame and writes every packet the encoder has ready; a null frame starts the final
// flush. An encoder may hold frames back, so a call can succeed without writing anything.
int drain(AVFormatContext* oc, Encoded& e, AVFrame* frame) {
    int ret = avcodec_send_frame(e.ctx, frame);
    if (ret < 0) return ret;
    AVPacket* pkt = av_packet_alloc();
    while ((ret = avcodec_receive_packet(e.ctx, pkt)) >= 0) {
        // Packets come out in the encoder's time base, while the stream may have been given
        // another by the header. From 1/30 to 1/15360, for example, a pts of 2 becomes 1024.
        av_packet_rescale_ts(pkt, e.ctx->time_base, e.st->time_base);
        pkt->stream_index = e.st->index;
        // The muxer takes over the packet's reference and leaves the packet blank, so it can be
        // filled again without an unref.
        if ((ret = av_interleaved_write_frame(oc, pkt)) < 0) break;
    }
    av_packet_free(&pkt);
    // EAGAIN means the encoder wants more input and EOF that its flush is complete; both are the
    // normal way out of the loop, so they count as success.
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? 0 : ret;
}

// The setup callback runs before avcodec_open2, because size, format and rate must be fixed by
// then. Stream parameters are copied only after opening, when the encoder has filled in values
// such as its extradata.
int openEncoder(AVFormatContext* oc, Encoded& e, const AVCodec* codec,
                const std::function<void(AVCodecContext*)>& setup, AVDictionary** opts) {
    e.st = avformat_new_stream(oc, nullptr);
    e.ctx = avcodec_alloc_context3(codec);
    if (!e.st || !e.ctx) return AVERROR(ENOMEM);
    setup(e.ctx);
    // Containers with this flag store codec headers once for the stream instead of inside packets.
    // The encoder must know before it opens, or it would not put them in the extradata that is
    // copied below.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) e.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int ret = avcodec_open2(e.ctx, codec, opts);
    if (ret < 0) return ret;
    // This is only a request to the muxer, which may choose another time base when it writes the
    // header.
    e.st->time_base = e.ctx->time_base;
    return avcodec_parameters_from_context(e.st->codecpar, e.ctx);
}

// A yuv420p picture encoder of the size and rate, on one thread.
void setVideo(AVCodecContext* c, int width, int height, int fps) {
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so callers can use the frame number as the pts.
    c->time_base = {1, fps};
    c->framerate = {fps, 1};
    c->thread_count = 1;
}

// A float-planar 44.1 kHz audio encoder of the given channels and bit rate.
int openAudioEncoder(AVFormatContext* oc, Encoded& e, const AVCodec* codec, int channels, int64_t bit_rate) {
    return openEncoder(
        oc, e, codec,
        [&](AVCodecContext* c) {
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->sample_rate = 44100;
            // One tick is one sample, which lets writeTone use its running sample count as the
            // pts.
            c->time_base = {1, 44100};
            c->bit_rate = bit_rate;
            av_channel_layout_default(&c->ch_layout, channels);
        },
        nullptr);
}

// Draws gradients that shift with n, so successive frames differ. Sums wrap at 256 through the
// cast: x 100, y 140 and n 10 give 270, stored as 14. Rows are reached through linesize because it
// can be larger than the width.
void fillPicture(AVFrame* f, int n) {
    for (int y = 0; y < f->height; y++)
        for (int x = 0; x < f->width; x++) f->data[0][y * f->linesize[0] + x] = uint8_t(x + y + n * 3);
    for (int y = 0; y < f->height / 2; y++) {
        for (int x = 0; x < f->width / 2; x++) {
            f->data[1][y * f->linesize[1] + x] = uint8_t(128 + y + n * 2);
            f->data[2][y * f->linesize[2] + x] = uint8_t(64 + x + n * 5);
        }
    }
}

// Fills one float plane per channel, so the frame must be planar float. The phase comes from the
// absolute sample index, start plus i, which lets the sine run on without a jump from one frame to
// the next.
void fillTone(AVFrame* f, int64_t start, int frequency) {
    for (int c = 0; c < f->ch_layout.nb_channels; c++) {
        auto* samples = reinterpret_cast<float*>(f->data[c]);
        for (int i = 0; i < f->nb_samples; i++)
            samples[i] = 0.3f * float(sin(2 * M_PI * frequency * double(start + i) / f->sample_rate));
    }
}

// Writes frames of a sine tone into an already set-up audio encoder.
int writeTone(AVFormatContext* oc, Encoded& a, int64_t total_samples, int frequency) {
    AVFrame* frame = av_frame_alloc();
    frame->format = a.ctx->sample_fmt;
    frame->sample_rate = a.ctx->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &a.ctx->ch_layout);
    // An encoder with a fixed frame size must be fed that many samples. A frame_size of 0 means it
    // sets no such size, and 1152 is used.
    frame->nb_samples = a.ctx->frame_size ? a.ctx->frame_size : 1152;
    int ret = av_frame_get_buffer(frame, 0);
    // Only whole frames are written, so the total can be overshot, and next_pts carries the
    // surplus into the next call. With frames of 1024 and totals of 1470, 2940 and 4410, three
    // calls write two, one and two frames.
    while (ret >= 0 && a.next_pts < total_samples) {
        // The encoder may still hold a reference to the buffer sent last time; this gives the
        // frame a private one before its samples are overwritten.
        if ((ret = av_frame_make_writable(frame)) < 0) break;
        fillTone(frame, a.next_pts, frequency);
        frame->pts = a.next_pts;
        a.next_pts += frame->nb_samples;
        ret = drain(oc, a, frame);
    }
    av_frame_free(&frame);
    return ret;
}

// Takes over oc and the contexts of the listed encoders and frees them on success and failure
// alike, so the caller must not use them afterwards. A negative ret skips the flush and the
// trailer, and is what the returned text describes. A trailer needs a written header, so a failed
// header has to arrive here as a negative ret.
std::string finish(AVFormatContext* oc, std::vector<Encoded*> encs, int ret, const char* what) {
    for (Encoded* e : encs)
        if (ret >= 0 && e->ctx) ret = drain(oc, *e, nullptr);
    if (ret >= 0) ret = av_write_trailer(oc);
    for (Encoded* e : encs) avcodec_free_context(&e->ctx);
    // Formats with AVFMT_NOFILE do their own output and have no file opened here. The close must
    // come before the context that holds pb is freed.
    if (!(oc->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ret < 0 ? errorText(what, ret) : std::string();
}

}  // namespace

std::string make_video(const std::string& path, const VideoSpec& spec) {
    AVFormatContext* oc = nullptr;
    // An empty format passes null, and the muxer is then chosen from the file name's extension.
    int ret =
        avformat_alloc_output_context2(&oc, nullptr, spec.format.empty() ? nullptr : spec.format.c_str(), path.c_str());
    if (!oc) return errorText("muxer", ret);
    Encoded v, a;
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    if (!x264) return finish(oc, {}, AVERROR_ENCODER_NOT_FOUND, "libx264");
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "preset", "ultrafast", 0);
    ret = openEncoder(
        oc, v, x264,
        [&](AVCodecContext* c) {
            setVideo(c, spec.width, spec.height, spec.fps);
            // Equal upper and lower bounds ask for key frames at regular steps: with a gop of 30,
            // at frames 0, 30, 60 and so on.
            c->gop_size = spec.gop;
            c->keyint_min = spec.gop;
        },
        &opts);
    // avcodec_open2 leaves the options it did not recognise in the dictionary, so it still has to
    // be freed.
    av_dict_free(&opts);
    if (ret >= 0 && spec.audio) {
        ret = openAudioEncoder(oc, a, avcodec_find_encoder(AV_CODEC_ID_AAC), 2, 96000);
    }
    if (ret >= 0 && !(oc->oformat->flags & AVFMT_NOFILE)) ret = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (ret >= 0) ret = avformat_write_header(oc, nullptr);
    if (ret < 0) return finish(oc, {}, ret, "video set-up");

    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = spec.width;
    frame->height = spec.height;
    ret = av_frame_get_buffer(frame, 0);
    // Rounding keeps a product such as 28.9999 at 29 frames, where truncation would drop one.
    const int frames = int(lround(spec.seconds * spec.fps));
    for (int n = 0; ret >= 0 && n < frames; n++) {
        if ((ret = av_frame_make_writable(frame)) < 0) break;
        fillPicture(frame, n);
        frame->pts = n;
        ret = drain(oc, v, frame);
        if (ret >= 0 && spec.audio) {
            // The sample total is worked out afresh from the frame count, so rounding does not add
            // up. At 24 fps it is 1837 after the first frame and 3675 after the second, although
            // one frame lasts 1837.5 samples. Writing up to this point after each picture keeps
            // both streams close together for interleaving.
            int64_t samples = int64_t(44100) * (n + 1) / spec.fps;
            ret = writeTone(oc, a, samples, 440);
        }
    }
    av_frame_free(&frame);
    std::vector<Encoded*> encs = {&v};
    if (spec.audio) encs.push_back(&a);
    return finish(oc, encs, ret, "video");
}

// Writes a mono tone in one writeTone call. Length is rounded up to whole encoder frames: one
// second is 44100 samples, which takes 39 frames of 1152, or 44928 samples.
std::string make_mp3(const std::string& path, double seconds, int frequency) {
    AVFormatContext* oc = nullptr;
    int ret = avformat_alloc_output_context2(&oc, nullptr, "mp3", path.c_str());
    if (!oc) return errorText("muxer", ret);
    Encoded a;
    const AVCodec* lame = avcodec_find_encoder_by_name("libmp3lame");
    if (!lame) return finish(oc, {}, AVERROR_ENCODER_NOT_FOUND, "libmp3lame");
    ret = openAudioEncoder(oc, a, lame, 1, 64000);
    if (ret >= 0) ret = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (ret >= 0) ret = avformat_write_header(oc, nullptr);
    if (ret >= 0) ret = writeTone(oc, a, int64_t(seconds * 44100), frequency);
    return finish(oc, {&a}, ret, "mp3");
}

// Puts an attachment stream next to half a second of mono AAC. The attachment's bytes travel in
// its extradata and are written with the header, so it has no encoder and sends no packets.
std::string make_mkv_with_attachment(const std::string& path, const std::string& tag,
                                     const std::vector<uint8_t>& bytes) {
    AVFormatContext* oc = nullptr;
    int ret = avformat_alloc_output_context2(&oc, nullptr, "matroska", path.c_str());
    if (!oc) return errorText("muxer", ret);
    Encoded a;
    ret = openAudioEncoder(oc, a, avcodec_find_encoder(AV_CODEC_ID_AAC), 1, 64000);
    AVStream* att = ret >= 0 ? avformat_new_stream(oc, nullptr) : nullptr;
    if (att) {
        att->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
        att->codecpar->codec_id = AV_CODEC_ID_TTF;
        // The codec parameters free extradata with the FFmpeg allocator, so it must be allocated
        // by it too. The zeroed padding is for parsers that read past the end, and extradata_size
        // leaves it out.
        att->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(att->codecpar->extradata, bytes.data(), bytes.size());
        att->codecpar->extradata_size = int(bytes.size());
        av_dict_set(&att->metadata, "filename", tag.c_str(), 0);
        av_dict_set(&att->metadata, "mimetype", "application/x-truetype-font", 0);
    }
    if (ret >= 0) ret = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (ret >= 0) ret = avformat_write_header(oc, nullptr);
    if (ret >= 0) ret = writeTone(oc, a, 44100 / 2, 330);
    return finish(oc, {&a}, ret, "mkv");
}

// Returns the Y, U and V planes back to back without row padding, the same layout decode_video
// produces for yuv420p, so the two can be compared byte by byte. Chroma sizes round up: a 5x3
// picture has 3x2 chroma planes and takes 15 + 6 + 6 = 27 bytes.
std::vector<uint8_t> pattern_yuv420p(int n, int width, int height) {
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    std::vector<uint8_t> out(size_t(width * height + 2 * cw * ch));
    uint8_t* y = out.data();
    uint8_t* u = y + width * height;
    uint8_t* v = u + cw * ch;
    // Column, row and frame number have different weights, so a shifted picture or a wrong frame
    // changes the values. Column 10, row 2 of frame 3 gives 30 + 10 + 21 = 61.
    for (int r = 0; r < height; r++)
        for (int c = 0; c < width; c++) y[r * width + c] = uint8_t(c * 3 + r * 5 + n * 7);
    for (int r = 0; r < ch; r++)
        for (int c = 0; c < cw; c++) {
            u[r * cw + c] = uint8_t(100 + c * 2 + n);
            v[r * cw + c] = uint8_t(150 + r * 2 - n);
        }
    return out;
}

namespace {

// Copies packed planes row by row, since the frame's rows may be padded. The frame must be yuv420p
// and have the size the planes were made for.
void copyPattern(AVFrame* f, const std::vector<uint8_t>& planes) {
    const int cw = (f->width + 1) / 2, ch = (f->height + 1) / 2;
    const uint8_t* src = planes.data();
    for (int r = 0; r < f->height; r++) memcpy(f->data[0] + r * f->linesize[0], src + r * f->width, size_t(f->width));
    src += f->width * f->height;
    for (int p = 1; p <= 2; p++) {
        for (int r = 0; r < ch; r++) memcpy(f->data[p] + r * f->linesize[p], src + r * cw, size_t(cw));
        src += cw * ch;
    }
}

}  // namespace

// Opens a new encoder for each picture and writes each packet as a complete file. The folder must
// already exist. The first failure ends the run and leaves the earlier files in place.
std::string make_png_frames(const std::string& folder, int count, int width, int height) {
    const AVCodec* png = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!png) return "png encoder missing";
    for (int n = 0; n < count; n++) {
        AVCodecContext* c = avcodec_alloc_context3(png);
        c->width = width;
        c->height = height;
        c->pix_fmt = AV_PIX_FMT_RGB24;
        c->time_base = {1, 30};
        int ret = avcodec_open2(c, png, nullptr);
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_RGB24;
        f->width = width;
        f->height = height;
        if (ret >= 0) ret = av_frame_get_buffer(f, 0);
        // Testing ret in the loop condition keeps the pixels untouched when the encoder or the
        // buffer could not be set up.
        for (int r = 0; ret >= 0 && r < height; r++)
            for (int x = 0; x < width; x++) {
                uint8_t* px = f->data[0] + r * f->linesize[0] + x * 3;
                px[0] = uint8_t(x * 4 + n * 9);
                px[1] = uint8_t(r * 4);
                px[2] = uint8_t(128 + n * 5);
            }
        AVPacket* pkt = av_packet_alloc();
        if (ret >= 0) ret = avcodec_send_frame(c, f);
        // One frame gives one packet straight away, so there is no flush; an EAGAIN here would be
        // reported as an error.
        if (ret >= 0) ret = avcodec_receive_packet(c, pkt);
        if (ret >= 0) {
            char name[64];
            // File numbers start at 1, so n = 0 writes frame_0001.png.
            snprintf(name, sizeof(name), "/frame_%04d.png", n + 1);
            FILE* out = fopen((folder + name).c_str(), "wb");
            // A short write, as on a full disk, counts as a failure just like a file that cannot
            // be opened.
            if (!out || fwrite(pkt->data, 1, size_t(pkt->size), out) != size_t(pkt->size)) ret = AVERROR(EIO);
            if (out) fclose(out);
        }
        av_packet_free(&pkt);
        av_frame_free(&f);
        avcodec_free_context(&c);
        if (ret < 0) return errorText("png", ret);
    }
    return {};
}

// Encodes the pictures of pattern_yuv420p with the encoder named in the spec, optionally with a
// rotation, a PCM tone, chosen timestamps or a change of size on the way.
std::string make_clip(const std::string& path, const ClipSpec& spec) {
    AVFormatContext* oc = nullptr;
    int ret =
        avformat_alloc_output_context2(&oc, nullptr, spec.format.empty() ? nullptr : spec.format.c_str(), path.c_str());
    if (!oc) return errorText("muxer", ret);
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.codec.c_str());
    if (!codec) return finish(oc, {}, AVERROR_ENCODER_NOT_FOUND, spec.codec.c_str());
    // A negative change_size_at means the size never changes, while 0 makes even the first frame
    // use the bigger size.
    const bool grows = spec.change_size_at >= 0;
    Encoded v, a;
    ret = openEncoder(
        oc, v, codec,
        [&](AVCodecContext* c) { setVideo(c, spec.width, spec.height, spec.fps); },
        nullptr);
    if (ret >= 0 && spec.rotation != 0) {
        // A display matrix is nine 32-bit integers, hence 36 bytes. It is attached before the
        // header is written because that is where muxers store it.
        auto* m = reinterpret_cast<int32_t*>(av_stream_new_side_data(v.st, AV_PKT_DATA_DISPLAYMATRIX, 36));
        av_display_rotation_set(m, spec.rotation);
    }
    if (ret >= 0 && spec.audio) {
        ret = openEncoder(
            oc, a, avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE),
            [](AVCodecContext* c) {
                c->sample_fmt = AV_SAMPLE_FMT_S16;
                c->sample_rate = 44100;
                c->time_base = {1, 44100};
                av_channel_layout_default(&c->ch_layout, 1);
            },
            nullptr);
    }
    if (ret >= 0 && !(oc->oformat->flags & AVFMT_NOFILE)) ret = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (ret >= 0) ret = avformat_write_header(oc, nullptr);
    if (ret < 0) return finish(oc, {}, ret, "clip set-up");
    // A raw stream changes its size mid-stream where its packets simply grow: a
    // second encoder of the bigger size writes into the same stream.
    Encoded bigger;
    bigger.st = v.st;
    for (int n = 0; ret >= 0 && n < spec.frames; n++) {
        const bool big = grows && n >= spec.change_size_at;
        const int w = big ? spec.width + 16 : spec.width, h = big ? spec.height + 16 : spec.height;
        // The second encoder opens at the first frame that needs it. For 64x48 with a change at 5,
        // frames 0 to 4 are raw packets of 4608 bytes and later ones, at 80x64, take 7680. Raw
        // encoders hold no frames back, so packets of the two do not mix.
        if (big && !bigger.ctx) {
            bigger.ctx = avcodec_alloc_context3(codec);
            setVideo(bigger.ctx, w, h, spec.fps);
            if ((ret = avcodec_open2(bigger.ctx, codec, nullptr)) < 0) break;
        }
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_YUV420P;
        f->width = w;
        f->height = h;
        ret = av_frame_get_buffer(f, 0);
        if (ret >= 0) {
            copyPattern(f, pattern_yuv420p(n, w, h));
            // A non-empty pts list needs an entry for each frame, as the index is not checked. Its
            // unit is one frame duration, so 0, 1, 3 leaves a gap of one frame.
            f->pts = spec.pts.empty() ? n : spec.pts[size_t(n)];
            ret = drain(oc, big ? bigger : v, f);
        }
        av_frame_free(&f);
        if (ret >= 0 && spec.audio) {
            AVFrame* s = av_frame_alloc();
            s->format = AV_SAMPLE_FMT_S16;
            s->sample_rate = 44100;
            av_channel_layout_default(&s->ch_layout, 1);
            // PCM accepts any frame length, so each picture gets one audio frame of its own
            // duration: 1470 samples at 30 fps, and 1837 at 24 fps, where the half sample is cut.
            s->nb_samples = 44100 / spec.fps;
            ret = av_frame_get_buffer(s, 0);
            if (ret >= 0) {
                auto* d = reinterpret_cast<int16_t*>(s->data[0]);
                // Adding next_pts keeps the sine continuous between frames. One period is 2π times
                // 20, about 126 samples, or roughly 351 Hz.
                for (int i = 0; i < s->nb_samples; i++) d[i] = int16_t(3000 * sin(double(a.next_pts + i) / 20));
                s->pts = a.next_pts;
                a.next_pts += s->nb_samples;
                ret = drain(oc, a, s);
            }
            av_frame_free(&s);
        }
    }
    // This encoder is not in the list given to finish, so it must be flushed here, before the
    // trailer is written. An earlier error is kept and skips the flush.
    if (bigger.ctx) ret = ret < 0 ? ret : drain(oc, bigger, nullptr);
    avcodec_free_context(&bigger.ctx);
    std::vector<Encoded*> encs = {&v};
    if (spec.audio) encs.push_back(&a);
    return finish(oc, encs, ret, "clip");
}

// Decodes the best video stream to its end. Failing to open the file, find a video stream or open
// a decoder returns early with an error, while packets the decoder refuses are only counted.
DecodedVideo decode_video(const std::string& path, bool keep_planes) {
    DecodedVideo out;
    AVFormatContext* ic = nullptr;
    int ret = avformat_open_input(&ic, path.c_str(), nullptr, nullptr);
    if (ret < 0) {
        out.error = errorText("open", ret);
        return out;
    }
    // The failure is noted but does not stop the decoding, so a result can hold both an error and
    // frames.
    if ((ret = avformat_find_stream_info(ic, nullptr)) < 0) out.error = errorText("stream info", ret);
    const int idx = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (idx < 0) {
        out.error = "no video stream";
        avformat_close_input(&ic);
        return out;
    }
    AVStream* st = ic->streams[idx];
    out.codec = avcodec_get_name(st->codecpar->codec_id);
    out.time_base = av_q2d(st->time_base);
    out.frame_rate = av_q2d(st->avg_frame_rate);
    size_t sdSize = 0;
    // The size is checked first because the angle is computed from all nine integers. The separate
    // flag tells a matrix of 0 degrees from no matrix at all.
    if (const uint8_t* m = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &sdSize); m && sdSize >= 36) {
        out.has_display_matrix = true;
        out.display_rotation = int32_t(lround(av_display_rotation_get(reinterpret_cast<const int32_t*>(m))));
    }
    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = dec ? avcodec_alloc_context3(dec) : nullptr;
    if (!c || avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, dec, nullptr) < 0) {
        out.error = "decoder";
        avcodec_free_context(&c);
        avformat_close_input(&ic);
        return out;
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    auto receive = [&] {
        // Runs until the decoder has no frame left, so the next packet is not refused for want of
        // room. Width, height and pixel format are overwritten each time and end up as those of
        // the last frame.
        while (avcodec_receive_frame(c, f) >= 0) {
            out.width = f->width;
            out.height = f->height;
            out.pix_fmt = av_get_pix_fmt_name(AVPixelFormat(f->format));
            // Uses the decoder's best estimate, which can fill in for a missing pts. The value is
            // in stream ticks; multiplied by time_base it gives seconds.
            out.pts.push_back(f->best_effort_timestamp);
            if (f->key_frame) {
                out.key_frames++;
                // The timestamp was already added above, so size minus one is this frame's index
                // in output order.
                out.key_frame_indexes.push_back(int(out.pts.size()) - 1);
            }
            if (keep_planes) {
                // An alignment of 1 packs the rows without padding. A failure gives a negative
                // size, which is clamped so that the vector is merely empty.
                const int size = av_image_get_buffer_size(AVPixelFormat(f->format), f->width, f->height, 1);
                std::vector<uint8_t> buf(size_t(std::max(size, 0)));
                av_image_copy_to_buffer(buf.data(), size, f->data, f->linesize, AVPixelFormat(f->format), f->width,
                                        f->height, 1);
                out.planes.push_back(std::move(buf));
            }
            av_frame_unref(f);
        }
    };
    while (av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == idx) {
            if (avcodec_send_packet(c, pkt) < 0) out.decode_errors++;
            receive();
        }
        av_packet_unref(pkt);
    }
    // A null packet starts draining, which releases the frames the decoder was holding back for
    // reordering.
    avcodec_send_packet(c, nullptr);
    receive();
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    avformat_close_input(&ic);
    return out;
}

// Lists every stream and decodes all audio and video to the end, adding up the counts over the
// streams of each kind.
Probe probe(const std::string& path) {
    Probe p;
    AVFormatContext* ic = nullptr;
    int ret = avformat_open_input(&ic, path.c_str(), nullptr, nullptr);
    if (ret < 0) {
        p.error = errorText("open", ret);
        return p;
    }
    if ((ret = avformat_find_stream_info(ic, nullptr)) < 0) p.error = errorText("stream info", ret);
    p.format = ic->iformat->name;
    // Container durations are in microseconds and become seconds; -1 stands for unknown.
    p.duration = ic->duration == AV_NOPTS_VALUE ? -1 : ic->duration / double(AV_TIME_BASE);
    std::vector<AVCodecContext*> decoders(ic->nb_streams, nullptr);
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVStream* st = ic->streams[i];
        StreamInfo s;
        s.codec = avcodec_get_name(st->codecpar->codec_id);
        const char* type = av_get_media_type_string(st->codecpar->codec_type);
        s.type = type ? type : "unknown";
        // A stream without its own duration takes the container's, which may itself be -1.
        // Otherwise ticks are scaled: 30720 at 1/15360 is 2 seconds.
        s.duration = st->duration == AV_NOPTS_VALUE ? p.duration : st->duration * av_q2d(st->time_base);
        p.streams.push_back(s);
        const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
        // Such streams are already listed with codec and type; their decoder entry stays null, and
        // the loops below skip them.
        if (!dec || (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO && st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO))
            continue;
        decoders[i] = avcodec_alloc_context3(dec);
        avcodec_parameters_to_context(decoders[i], st->codecpar);
        // Freeing also resets the entry to null, so a stream whose decoder did not open is skipped
        // like one without a decoder.
        if (avcodec_open2(decoders[i], dec, nullptr) < 0) avcodec_free_context(&decoders[i]);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&](unsigned i) {
        while (avcodec_receive_frame(decoders[i], frame) >= 0) {
            if (decoders[i]->codec_type == AVMEDIA_TYPE_VIDEO)
                p.decoded_video_frames++;
            else {
                p.decoded_audio_frames++;
                p.decoded_audio_samples += frame->nb_samples;
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(ic, pkt) >= 0) {
        unsigned i = unsigned(pkt->stream_index);
        // Some demuxers add streams while reading, so a packet's index can lie beyond the table
        // sized at the start.
        if (i < decoders.size() && decoders[i]) {
            if (avcodec_send_packet(decoders[i], pkt) < 0) p.decode_errors++;
            receive(i);
        }
        av_packet_unref(pkt);
    }
    for (unsigned i = 0; i < decoders.size(); i++) {
        if (!decoders[i]) continue;
        avcodec_send_packet(decoders[i], nullptr);
        receive(i);
        avcodec_free_context(&decoders[i]);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&ic);
    return p;
}

// Lists the types of the top-level boxes in file order. Payloads are skipped unread, so nested
// boxes do not appear, and a file that cannot be opened gives an empty list.
std::vector<std::string> mp4_boxes(const std::string& path) {
    std::vector<std::string> boxes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return boxes;
    for (;;) {
        unsigned char h[16];
        if (fread(h, 1, 8, f) != 8) break;
        uint64_t size = (uint64_t(h[0]) << 24) | (uint64_t(h[1]) << 16) | (uint64_t(h[2]) << 8) | h[3];
        // The type is stored before the size is judged, so a last box of size 0, which runs to the
        // end of the file, is still listed.
        boxes.emplace_back(reinterpret_cast<char*>(h + 4), 4);
        uint64_t header = 8;
        // A size of 1 says that the real size follows as a 64-bit big-endian number, which makes
        // the header 16 bytes long.
        if (size == 1) {
            if (fread(h + 8, 1, 8, f) != 8) break;
            size = 0;
            for (int i = 8; i < 16; i++) size = (size << 8) | h[i];
            header = 16;
        }
        // A size below the header length would move the position backwards and could repeat the
        // same bytes for ever.
        if (size == 0 || size < header) break;
        // The size includes the header already read, so a box of 32 bytes skips 24. Seeking past
        // the end succeeds, and the next short read then ends the loop.
        if (fseeko(f, off_t(size - header), SEEK_CUR) != 0) break;
    }
    fclose(f);
    return boxes;
}

}  // namespace fftools::test
