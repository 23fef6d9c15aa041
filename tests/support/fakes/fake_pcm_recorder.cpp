/*
 * Stands in for a microphone: the code under test gets a thin recorder that forwards to a shared
 * fake, while the test pushes audio into the current stream. A stream exists from start() until
 * stop() or failCapture(), and audio delivered outside that span is dropped.
 */
#include "tests/support/fakes/fake_pcm_recorder.h"

namespace quillon::test {

namespace {

class ForwardingRecorder : public speech::PcmRecorder {
public:
    explicit ForwardingRecorder(std::shared_ptr<FakePcmRecorder> fake) : fake_(std::move(fake)) {}
    QCoro::Task<bool> hasPermission() override { co_return fake_->answerPermission(); }
    std::shared_ptr<speech::AudioChunkStream> startStream(const speech::PcmRecordConfig& config) override {
        return fake_->start(config);
    }
    QCoro::Task<void> stop() override {
        fake_->stop();
        co_return;
    }

private:
    std::shared_ptr<FakePcmRecorder> fake_;
};

}  // namespace

speech::PcmRecorderFactory FakePcmRecorder::factoryFor(std::shared_ptr<FakePcmRecorder> fake) {
    // Every recorder made here shares the one fake, so its counts and settings span them all.
    return [fake] { return std::make_unique<ForwardingRecorder>(fake); };
}

void FakePcmRecorder::deliver(const QByteArray& chunk) {
    if (stream_) stream_->push(chunk);
}

void FakePcmRecorder::deliverInChunks(const QByteArray& pcm, int chunkSize) {
    // The last chunk may be shorter: 10 bytes by 4 give 4, 4 and 2. The size must be positive or
    // the loop never advances.
    for (qsizetype at = 0; at < pcm.size(); at += chunkSize) deliver(pcm.mid(at, chunkSize));
}

void FakePcmRecorder::failCapture(const QString& error) {
    if (!stream_) return;
    stream_->fail(error);
    stream_.reset();
}

bool FakePcmRecorder::answerPermission() {
    ++permissionChecks_;
    return permission_;
}

std::shared_ptr<speech::AudioChunkStream> FakePcmRecorder::start(const speech::PcmRecordConfig& config) {
    // Ends a stream still open, so its reader is not left waiting.
    if (stream_) stream_->finish();
    ++startCount_;
    lastConfig_ = config;
    stream_ = std::make_shared<speech::AudioChunkStream>();
    return stream_;
}

void FakePcmRecorder::stop() {
    ++stopCount_;
    if (!stream_) return;
    // Pushed before finish(), so the held audio arrives as the stream's last chunk.
    if (!heldAtStop_.isEmpty()) stream_->push(heldAtStop_);
    heldAtStop_.clear();
    stream_->finish();
    stream_.reset();
}

}  // namespace quillon::test
