#pragma once
// AudioPlayer over Qt Multimedia: one QMediaPlayer with its QAudioOutput per
// clip. Loading, starting and finishing are awaited on the player's state
// changes, each with a time limit, so a backend that stops reporting (no
// audio device, a stalled decoder) ends in a PlaybackError instead of a wait
// for ever. Awaiting coroutines are resumed from the event loop, never from
// inside the media player's own notifications.

#include "app/custom_code/actions/playback/audio_player.h"

#include <QObject>

#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

class QAudioOutput;
class QMediaPlayer;

namespace quillon {

class QtPlaybackPlayer : public QObject, public AudioPlayer {
    Q_OBJECT
public:
    QtPlaybackPlayer();
    ~QtPlaybackPlayer() override;

    QCoro::Task<> load(QString filePath) override;
    QCoro::Task<> play() override;
    QCoro::Task<> waitUntilCompleted() override;
    void setVolume(double volume) override;
    void seekToStart() override;
    void release() override;

    // Longest wait for a file to load or for playback to start.
    static constexpr std::chrono::milliseconds kStartLimit{5000};
    // Added to the clip's remaining length when waiting for its end; a clip
    // of unknown length is given kUnknownLengthLimit.
    static constexpr std::chrono::milliseconds kEndMargin{2000};
    static constexpr std::chrono::milliseconds kUnknownLengthLimit{60000};

private:
    struct Waiter;
    class NextChange;

    // Completes at the next change of the player (true) or when the limit
    // has passed without one (false).
    NextChange nextChange(std::chrono::milliseconds limit);
    void addWaiter(const std::shared_ptr<Waiter>& waiter, std::chrono::milliseconds limit);
    void resumeLater(const std::shared_ptr<Waiter>& waiter);
    void notifyChange();
    void requireUsable() const;
    QString errorText() const;

    std::vector<std::shared_ptr<Waiter>> waiters_;

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    bool released_ = false;
    bool failed_ = false;
    QString error_;
};

class QtPlaybackPlayerFactory : public AudioPlayerFactory {
public:
    std::shared_ptr<AudioPlayer> createPlayer() override;
};

}  // namespace quillon
