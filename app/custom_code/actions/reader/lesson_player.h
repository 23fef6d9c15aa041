#pragma once
// The player of a lesson recording: the app's platform audio player with
// what the reader needs besides: a speed factor, stop, and the processing
// state (idle before a file is loaded or after stop, completed at the end of
// the recording). The app's is QtLessonPlayer; tests use a fake whose
// position the test moves.

#include "app/loomwork/audio_player/platform_audio_player.h"

#include <QString>

namespace quillon {

class LessonPlayer : public PlatformAudioPlayer {
    Q_OBJECT
public:
    enum class Processing { idle, loading, ready, completed };

    using PlatformAudioPlayer::PlatformAudioPlayer;

    virtual void stop() = 0;
    virtual void setSpeed(double factor) = 0;
    virtual Processing processing() const = 0;

signals:
    void processingChanged(quillon::LessonPlayer::Processing processing);
    // The recording could not be decoded or played any further.
    void failed(const QString& message);
};

// The app's lesson player: made by the media module (media_devices/
// media_module.h), opened on the first player; where the module cannot be
// opened, a player whose open() throws AudioOpenError with the reason.
// Belongs to the caller.
LessonPlayer* newLessonPlayer();

}  // namespace quillon
