#pragma once
// The platform audio player on Qt Multimedia (QMediaPlayer with an audio
// output). Asset sources are resolved inside the app's assets folder; a name
// that would leave it is refused.

#include "app/loomwork/audio_player/platform_audio_player.h"

class QAudioOutput;
class QMediaPlayer;

namespace quillon {

class QtAudioPlayer : public PlatformAudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject* parent = nullptr);
    ~QtAudioPlayer() override;

    static constexpr int kOpenTimeoutMs = 15000;

    QCoro::Task<void> open(LoomworkAudioSource source) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    bool isPlaying() const override;
    qint64 durationMs() const override;
    qint64 positionMs() const override;

private:
    QMediaPlayer* player_;
    QAudioOutput* output_;
};

}  // namespace quillon
