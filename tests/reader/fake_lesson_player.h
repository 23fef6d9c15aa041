#pragma once
// A lesson player for tests: opening succeeds (with the given duration) or
// fails as an undecodable file does; play, pause, seek, stop and speed are
// recorded, and the test moves the position and ends the recording.

#include "app/custom_code/actions/reader/lesson_player.h"

#include <QList>
#include <QStringList>

namespace quillon::test {

class FakeLessonPlayer : public LessonPlayer {
    Q_OBJECT
public:
    explicit FakeLessonPlayer(qint64 durationMs = 10000) : duration_(durationMs) {}

    QCoro::Task<void> open(LoomworkAudioSource source) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    bool isPlaying() const override { return playing_; }
    qint64 durationMs() const override { return processing_ == Processing::idle ? 0 : duration_; }
    qint64 positionMs() const override { return position_; }
    void stop() override;
    void setSpeed(double factor) override { speeds.append(factor); }
    Processing processing() const override { return processing_; }

    // Reports a position, as a playing player does.
    void reportPosition(qint64 ms);
    // The recording reached its end.
    void complete();

    bool failOpening = false;
    QStringList opened;
    QList<qint64> seeks;
    QList<double> speeds;
    int plays = 0;
    int pauses = 0;
    int stops = 0;

private:
    void setPlaying(bool playing);
    void setProcessing(Processing p);

    qint64 duration_;
    bool playing_ = false;
    qint64 position_ = 0;
    Processing processing_ = Processing::idle;
};

}  // namespace quillon::test
