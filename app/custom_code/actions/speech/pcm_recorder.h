#pragma once
// The microphone as the speech session sees it: a permission check, a PCM
// stream started with a fixed configuration, and a stop that hands over every
// byte still held by the device before the stream ends. The application uses
// QtPcmRecorder; tests use a fake fed from fixtures.

#include "app/custom_code/actions/speech/audio_chunk_stream.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quillon::speech {

// What a recording asks of the device. The chunks a recorder delivers are
// always in this format (signed 16-bit little-endian, `sampleRate` Hz,
// `numChannels` channels), converted when the device cannot give it.
struct PcmRecordConfig {
    int sampleRate = 16000;
    int numChannels = 1;
    int bitRate = 128000;
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
};

class PcmRecorder {
public:
    virtual ~PcmRecorder() = default;

    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts capturing from the default input device. A capture still running
    // is stopped first (its stream ends). A failure to start fails the stream.
    virtual std::shared_ptr<AudioChunkStream> startStream(const PcmRecordConfig& config) = 0;
    // Stops capturing: the stream gets the remaining bytes and then its end.
    virtual QCoro::Task<void> stop() = 0;
};

using PcmRecorderFactory = std::function<std::unique_ptr<PcmRecorder>()>;

// The app's recorder: made by the media module (media_devices/
// media_module.h), opened on the first recorder; where the module cannot be
// opened, a recorder that has no permission and fails every stream with the
// reason.
std::unique_ptr<PcmRecorder> newPcmRecorder();

}  // namespace quillon::speech
