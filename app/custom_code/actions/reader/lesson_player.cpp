#include "app/custom_code/actions/reader/lesson_player.h"

#include "app/media_devices/media_module.h"

namespace quillon {

namespace {

class UnavailableLessonPlayer : public LessonPlayer {
public:
    explicit UnavailableLessonPlayer(QString reason) : reason_(std::move(reason)) {}

    QCoro::Task<void> open(LoomworkAudioSource) override {
        throw AudioOpenError(reason_.toStdString());
        co_return;
    }
    void play() override {}
    void pause() override {}
    void seek(qint64) override {}
    bool isPlaying() const override { return false; }
    qint64 durationMs() const override { return 0; }
    qint64 positionMs() const override { return 0; }
    void stop() override {}
    void setSpeed(double) override {}
    Processing processing() const override { return Processing::idle; }

private:
    QString reason_;
};

}  // namespace

LessonPlayer* newLessonPlayer() {
    QString error;
    if (const MediaModule* media = mediaModule(&error)) return media->newLessonPlayer();
    return new UnavailableLessonPlayer(error);
}

}  // namespace quillon

#include "moc_lesson_player.cpp"
