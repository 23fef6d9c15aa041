// Conversion of a capture device's own format into 16 kHz mono 16-bit PCM.

#include "app/media_devices/pcm_format_converter.h"
#include "tests/speech/speech_test_support.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>

using namespace quillon::speech;

namespace {

// Feeds synthetic audio through a PcmFormatConverter and checks the bytes that come out. floatTone
// makes the input, convertInChunks pushes it through in pieces and ends with the flush, and
// signChanges turns the result into a measure of pitch. A converter carries a partial frame from
// one convert to the next, so each stream gets an instance of its own and flush must come last.
QAudioFormat formatOf(int rate, int channels, QAudioFormat::SampleFormat sample) {
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(sample);
    return f;
}

// Interleaved float samples of a tone on every channel.
QByteArray floatTone(int rate, int channels, int ms, double frequency) {
    // Multiplying before dividing keeps the count exact: 44100 * 700 / 1000 gives 30870 frames.
    const int frames = rate * ms / 1000;
    QByteArray out(frames * channels * 4, Qt::Uninitialized);
    auto* data = reinterpret_cast<float*>(out.data());
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = float(0.5 * std::sin(2 * M_PI * frequency * i / rate));
    return out;
}

// The starting value 0 counts as non-negative, so a stream whose first sample is negative scores
// one extra change. An odd last byte is left out, since half a sample has no sign to read.
int signChanges(const QByteArray& pcm16) {
    int changes = 0;
    qint16 previous = 0;
    for (qsizetype i = 0; i + 1 < pcm16.size(); i += 2) {
        const qint16 v = qFromLittleEndian<qint16>(pcm16.constData() + i);
        if ((v >= 0) != (previous >= 0)) ++changes;
        previous = v;
    }
    return changes;
}

QByteArray convertInChunks(PcmFormatConverter& converter, const QByteArray& input, int chunk) {
    QByteArray out;
    for (qsizetype at = 0; at < input.size(); at += chunk) out.append(converter.convert(input.mid(at, chunk)));
    out.append(converter.flush());
    return out;
}

}  // namespace

TEST(PcmFormatConverter, TargetFormatPassesThroughByteForByteEvenInOddPieces) {
    PcmFormatConverter converter(PcmFormatConverter::targetFormat());
    ASSERT_TRUE(converter.isValid());
    EXPECT_TRUE(converter.isPassThrough());
    const QByteArray pcm = quillon::test::tonePcm(250);
    // An odd piece length puts every other cut inside a 16-bit sample.
    EXPECT_EQ(convertInChunks(converter, pcm, 333), pcm);
}

TEST(PcmFormatConverter, StereoFloatAt48kBecomesMono16kWithTheSamePitch) {
    PcmFormatConverter converter(formatOf(48000, 2, QAudioFormat::Float));
    ASSERT_TRUE(converter.isValid());
    const QByteArray out = convertInChunks(converter, floatTone(48000, 2, 1000, 440.0), 4096);
    // One second at 16000 samples of two bytes, give or take the filter's edge.
    EXPECT_NEAR(out.size(), 32000, 200);
    // A 440 Hz tone crosses zero 880 times a second.
    EXPECT_NEAR(signChanges(out), 880, 6);
}

TEST(PcmFormatConverter, ChunkedConversionEqualsWholeConversion) {
    const QByteArray input = floatTone(44100, 1, 700, 300.0);
    PcmFormatConverter whole(formatOf(44100, 1, QAudioFormat::Float));
    PcmFormatConverter chunked(formatOf(44100, 1, QAudioFormat::Float));
    QByteArray expected = whole.convert(input);
    expected.append(whole.flush());
    // Pieces that cut through samples: the partial frame waits for the next piece.
    EXPECT_EQ(convertInChunks(chunked, input, 1001), expected);
}

TEST(PcmFormatConverter, UnusableInputFormatIsInvalidAndConvertsNothing) {
    // With zero channels a frame has no bytes, so there is nothing to cut the input into.
    PcmFormatConverter converter(formatOf(16000, 0, QAudioFormat::Int16));
    EXPECT_FALSE(converter.isValid());
    EXPECT_TRUE(converter.convert(QByteArray(64, '\1')).isEmpty());
    PcmFormatConverter unknown(formatOf(16000, 1, QAudioFormat::Unknown));
    EXPECT_FALSE(unknown.isValid());
}
