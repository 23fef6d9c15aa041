#pragma once
// The microphone recorder of the speech session: it owns the device recorder
// (made on first use and reused), keeps every PCM byte of the current
// recording in arrival order, and packages them as a WAV file in the
// temporary folder: one 44-byte header followed by the samples unchanged.
//
// Every recording gets a file of its own ("recording_<32 hex digits>.wav"),
// so a later recording never replaces a file a screen or a report still
// holds; whoever takes the recording removes its file when done with it
// (removeRecording). Packaging the same recording twice gives the same file.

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
    void appendRecordedBytes(const QByteArray& chunk) {
        _recordedBytes.append(chunk);
        writtenPath_.clear();
    }
    const QByteArray& recordedBytes() const { return _recordedBytes; }

    // The current recording written to a file of its own; nothing when no
    // byte was recorded or the file cannot be written.
    QCoro::Task<std::optional<SpeechDataStruct>> getRecordData();
    // The folder recordings are written to.
    QString recordingFolder() const;
    // Removes a recording file written here, given its path or "file://"
    // address; false (and nothing removed) for any other file.
    bool removeRecording(const QString& audioFilePath) const;
    // Whether the name is one this recorder gives its files.
    static bool isRecordingFileName(const QString& fileName);

    static QByteArray createWavFile(const QByteArray& pcm);

private:
    PcmRecorderFactory factory_;
    QString tempFolder_;
    std::unique_ptr<PcmRecorder> _recorder;
    int _sampleRate = 0;
    int _numChannels = 0;
    QByteArray _recordedBytes;
    // The file the current bytes were written to; empty until they are.
    QString writtenPath_;
};

}  // namespace quillon::speech
