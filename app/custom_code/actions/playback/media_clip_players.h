#pragma once
// The app's clip players and platform players: made by the media module
// (media_devices/media_module.h), opened on the first player. Where the module
// cannot be opened, every player refuses to load or open with the reason.

#include "app/custom_code/actions/playback/audio_player.h"
#include "app/loomwork/audio_player/platform_audio_player.h"

namespace quillon {

// A player whose open() throws AudioOpenError with the reason when the module
// cannot be opened. Belongs to the caller.
PlatformAudioPlayer* newPlatformAudioPlayer();

class MediaClipPlayerFactory : public AudioPlayerFactory {
public:
    std::shared_ptr<AudioPlayer> createPlayer() override;
};

}  // namespace quillon
