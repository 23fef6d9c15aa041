/*
 * Turns captured audio into 16 kHz mono 16-bit PCM. The constructor decides once between passing
 * bytes through and resampling. convert() then takes chunks of arbitrary length and holds back an
 * incomplete frame in remainder_ for the next call; flush() ends the stream by dropping that rest
 * and draining the resampler. Chunks must come in capture order, because the remainder and the
 * resampler both carry state between calls.
 */
#include "app/custom_code/actions/speech/pcm_format_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace quillon::speech {

namespace {

constexpr int kTargetRate = 16000;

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
    // Returns before valid_ is set. An unknown sample format also has no frame size for convert()
    // to divide by.
    if (inFormat == AV_SAMPLE_FMT_NONE || input.channelCount() < 1 || input.sampleRate() < 1) return;
    inputFrameBytes_ = input.bytesPerFrame();
    if (input.sampleRate() == kTargetRate && input.channelCount() == 1 && input.sampleFormat() == QAudioFormat::Int16) {
        passThrough_ = true;
        valid_ = true;
        return;
    }

    // Version-specific: the channel-layout API of libswresample 4 (FFmpeg 5.1).
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    av_channel_layout_default(&inLayout, input.channelCount());
    av_channel_layout_default(&outLayout, 1);
    const int rc = swr_alloc_set_opts2(&context_, &outLayout, AV_SAMPLE_FMT_S16, kTargetRate, &inLayout, inFormat,
                                       input.sampleRate(), 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || !context_ || swr_init(context_) < 0) {
        // Also resets context_ to null, so the destructor can free it again without harm.
        swr_free(&context_);
        return;
    }
    valid_ = true;
}

PcmFormatConverter::~PcmFormatConverter() { swr_free(&context_); }

QByteArray PcmFormatConverter::convert(const QByteArray& input) {
    if (!valid_ || input.isEmpty()) return {};
    // The shortcut needs an even chunk and no held byte. After a 5-byte chunk gives 4 bytes and
    // keeps 1, the next chunk must be joined to that byte, or its samples would be split in the
    // wrong place.
    if (passThrough_ && remainder_.isEmpty() && input.size() % 2 == 0) return input;
    remainder_.append(input);
    // Stereo Float frames are 8 bytes: 1003 held bytes give 125 frames, so 1000 are used and 3
    // wait.
    const int frames = int(remainder_.size() / inputFrameBytes_);
    if (frames == 0) return {};
    const int used = frames * inputFrameBytes_;
    QByteArray out =
        passThrough_ ? remainder_.left(used) : run(reinterpret_cast<const quint8*>(remainder_.constData()), frames);
    remainder_.remove(0, used);
    return out;
}

QByteArray PcmFormatConverter::flush() {
    remainder_.clear();  // a partial frame is not a sample
    if (!valid_ || passThrough_) return {};
    return run(nullptr, 0);
}

QByteArray PcmFormatConverter::run(const quint8* input, int frames) {
    // An upper bound that includes samples still inside the resampler, so a flush with 0 input
    // frames gets room too. Each output sample takes 2 bytes.
    const int capacity = swr_get_out_samples(context_, frames);
    if (capacity <= 0) return {};
    QByteArray out(capacity * 2, Qt::Uninitialized);
    auto* outData = reinterpret_cast<uint8_t*>(out.data());
    const uint8_t* inData = input;
    const int produced = swr_convert(context_, &outData, capacity, input ? &inData : nullptr, frames);
    if (produced <= 0) return {};
    out.truncate(produced * 2);
    return out;
}

}  // namespace quillon::speech
