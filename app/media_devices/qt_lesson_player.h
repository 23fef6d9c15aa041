#pragma once
// The lesson player on Qt Multimedia (QMediaPlayer with an audio output).
// While it plays it reports the position every 50 ms besides the backend's
// own, possibly coarse, position updates, so the highlight follows the voice.

#include "app/custom_code/actions/reader/lesson_player.h"

#include <coroutine>

class QAudioOutput;
class QMediaPlayer;
class QTimer;

namespace quillon {

class QtLessonPlayer : public LessonPlayer {
    Q_OBJECT
public:
    explicit QtLessonPlayer(QObject* parent = nullptr);
    ~QtLessonPlayer() override;

    static constexpr int kOpenTimeoutMs = 15000;
    static constexpr int kPositionPollMs = 50;

    // Files only; throws AudioOpenError for a missing file or one that does not decode.
    QCoro::Task<void> open(LoomworkAudioSource source) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    bool isPlaying() const override;
    qint64 durationMs() const override;
    qint64 positionMs() const override;
    void stop() override;
    void setSpeed(double factor) override;
    Processing processing() const override { return processing_; }

private:
    struct NextStatus;
    void setProcessing(Processing p);
    // Resumes a waiting open from the event loop, never inside the player's own signal.
    void wakeOpen();

    QMediaPlayer* player_;
    QAudioOutput* output_;
    QTimer* poll_;
    Processing processing_ = Processing::idle;
    // Changes with every open and stop, so an open that was replaced gives up.
    int generation_ = 0;
    QTimer* openLimit_;
    std::coroutine_handle<> openWaiter_;
};

}  // namespace quillon
