/*
 * Asks the media module for the system camera and, when the module cannot be had, passes its error
 * on and returns null.
 */
#include "app/custom_code/widgets/room_qr/frame_camera.h"

#include "app/media_devices/media_module.h"

namespace quillon {

FrameCamera* newSystemCamera(QString* problem) {
    QString error;
    const MediaModule* media = mediaModule(&error);
    if (!media) {
        if (problem) *problem = error;
        return nullptr;
    }
    return media->newCamera(problem);
}

}  // namespace quillon

#include "moc_frame_camera.cpp"
