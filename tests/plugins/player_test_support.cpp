/*
 * Draws pictures whose bytes follow from the frame number, encodes them as PNG into an AVI file,
 * shortens event maps to texts, and holds a player's waits under a test's control. The clip writer
 * uses the same drawing function that tests can call, so a decoded frame can be checked against
 * its source. It keeps one encoder per picture size but a single stream. The pacer numbers its
 * waits under a mutex, and the test moves the limit those numbers are compared with.
 */
#include "tests/plugins/player_test_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace quillon::embedding;

namespace vornplayer::test {

std::vector<uint8_t> colour_picture(int n, int width, int height) {
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t* px = &out[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The casts wrap modulo 256 rather than clamp: at n = 14 blue is 200 - 210 = -10,
            // stored as 246.
            px[0] = uint8_t(x * 5 + n * 20);
            px[1] = uint8_t(y * 7 + n * 3);
            px[2] = uint8_t(200 - n * 15);
            px[3] = 255;
        }
    return out;
}

namespace {

std::string failed(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

AVCodecContext* pngEncoder(int width, int height, int fps) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c) return nullptr;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_RGBA;
    c->time_base = {1, fps};
    // Freeing also sets c to null, so a failed open reaches the caller as a null encoder.
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

}  // namespace

std::string make_colour_clip(const std::string& path, const ColourClip& spec) {
    AVFormatContext* oc = nullptr;
    int ret = avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str());
    if (!oc) return failed("muxer", ret);
    AVCodecContext* first = pngEncoder(spec.width, spec.height, spec.fps);
    AVCodecContext* second = spec.change_size_at >= 0 ? pngEncoder(spec.width2, spec.height2, spec.fps) : nullptr;
    AVStream* st = avformat_new_stream(oc, nullptr);
    AVPacket* pkt = av_packet_alloc();
    std::string error;
    if (!first || !st || !pkt || (spec.change_size_at >= 0 && !second)) error = "set-up";
    if (error.empty()) {
        st->time_base = {1, spec.fps};
        avcodec_parameters_from_context(st->codecpar, first);
        if ((ret = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0 ||
            (ret = avformat_write_header(oc, nullptr)) < 0)
            error = failed("header", ret);
    }
    for (int n = 0; error.empty() && n < spec.frames; n++) {
        const bool big = spec.change_size_at >= 0 && n >= spec.change_size_at;
        // The stream's parameters come from the first encoder alone; pictures after the change go
        // into the same stream with another size, which a reader learns from the PNG data.
        AVCodecContext* c = big ? second : first;
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_RGBA;
        f->width = c->width;
        f->height = c->height;
        f->pts = n;
        if ((ret = av_frame_get_buffer(f, 0)) >= 0) {
            const std::vector<uint8_t> px = colour_picture(n, c->width, c->height);
            // Copied row by row because linesize may be padded beyond width * 4.
            for (int y = 0; y < c->height; y++)
                memcpy(f->data[0] + y * f->linesize[0], &px[size_t(y) * size_t(c->width) * 4], size_t(c->width) * 4);
            ret = avcodec_send_frame(c, f);
        }
        av_frame_free(&f);
        while (ret >= 0 && (ret = avcodec_receive_packet(c, pkt)) >= 0) {
            pkt->stream_index = st->index;
            pkt->duration = 1;
            // Writing the header may replace the stream's time base, so the packet is converted
            // from the encoder's.
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            ret = av_interleaved_write_frame(oc, pkt);
        }
        // EAGAIN only means the encoder wants the next frame, the normal end of the inner loop.
        if (ret == AVERROR(EAGAIN)) ret = 0;
        if (ret < 0) error = failed("frame", ret);
    }
    if (error.empty() && (ret = av_write_trailer(oc)) < 0) error = failed("trailer", ret);
    av_packet_free(&pkt);
    avcodec_free_context(&first);
    avcodec_free_context(&second);
    if (oc->pb) avio_closep(&oc->pb);
    avformat_free_context(oc);
    return error;
}

std::string describe_event(const EncodableValue& event) {
    const EncodableValue* code = event.find("event");
    if (!code) return "?";
    if (code->is<std::string>()) {
        const EncodableValue* d = event.find("duration");
        return code->get<std::string>() + "(" + (d && d->is<int32_t>() ? std::to_string(d->get<int32_t>()) : "?") + ")";
    }
    auto num = [&](const char* key) {
        const EncodableValue* v = event.find(key);
        return v && v->is<int32_t>() ? std::to_string(v->get<int32_t>()) : std::string("?");
    };
    return num("event") + "(" + num("arg1") + "," + num("arg2") + ")";
}

void Pacer::sleep(void* user, int64_t microseconds) {
    auto* self = static_cast<Pacer*>(user);
    std::unique_lock lock(self->mutex_);
    self->asked_.push_back(microseconds);
    // The wait's number is its position in asked_, counted from 1. After hold() with three waits
    // recorded, passed_ is 3, so the fourth blocks until one step() makes it 4.
    const size_t mine = self->asked_.size();
    self->cv_.notify_all();
    self->cv_.wait(lock, [&] { return !self->holding_ || self->passed_ >= mine; });
}

void Pacer::hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
    passed_ = asked_.size();
}

void Pacer::open() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    cv_.notify_all();
}

void Pacer::step() {
    std::lock_guard lock(mutex_);
    // A step taken before its wait arrives is kept as credit, and that wait then passes without
    // blocking; the next hold() discards such credit.
    passed_++;
    cv_.notify_all();
}

size_t Pacer::calls() {
    std::lock_guard lock(mutex_);
    return asked_.size();
}

std::vector<int64_t> Pacer::asked() {
    std::lock_guard lock(mutex_);
    return asked_;
}

}  // namespace vornplayer::test
