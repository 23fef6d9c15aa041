#include "app/loomwork/audio_player/platform_audio_player.h"

#include "app/media_devices/media_module.h"

namespace quillon {

PlatformAudioPlayer* newPlatformAudioPlayer() {
    QString error;
    if (const MediaModule* media = mediaModule(&error)) return media->newAudioPlayer();
    return new UnavailablePlayer<PlatformAudioPlayer>(error);
}

}  // namespace quillon

#include "moc_platform_audio_player.cpp"
