#pragma once
// Whether sound may be sent to Qt Multimedia here. Qt 6.4's ffmpeg media
// backend (which the program chooses so that H.264 videos play) crashes in
// its audio thread when it plays sound on a computer without any audio
// output; the GStreamer backend plays into nothing instead. Players ask this
// before they play: without an output under that backend, clips are refused
// with a clear error and videos play without sound. Asking opens the media
// module (media_devices/media_module.h); without it, no sound is usable.

namespace quillon {

bool soundOutputUsable();

}  // namespace quillon
