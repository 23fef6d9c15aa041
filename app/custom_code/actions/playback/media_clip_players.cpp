/*
 * Hands out players from the media module or, when mediaModule gives none, players that hold its
 * error text and raise it when used, so that a missing module does not make the creation itself
 * fail.
 */
#include "app/custom_code/actions/playback/media_clip_players.h"

#include "app/custom_code/actions/playback/playback_error.h"
#include "app/media_devices/media_module.h"

namespace quillon {

namespace {

class UnavailableClipPlayer : public AudioPlayer {
public:
    explicit UnavailableClipPlayer(QString reason) : reason_(std::move(reason)) {}

    // Coroutines, so that the error arrives where the call is awaited.
    QCoro::Task<> load(QString) override {
        throw PlaybackError(reason_);
        // Not reached, but a co_return is what makes this function a coroutine; without it the
        // exception would leave the call itself rather than the awaited task.
        co_return;
    }
    QCoro::Task<> play() override {
        throw PlaybackError(reason_);
        co_return;
    }
    QCoro::Task<> waitUntilCompleted() override { co_return; }
    void setVolume(double) override {}
    void seekToStart() override {}
    void release() override {}

private:
    QString reason_;
};

}  // namespace

PlatformAudioPlayer* newPlatformAudioPlayer() {
    QString error;
    if (const MediaModule* media = mediaModule(&error)) return media->newAudioPlayer();
    return new UnavailablePlayer<PlatformAudioPlayer>(error);
}

std::shared_ptr<AudioPlayer> MediaClipPlayerFactory::createPlayer() {
    QString error;
    if (const MediaModule* media = mediaModule(&error)) return std::shared_ptr<AudioPlayer>(media->newClipPlayer());
    return std::make_shared<UnavailableClipPlayer>(error);
}

}  // namespace quillon
