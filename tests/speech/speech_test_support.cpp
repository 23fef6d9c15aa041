/*
 * Makes and reads the audio that the speech tests feed to a recogniser, and sets up the one
 * session they share. Speech from espeak-ng passes through the WAV reader and then a format
 * converter, while tones are computed directly at 16000 samples a second. The shared session
 * depends on order: its dependencies are set on the first request for the microphone, so asking
 * for the session goes through the microphone first. A failed read or synthesis comes back as
 * nullopt, which lets a caller fall back to a tone.
 */
#include "tests/speech/speech_test_support.h"

#include "app/media_devices/pcm_format_converter.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace quillon::test {

// Walks the chunks from byte 12 and returns at the data chunk, so a format chunk has to come
// before it. With a 16-byte format chunk at 12, the next chunk starts at 12 + 8 + 16 = 36 and its
// bytes at 44.
std::optional<WavData> readWav(const QByteArray& file) {
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") return std::nullopt;
    WavData wav;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= file.size()) {
            wav.channels = qFromLittleEndian<quint16>(file.constData() + body + 2);
            wav.sampleRate = int(qFromLittleEndian<quint32>(file.constData() + body + 4));
            wav.bitsPerSample = qFromLittleEndian<quint16>(file.constData() + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // Streamed files may leave the size unset: the data then runs to the end.
            if (size == 0 || size == 0xFFFFFFFFu || body + qsizetype(size) > file.size())
                size = quint32(file.size() - body);
            wav.pcm = file.mid(body, size);
            return haveFormat ? std::optional<WavData>(wav) : std::nullopt;
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 moves on
        // by 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

QByteArray wavFile(const QByteArray& pcm) {
    QByteArray file;
    auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) file.append(char((v >> (8 * i)) & 0xff));
    };
    auto le16 = [&](quint16 v) {
        file.append(char(v & 0xff));
        file.append(char(v >> 8));
    };
    file.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus the
    // audio.
    le32(quint32(36 + pcm.size()));
    file.append("WAVEfmt ");
    le32(16);
    le16(1);
    le16(1);
    le32(16000);
    // Bytes a second: 16000 samples of 2 bytes on one channel.
    le32(32000);
    le16(2);
    le16(16);
    file.append("data");
    le32(quint32(pcm.size()));
    file.append(pcm);
    return file;
}

// 100 ms gives 1600 samples, so 3200 bytes. An amplitude between -1 and 1 keeps each sample within
// qint16.
QByteArray tonePcm(int ms, double frequency, double amplitude) {
    const int samples = 16000 * ms / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto value = qint16(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / 16000.0)));
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    return pcm;
}

std::optional<QByteArray> mandarinSpeechPcm(const QString& text) {
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty()) return std::nullopt;
    // The folder is deleted when the function returns, so the file has to be read before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("speech.wav"));
    QProcess process;
    process.start(espeak, {QStringLiteral("-v"), QStringLiteral("cmn"), QStringLiteral("-w"), path, text});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto wav = readWav(file.readAll());
    if (!wav || wav->bitsPerSample != 16 || wav->pcm.isEmpty()) return std::nullopt;

    QAudioFormat format;
    format.setSampleRate(wav->sampleRate);
    format.setChannelCount(wav->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    speech::PcmFormatConverter converter(format);
    if (!converter.isValid()) return std::nullopt;
    QByteArray pcm = converter.convert(wav->pcm);
    pcm.append(converter.flush());
    return pcm;
}

FakePcmRecorder& sharedMicrophone() {
    static std::shared_ptr<FakePcmRecorder> microphone = [] {
        auto fake = std::make_shared<FakePcmRecorder>();
        // Static, so that the folder outlives this lambda and stays until the program ends.
        static QTemporaryDir recordings;
        speech::SpeechToTextService::setSharedDependencies(
            {FakePcmRecorder::factoryFor(fake), nullptr, recordings.path()});
        return fake;
    }();
    return *microphone;
}

speech::SpeechToTextService& sharedSession() {
    // Called for its effect: the dependencies must be set before instance() is asked for the
    // session.
    sharedMicrophone();
    return speech::SpeechToTextService::instance();
}

}  // namespace quillon::test
