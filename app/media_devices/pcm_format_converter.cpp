/*
 * Converts captured audio chunk by chunk to 16 kHz mono Int16. The constructor chooses between
 * passing bytes through and setting up a resampler, and leaves the object invalid when neither
 * works; convert() and flush() then return nothing. convert() gathers bytes in remainder_ until
 * they make whole frames and hands those to run(), while flush() ends a recording by draining what
 * the resampler still holds. The order of chunks matters, since both the leftover bytes and the
 * filter carry over from one call to the next.
 */
#include "app/media_devices/pcm_format_converter.h"

#include "app/loomwork/util/lazy_library.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/macros.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace quillon::speech {

namespace {

constexpr int kTargetRate = 16000;

// The resampler's functions, from libswresample and libavutil opened on the
// first conversion that needs them: most starts record nothing, or from a
// device that already gives 16 kHz mono, and the libraries bring a dozen
// more (hardware video among them) that a start would map for nothing.
// Version-specific: the sonames and the channel-layout API of FFmpeg 5.1.
struct Resampler {
    void (*channelLayoutDefault)(AVChannelLayout*, int) = nullptr;
    void (*channelLayoutUninit)(AVChannelLayout*) = nullptr;
    int (*allocSetOpts)(SwrContext**, const AVChannelLayout*, AVSampleFormat, int, const AVChannelLayout*,
                        AVSampleFormat, int, int, void*) = nullptr;
    int (*init)(SwrContext*) = nullptr;
    void (*free)(SwrContext**) = nullptr;
    int (*outSamples)(SwrContext*, int) = nullptr;
    int (*convert)(SwrContext*, uint8_t**, int, const uint8_t**, int) = nullptr;

    // One missing function rules out the whole set, so the constructor asks once and the other
    // methods call the pointers without checks.
    bool usable() const {
        return channelLayoutDefault && channelLayoutUninit && allocSetOpts && init && free && outSamples && convert;
    }
};

// Loaded once; the libraries stay for the rest of the process.
const Resampler& resampler() {
    static const Resampler loaded = [] {
        Resampler r;
        // The major numbers come from the headers compiled against, so the library opened fits the
        // signatures above; major 57 gives libavutil.so.57.
        LazyLibrary util("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
        LazyLibrary swr("libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR));
        util.take("av_channel_layout_default", r.channelLayoutDefault);
        util.take("av_channel_layout_uninit", r.channelLayoutUninit);
        swr.take("swr_alloc_set_opts2", r.allocSetOpts);
        swr.take("swr_init", r.init);
        swr.take("swr_free", r.free);
        swr.take("swr_get_out_samples", r.outSamples);
        swr.take("swr_convert", r.convert);
        return r;
    }();
    return loaded;
}

// These are the interleaved formats, as QAudioFormat's samples are; the planar ones would need a
// pointer for each channel, and run() passes just one.
AVSampleFormat avFormatOf(QAudioFormat::SampleFormat format) {
    switch (format) {
    case QAudioFormat::UInt8: return AV_SAMPLE_FMT_U8;
    case QAudioFormat::Int16: return AV_SAMPLE_FMT_S16;
    case QAudioFormat::Int32: return AV_SAMPLE_FMT_S32;
    case QAudioFormat::Float: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

}  // namespace

QAudioFormat PcmFormatConverter::targetFormat() {
    QAudioFormat format;
    format.setSampleRate(kTargetRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

PcmFormatConverter::PcmFormatConverter(const QAudioFormat& input) {
    const AVSampleFormat inFormat = avFormatOf(input.sampleFormat());
    if (inFormat == AV_SAMPLE_FMT_NONE || input.channelCount() < 1 || input.sampleRate() < 1) return;
    // Set before the pass-through return because convert() divides by it there too. Stereo Float
    // gives 8 bytes.
    inputFrameBytes_ = input.bytesPerFrame();
    if (input.sampleRate() == kTargetRate && input.channelCount() == 1 && input.sampleFormat() == QAudioFormat::Int16) {
        passThrough_ = true;
        valid_ = true;
        return;
    }

    // Without the libraries the converter is unusable, which callers report.
    const Resampler& swr = resampler();
    if (!swr.usable()) return;
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    swr.channelLayoutDefault(&inLayout, input.channelCount());
    swr.channelLayoutDefault(&outLayout, 1);
    const int rc = swr.allocSetOpts(&context_, &outLayout, AV_SAMPLE_FMT_S16, kTargetRate, &inLayout, inFormat,
                                    input.sampleRate(), 0, nullptr);
    // The context keeps its own copies of the layouts, so these can go whether or not the call
    // succeeded.
    swr.channelLayoutUninit(&inLayout);
    swr.channelLayoutUninit(&outLayout);
    if (rc < 0 || !context_ || swr.init(context_) < 0) {
        // swr_free also nulls context_, so the destructor does not free it again.
        swr.free(&context_);
        return;
    }
    valid_ = true;
}

PcmFormatConverter::~PcmFormatConverter() {
    if (context_) resampler().free(&context_);
}

QByteArray PcmFormatConverter::convert(const QByteArray& input) {
    if (!valid_ || input.isEmpty()) return {};
    // Whole frames with nothing left over need no copying; an odd byte count takes the path below,
    // which holds back the half sample.
    if (passThrough_ && remainder_.isEmpty() && input.size() % 2 == 0) return input;
    remainder_.append(input);
    // With stereo Int16, 4 bytes a frame, 10 bytes give 2 frames: 8 are used and 2 wait for the
    // next chunk.
    const int frames = int(remainder_.size() / inputFrameBytes_);
    if (frames == 0) return {};
    const int used = frames * inputFrameBytes_;
    QByteArray out =
        passThrough_ ? remainder_.left(used) : run(reinterpret_cast<const quint8*>(remainder_.constData()), frames);
    // Removed only after the conversion, which reads straight from this buffer.
    remainder_.remove(0, used);
    return out;
}

QByteArray PcmFormatConverter::flush() {
    remainder_.clear();  // a partial frame is not a sample
    if (!valid_ || passThrough_) return {};
    return run(nullptr, 0);
}

QByteArray PcmFormatConverter::run(const quint8* input, int frames) {
    const Resampler& swr = resampler();
    // An upper bound that includes samples still held from earlier calls. 480 frames at 48000 Hz
    // come to about 160 at 16000 Hz, besides those.
    const int capacity = swr.outSamples(context_, frames);
    if (capacity <= 0) return {};
    QByteArray out(capacity * 2, Qt::Uninitialized);
    auto* outData = reinterpret_cast<uint8_t*>(out.data());
    const uint8_t* inData = input;
    // A null input tells the resampler to give out what it holds.
    const int produced = swr.convert(context_, &outData, capacity, input ? &inData : nullptr, frames);
    if (produced <= 0) return {};
    // Cuts the buffer to the samples really written, two bytes each.
    out.truncate(produced * 2);
    return out;
}

}  // namespace quillon::speech
