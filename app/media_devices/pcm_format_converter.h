#pragma once
// Turns the PCM a capture device gives (any rate, channel count and sample
// format of QAudioFormat) into the session's format: signed 16-bit
// little-endian, 16000 Hz, mono. Conversion is done by libswresample, which
// keeps its filter state between chunks, so a recording converted chunk by
// chunk equals one converted whole. A device that already gives the session's
// format passes through byte for byte.

#include <QAudioFormat>
#include <QByteArray>

struct SwrContext;

namespace quillon::speech {

class PcmFormatConverter {
public:
    // Target: 16000 Hz, 1 channel, Int16.
    static QAudioFormat targetFormat();

    explicit PcmFormatConverter(const QAudioFormat& input);
    ~PcmFormatConverter();
    PcmFormatConverter(const PcmFormatConverter&) = delete;
    PcmFormatConverter& operator=(const PcmFormatConverter&) = delete;

    // False when the input format is unusable (no channels, no rate, unknown
    // sample format) or the resampler could not be set up.
    bool isValid() const { return valid_; }
    bool isPassThrough() const { return passThrough_; }

    // Converts the bytes; a partial frame at the end is kept for the next call.
    QByteArray convert(const QByteArray& input);
    // Returns the samples still held in the resampler's filter.
    QByteArray flush();

private:
    QByteArray run(const quint8* input, int frames);

    SwrContext* context_ = nullptr;
    int inputFrameBytes_ = 0;
    bool valid_ = false;
    bool passThrough_ = false;
    QByteArray remainder_;
};

}  // namespace quillon::speech
