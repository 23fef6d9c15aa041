/*
 * Records microphone audio through a PcmRecorder and packages the collected samples as a WAV file.
 * The device has to be connected before permission is asked or a capture begins; chunks are then
 * added through appendRecordedBytes, and getRecordData writes them out. The collected bytes and
 * the path of their file belong together: new bytes or a reset clear the path, so the next
 * packaging writes a new file. Starting a capture does not clear earlier bytes; reset() does that.
 */
#include "app/custom_code/actions/speech/audio_recorder_helper.h"

#include "app/custom_code/actions/speech/pcm_recorder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <QtEndian>

#include <utility>

namespace quillon::speech {

namespace {

// WAV numbers are little-endian whatever the machine's own order: 16000 is 0x3E80 and is written
// as the bytes 80 3E 00 00.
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
    // No device is touched yet; the factory first runs in connectAudioDevice().
    if (!factory_) factory_ = [] { return newPcmRecorder(); };
}

void AudioRecorderHelper::connectAudioDevice() {
    if (!_recorder) _recorder = factory_();
}

QCoro::Task<bool> AudioRecorderHelper::hasPermission() {
    // Before connectAudioDevice() the answer is the same false as a refused permission.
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
        // The caller gets a stream that has already failed, not a null pointer: its next() yields
        // nothing at once and error() gives the reason.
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

void AudioRecorderHelper::reset() {
    // The file already written stays on disk; removing it is a matter for removeRecording.
    _recordedBytes.clear();
    writtenPath_.clear();
}

QString AudioRecorderHelper::recordingFolder() const {
    const QString folder =
        tempFolder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : tempFolder_;
    return QDir(folder).absolutePath();
}

bool AudioRecorderHelper::isRecordingFileName(const QString& fileName) {
    // The pattern has to match the names getRecordData builds: QUuid::Id128 gives 32 lower-case
    // hex digits without braces or dashes. If one changes alone, removeRecording refuses the
    // recorder's own files.
    static const QRegularExpression pattern(QStringLiteral("^recording_[0-9a-f]{32}\\.wav$"));
    return pattern.match(fileName).hasMatch();
}

bool AudioRecorderHelper::removeRecording(const QString& audioFilePath) const {
    QString path = audioFilePath;
    if (path.startsWith(QStringLiteral("file://"))) path = path.mid(7);
    if (path.isEmpty()) return false;
    // Only a file this recorder wrote: its own kind of name, in its own folder
    // (links resolved), so a path from anywhere else never removes a file.
    const QFileInfo info(path);
    if (!isRecordingFileName(info.fileName())) return false;
    const QString folder = QFileInfo(recordingFolder()).canonicalFilePath();
    // Both canonical paths are empty when their target does not exist, so a missing folder or an
    // already removed file ends here with false.
    if (folder.isEmpty() || info.canonicalPath() != folder) return false;
    return QFile::remove(info.canonicalFilePath());
}

QCoro::Task<std::optional<SpeechDataStruct>> AudioRecorderHelper::getRecordData() {
    if (_recordedBytes.isEmpty()) co_return std::nullopt;
    const QByteArray pcm = _recordedBytes;
    const QByteArray wav = createWavFile(pcm);

    // The same recording packaged again (a second stop) is the file already written.
    QString path = writtenPath_;
    // If the file has been removed in the meantime, the same bytes are written again under a new
    // name.
    if (path.isEmpty() || !QFile::exists(path)) {
        path = QDir(recordingFolder())
                   .filePath(QStringLiteral("recording_") + QUuid::createUuid().toString(QUuid::Id128) +
                             QStringLiteral(".wav"));
        // QSaveFile puts the data under the final name only at commit(), so a failed write leaves
        // no partial recording there.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() || !file.commit()) {
            qDebug().noquote() << "[AudioRecorder] could not write the recording:" << file.errorString();
            co_return std::nullopt;
        }
        // Remembered only after a successful commit, so a failed attempt is made afresh next time.
        writtenPath_ = path;
    }

    SpeechDataStruct data;
    data.setAudioFilePath(QStringLiteral("file://") + path);
    // Counted from the samples without the header: 48000 bytes / 32000 bytes per second = 1.5
    // seconds. Integer division would give 1.
    data.setTotalDurationSeconds(double(pcm.size()) / kBytesPerSecond);
    data.setAudioBinaryData(wav);
    co_return data;
}

QByteArray AudioRecorderHelper::createWavFile(const QByteArray& pcm) {
    const auto dataSize = quint32(pcm.size());
    QByteArray wav;
    wav.reserve(kWavHeaderSize + pcm.size());
    wav.append("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36 header bytes plus the samples,
    // so 32000 bytes of audio give 32036.
    putU32(wav, 36 + dataSize);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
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
