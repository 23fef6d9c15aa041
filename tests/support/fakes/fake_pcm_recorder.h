#pragma once
// A microphone for tests: the test decides the permission answer and feeds
// the PCM chunks (from a fixture or made in the test) into the running
// capture. stop() first hands over the bytes set with setHeldAtStop(), as a
// device does with what it still buffers, then ends the stream.

#include "app/custom_code/actions/speech/pcm_recorder.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillon::test {

class FakePcmRecorder {
public:
    // A factory for the speech session whose recorders all drive `fake`.
    static speech::PcmRecorderFactory factoryFor(std::shared_ptr<FakePcmRecorder> fake);

    void setPermission(bool granted) { permission_ = granted; }
    void setHeldAtStop(const QByteArray& bytes) { heldAtStop_ = bytes; }

    bool isRecording() const { return stream_ != nullptr; }
    int startCount() const { return startCount_; }
    int stopCount() const { return stopCount_; }
    int permissionChecks() const { return permissionChecks_; }
    speech::PcmRecordConfig lastConfig() const { return lastConfig_; }

    // Into the running capture; ignored when none runs.
    void deliver(const QByteArray& chunk);
    void deliverInChunks(const QByteArray& pcm, int chunkSize);
    void failCapture(const QString& error);

    // The recorder side, called through the factory's recorders.
    bool answerPermission();
    std::shared_ptr<speech::AudioChunkStream> start(const speech::PcmRecordConfig& config);
    void stop();

private:
    bool permission_ = true;
    QByteArray heldAtStop_;
    std::shared_ptr<speech::AudioChunkStream> stream_;
    int startCount_ = 0;
    int stopCount_ = 0;
    int permissionChecks_ = 0;
    speech::PcmRecordConfig lastConfig_;
};

}  // namespace quillon::test
