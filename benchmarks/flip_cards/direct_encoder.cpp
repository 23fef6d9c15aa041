/*
 * Turns a run of equally sized images into an MPEG-4 video in an MP4 file, one encoder and one
 * muxer per object. The constructor sets up the whole chain, and each image is then converted to
 * yuv420p, sent to the encoder and followed by a drain that writes the packets ready so far.
 * Finishing drains the rest and closes the file's structure, so it comes once, after the last
 * image. The first failure is kept as the error text, and later calls then return false.
 */
#include "benchmarks/flip_cards/direct_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace quillon::bench {

struct DirectEncoder::Libav {
    AVFormatContext* file = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    QSize size;
    bool headerWritten = false;

    // Also runs on a half-built object when the constructor returned early: the free functions
    // accept null, and only the file needs a check because its pb is read. The output is closed
    // before its context is freed, since freeing the context does not close it. The stream belongs
    // to the file and goes with it.
    ~Libav() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scale);
        avcodec_free_context(&codec);
        if (file) {
            if (file->pb) avio_closep(&file->pb);
            avformat_free_context(file);
        }
    }
};

DirectEncoder::DirectEncoder(const QString& path, QSize size) : av_(std::make_unique<Libav>()) {
    av_->size = size;
    const QByteArray name = path.toUtf8();
    int rc = avformat_alloc_output_context2(&av_->file, nullptr, "mp4", name.constData());
    if (rc < 0 || !av_->file) {
        fail(QStringLiteral("no MP4 muxer"), rc);
        return;
    }
    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    av_->codec = mpeg4 ? avcodec_alloc_context3(mpeg4) : nullptr;
    if (!av_->codec) {
        fail(QStringLiteral("no MPEG-4 encoder"), AVERROR_ENCODER_NOT_FOUND);
        return;
    }
    AVCodecContext* c = av_->codec;
    // The pad filter's even sides.
    c->width = (size.width() + 1) / 2 * 2;
    // Integer division rounds an odd side up: 75 gives 76 / 2 * 2 = 76, and 76 gives 77 / 2 * 2 =
    // 76.
    c->height = (size.height() + 1) / 2 * 2;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, 30};
    c->framerate = AVRational{30, 1};
    c->bit_rate = 2'000'000;
    c->thread_count = 0;
    // Must be set before the encoder opens: MP4 keeps the codec's setup data in the file's header,
    // not in the packets.
    if (av_->file->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(c, mpeg4, nullptr)) < 0) {
        fail(QStringLiteral("the encoder did not open"), rc);
        return;
    }
    av_->stream = avformat_new_stream(av_->file, nullptr);
    if (!av_->stream || (rc = avcodec_parameters_from_context(av_->stream->codecpar, c)) < 0) {
        fail(QStringLiteral("no stream"), rc);
        return;
    }
    av_->stream->time_base = c->time_base;
    if ((rc = avio_open(&av_->file->pb, name.constData(), AVIO_FLAG_WRITE)) < 0 ||
        (rc = avformat_write_header(av_->file, nullptr)) < 0) {
        fail(QStringLiteral("the file did not open"), rc);
        return;
    }
    av_->headerWritten = true;
    av_->frame = av_frame_alloc();
    av_->packet = av_packet_alloc();
    av_->frame->format = c->pix_fmt;
    av_->frame->width = c->width;
    av_->frame->height = c->height;
    if (!av_->frame || !av_->packet || (rc = av_frame_get_buffer(av_->frame, 0)) < 0) {
        fail(QStringLiteral("no frame"), rc);
        return;
    }
    av_->scale = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                                AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!av_->scale) fail(QStringLiteral("no converter"), AVERROR(EINVAL));
}

// Defined here because the unique_ptr needs the complete Libav to delete it.
DirectEncoder::~DirectEncoder() = default;

bool DirectEncoder::fail(const QString& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    error_ = what + QStringLiteral(": ") + QString::fromUtf8(text);
    return false;
}

bool DirectEncoder::drain(bool flushing) {
    for (;;) {
        const int rc = avcodec_receive_packet(av_->codec, av_->packet);
        // EAGAIN means the encoder wants another frame first; the end of the stream is a normal
        // result only while flushing.
        if (rc == AVERROR(EAGAIN) || (flushing && rc == AVERROR_EOF)) return true;
        if (rc < 0) return fail(QStringLiteral("encoding failed"), rc);
        // The muxer may have changed the stream's time base when writing the header. With 1/15360,
        // for example, pts 1 in 1/30 s becomes 512.
        av_packet_rescale_ts(av_->packet, av_->codec->time_base, av_->stream->time_base);
        av_->packet->stream_index = av_->stream->index;
        const int written = av_interleaved_write_frame(av_->file, av_->packet);
        if (written < 0) return fail(QStringLiteral("writing failed"), written);
    }
}

bool DirectEncoder::add(const QImage& image) {
    if (!ok()) return false;
    const QImage bgra = image.size() == av_->size && image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.scaled(av_->size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The encoder may still hold a reference to the last frame's buffer, so it must not be
    // overwritten in place.
    int rc = av_frame_make_writable(av_->frame);
    if (rc < 0) return fail(QStringLiteral("no frame"), rc);
    const uint8_t* source[] = {bgra.constBits()};
    const int stride[] = {int(bgra.bytesPerLine())};
    sws_scale(av_->scale, source, stride, 0, bgra.height(), av_->frame->data, av_->frame->linesize);
    av_->frame->pts = next_++;
    if ((rc = avcodec_send_frame(av_->codec, av_->frame)) < 0) return fail(QStringLiteral("encoding failed"), rc);
    return drain(false);
}

bool DirectEncoder::finish() {
    if (!ok()) return false;
    // A null frame starts the flush; the encoder takes no further images after it.
    const int rc = avcodec_send_frame(av_->codec, nullptr);
    if (rc < 0) return fail(QStringLiteral("flushing failed"), rc);
    if (!drain(true)) return false;
    const int trailer = av_write_trailer(av_->file);
    if (trailer < 0) return fail(QStringLiteral("the file's end was not written"), trailer);
    return true;
}

}  // namespace quillon::bench
