#pragma once
// The microphone through Qt Multimedia: QAudioSource on the default input
// device, asked for 16000 Hz mono 16-bit and converted by PcmFormatConverter
// when the device offers another format. Every byte the device captured is
// read before the stream ends, stop included.

#include "app/custom_code/actions/speech/pcm_recorder.h"

#include <QPointer>

#include <memory>

class QAudioSource;
class QIODevice;

namespace quillon::speech {

class PcmFormatConverter;

class QtPcmRecorder : public PcmRecorder {
public:
    QtPcmRecorder();
    ~QtPcmRecorder() override;

    // True when a default input device exists: the desktop has no separate
    // microphone permission, so a missing device is the one refusal it knows.
    QCoro::Task<bool> hasPermission() override;
    std::shared_ptr<AudioChunkStream> startStream(const PcmRecordConfig& config) override;
    QCoro::Task<void> stop() override;

private:
    void readAvailable();
    void endCapture(const QString& error);

    std::unique_ptr<QAudioSource> source_;
    QPointer<QIODevice> device_;
    std::unique_ptr<PcmFormatConverter> converter_;
    std::shared_ptr<AudioChunkStream> stream_;
};

}  // namespace quillon::speech
