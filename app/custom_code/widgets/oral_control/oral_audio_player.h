#pragma once
// The oral screen's playback of the answer's audio on the app's platform
// player (Qt Multimedia): a local file or an address ("http://",
// "https://", "data:", "blob:") is opened, played, and followed until it
// stops playing or is released.

#include "app/custom_code/actions/playback/audio_player.h"

#include <memory>

namespace quillon {
class PlatformAudioPlayer;
}

namespace quillon::oral {

class OralAudioPlayer : public AudioPlayer {
public:
    OralAudioPlayer();
    ~OralAudioPlayer() override;

    QCoro::Task<> load(QString filePath) override;
    QCoro::Task<> play() override;
    QCoro::Task<> waitUntilCompleted() override;
    void setVolume(double) override {}
    void seekToStart() override;
    void release() override;

private:
    std::unique_ptr<PlatformAudioPlayer> player_;
    bool released_ = false;
};

}  // namespace quillon::oral
