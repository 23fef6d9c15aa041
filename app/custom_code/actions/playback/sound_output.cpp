/*
 * Passes on the media module's answer, or false without a module.
 */
#include "app/custom_code/actions/playback/sound_output.h"

#include "app/media_devices/media_module.h"

namespace quillon {

bool soundOutputUsable() {
    const MediaModule* media = mediaModule();
    return media && media->soundOutputUsable();
}

}  // namespace quillon
