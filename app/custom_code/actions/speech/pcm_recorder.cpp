/*
 * Gives the application its microphone recorder: the media module's own, or a substitute when the
 * module cannot be had. The substitute carries the module's error text, refuses permission and
 * hands out streams that have already failed, so the reason reaches the caller through the
 * ordinary stream interface.
 */
#include "app/custom_code/actions/speech/pcm_recorder.h"

#include "app/media_devices/media_module.h"

#include <QDebug>

namespace quillon::speech {

namespace {

class UnavailableRecorder : public PcmRecorder {
public:
    explicit UnavailableRecorder(QString reason) : reason_(std::move(reason)) {}

    QCoro::Task<bool> hasPermission() override {
        qWarning().noquote() << QStringLiteral("[AudioRecorder] ") + reason_;
        co_return false;
    }
    std::shared_ptr<AudioChunkStream> startStream(const PcmRecordConfig&) override {
        auto stream = std::make_shared<AudioChunkStream>();
        stream->fail(reason_);
        return stream;
    }
    QCoro::Task<void> stop() override { co_return; }

private:
    QString reason_;
};

}  // namespace

std::unique_ptr<PcmRecorder> newPcmRecorder() {
    QString error;
    // The returned unique_ptr takes ownership of what newRecorder() makes.
    if (const MediaModule* media = mediaModule(&error)) return std::unique_ptr<PcmRecorder>(media->newRecorder());
    return std::make_unique<UnavailableRecorder>(error);
}

}  // namespace quillon::speech
