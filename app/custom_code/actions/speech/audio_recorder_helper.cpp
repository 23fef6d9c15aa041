#include "app/custom_code/actions/speech/audio_recorder_helper.h"

#include "app/custom_code/actions/speech/qt_pcm_recorder.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <utility>

namespace quillon::speech {

namespace {

void putU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putU16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

}  // namespace

AudioRecorderHelper::AudioRecorderHelper(PcmRecorderFactory factory, QString tempFolder)
    : factory_(std::move(factory)), tempFolder_(std::move(tempFolder)) {
    if (!factory_) factory_ = [] { return std::make_unique<QtPcmRecorder>(); };
}

void AudioRecorderHelper::connectAudioDevice() {
    if (!_recorder) _recorder = factory_();
}

QCoro::Task<bool> AudioRecorderHelper::hasPermission() {
    if (!_recorder) co_return false;
    // Named tasks: temporaries inside a co_await are not safe with this compiler.
    QCoro::Task<bool> asking = _recorder->hasPermission();
    const bool permitted = co_await std::move(asking);
    co_return permitted;
}

QCoro::Task<std::shared_ptr<AudioChunkStream>> AudioRecorderHelper::startRecording() {
    _sampleRate = kSampleRate;
    _numChannels = kNumChannels;
    if (!_recorder) {
        auto stream = std::make_shared<AudioChunkStream>();
        stream->fail(QStringLiteral("no audio recorder"));
        co_return stream;
    }
    PcmRecordConfig config;
    config.sampleRate = _sampleRate;
    config.numChannels = _numChannels;
    co_return _recorder->startStream(config);
}

QCoro::Task<void> AudioRecorderHelper::stopRecording() {
    if (!_recorder) co_return;
    QCoro::Task<void> stopping = _recorder->stop();
    co_await std::move(stopping);
}

void AudioRecorderHelper::reset() { _recordedBytes.clear(); }

QString AudioRecorderHelper::recordingPath() const {
    const QString folder =
        tempFolder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : tempFolder_;
    return folder + QStringLiteral("/recording.wav");
}

QCoro::Task<std::optional<SpeechDataStruct>> AudioRecorderHelper::getRecordData() {
    if (_recordedBytes.isEmpty()) co_return std::nullopt;
    const QByteArray pcm = _recordedBytes;
    const QByteArray wav = createWavFile(pcm);

    const QString path = QDir(recordingPath()).absolutePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() || !file.commit()) {
        qDebug().noquote() << "[AudioRecorder] could not write the recording:" << file.errorString();
        co_return std::nullopt;
    }

    SpeechDataStruct data;
    data.setAudioFilePath(QStringLiteral("file://") + path);
    data.setTotalDurationSeconds(double(pcm.size()) / kBytesPerSecond);
    data.setAudioBinaryData(wav);
    co_return data;
}

QByteArray AudioRecorderHelper::createWavFile(const QByteArray& pcm) {
    const auto dataSize = quint32(pcm.size());
    QByteArray wav;
    wav.reserve(kWavHeaderSize + pcm.size());
    wav.append("RIFF", 4);
    putU32(wav, 36 + dataSize);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    putU32(wav, 16);
    putU16(wav, 1);  // PCM
    putU16(wav, kNumChannels);
    putU32(wav, kSampleRate);
    putU32(wav, kBytesPerSecond);
    putU16(wav, kNumChannels * 2);  // block align
    putU16(wav, 16);                // bits per sample
    wav.append("data", 4);
    putU32(wav, dataSize);
    wav.append(pcm);
    return wav;
}

}  // namespace quillon::speech
