#pragma once
// The system camera for the QR scanners, on Qt Multimedia: each frame the
// camera delivers becomes a picture.

#include "app/custom_code/widgets/room_qr/frame_camera.h"

namespace quillon {

// Null with "No camera found" when the system has no camera.
FrameCamera* newQtFrameCamera(QString* problem);

}  // namespace quillon
