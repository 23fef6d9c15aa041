#pragma once
// The app's clip players: made by the media module (media_devices/
// media_module.h), opened on the first clip. Where the module cannot be
// opened, every player refuses to load with the reason.

#include "app/custom_code/actions/playback/audio_player.h"

namespace quillon {

class MediaClipPlayerFactory : public AudioPlayerFactory {
public:
    std::shared_ptr<AudioPlayer> createPlayer() override;
};

}  // namespace quillon
