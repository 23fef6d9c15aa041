#include "app/loomwork/audio_player/platform_audio_player.h"

#include "app/media_devices/media_module.h"

namespace quillon {

namespace {

class UnavailableAudioPlayer : public PlatformAudioPlayer {
public:
    explicit UnavailableAudioPlayer(QString reason) : reason_(std::move(reason)) {}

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

private:
    QString reason_;
};

}  // namespace

PlatformAudioPlayer* newPlatformAudioPlayer() {
    QString error;
    if (const MediaModule* media = mediaModule(&error)) return media->newAudioPlayer();
    return new UnavailableAudioPlayer(error);
}

}  // namespace quillon

#include "moc_platform_audio_player.cpp"
