/*
 * Chooses between the media module's player and an inert substitute, so a screen handles a missing
 * module where it handles a source that will not open: in the text that initialize returns.
 */
#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"

#include "app/media_devices/media_module.h"

namespace quillon::oral_exam {

namespace {

// Controls do nothing and readings stay fixed, so calls made before or after the failed initialize
// do no harm.
class UnavailableVideoPlayback : public VideoPlayback {
public:
    explicit UnavailableVideoPlayback(QString reason) : reason_(std::move(reason)) {}

    QCoro::Task<QString> initialize(QUrl) override { co_return reason_; }
    void play() override {}
    void pause() override {}
    bool isPlaying() const override { return false; }
    double aspectRatio() const override { return 1; }
    qint64 positionMs() const override { return 0; }
    qint64 durationMs() const override { return 0; }
    void seekMs(qint64) override {}

private:
    QString reason_;
};

}  // namespace

std::unique_ptr<VideoPlayback> newVideoPlayback() {
    QString error;
    if (const MediaModule* media = mediaModule(&error))
        return std::unique_ptr<VideoPlayback>(media->newVideoPlayback());
    // The reason must not be empty, because initialize hands it back and an empty text means
    // success.
    return std::make_unique<UnavailableVideoPlayback>(error);
}

}  // namespace quillon::oral_exam

#include "moc_video_playback.cpp"
