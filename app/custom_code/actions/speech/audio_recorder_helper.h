#pragma once
// The microphone recorder of the speech session: it owns the device recorder
// (made on first use and reused), keeps every PCM byte of the current
// recording in arrival order, and packages them as "recording.wav" in the
// temporary folder: one 44-byte header followed by the samples unchanged.

#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/custom_code/actions/speech/pcm_recorder.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace quillon::speech {

class AudioRecorderHelper {
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kNumChannels = 1;
    static constexpr int kBytesPerSecond = kSampleRate * kNumChannels * 2;
    static constexpr int kWavHeaderSize = 44;

    // `tempFolder` empty: the platform's temporary folder.
    explicit AudioRecorderHelper(PcmRecorderFactory factory = {}, QString tempFolder = {});

    void connectAudioDevice();
    QCoro::Task<bool> hasPermission();
    // The chunk stream of a new capture; requires connectAudioDevice().
    QCoro::Task<std::shared_ptr<AudioChunkStream>> startRecording();
    QCoro::Task<void> stopRecording();

    void reset();
    void appendRecordedBytes(const QByteArray& chunk) { _recordedBytes.append(chunk); }
    const QByteArray& recordedBytes() const { return _recordedBytes; }

    // The current recording written to "recording.wav" (replacing an earlier
    // one); nothing when no byte was recorded or the file cannot be written.
    QCoro::Task<std::optional<SpeechDataStruct>> getRecordData();
    QString recordingPath() const;

    static QByteArray createWavFile(const QByteArray& pcm);

private:
    PcmRecorderFactory factory_;
    QString tempFolder_;
    std::unique_ptr<PcmRecorder> _recorder;
    int _sampleRate = 0;
    int _numChannels = 0;
    QByteArray _recordedBytes;
};

}  // namespace quillon::speech
