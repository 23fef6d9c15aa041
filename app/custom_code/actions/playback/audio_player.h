#pragma once
// A platform audio player as the playback service uses it: one clip per
// player, loaded from a file, played, and released when done. The real one
// plays through Qt Multimedia (QtPlaybackPlayer); tests use a fake that records
// what was asked of it.
//
// Every operation may raise PlaybackError. All calls come from the UI thread.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace quillon {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Opens the file and preloads it; completes once the clip can be played.
    virtual QCoro::Task<> load(QString filePath) = 0;
    // Starts playing from the current position; completes once playback is
    // under way (at once when it already is).
    virtual QCoro::Task<> play() = 0;
    // Completes once the clip has played to its end, or was stopped or
    // released; raises on an engine error. Never waits for ever: a player
    // that stops reporting progress gives up with an error.
    virtual QCoro::Task<> waitUntilCompleted() = 0;
    // Linear volume, 0 to 1.
    virtual void setVolume(double volume) = 0;
    virtual void seekToStart() = 0;
    // Stops a clip that is still sounding and frees the media. The player
    // is not used after this; a pending waitUntilCompleted completes.
    virtual void release() = 0;
};

class AudioPlayerFactory {
public:
    virtual ~AudioPlayerFactory() = default;
    virtual std::shared_ptr<AudioPlayer> createPlayer() = 0;
};

}  // namespace quillon
