#pragma once
// A platform audio player for tests: opening succeeds, fails, or waits until
// the test finishes it; play, pause and seek are recorded and answered with
// the events a real player sends.

#include "app/loomwork/audio_player/platform_audio_player.h"

#include <QList>

namespace quillon::test {

class FakePlatformAudioPlayer : public PlatformAudioPlayer {
    Q_OBJECT
public:
    enum class Opening { succeed, fail, wait };

    explicit FakePlatformAudioPlayer(Opening opening = Opening::succeed, qint64 durationMs = 0)
        : opening_(opening), reportedDuration_(durationMs) {}

    QCoro::Task<void> open(LoomworkAudioSource source) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    bool isPlaying() const override { return playing_; }
    qint64 durationMs() const override { return duration_; }
    qint64 positionMs() const override { return position_; }

    // Finishes a waiting open.
    void finishOpening(bool ok);
    void reportPosition(qint64 ms);

    QList<LoomworkAudioSource> opened;
    QList<qint64> seeks;
    int plays = 0;
    int pauses = 0;

signals:
    void openingFinished();

private:
    Opening opening_;
    qint64 reportedDuration_;
    bool openOk_ = true;
    bool playing_ = false;
    qint64 duration_ = 0;
    qint64 position_ = 0;
};

}  // namespace quillon::test
