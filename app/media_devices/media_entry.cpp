// The media module's one export: its makers, once the assets folder is known
// inside it (the module holds its own copy of the asset lookup). A process
// started with QUILLON_SILENT_MEDIA=1 gets the silent ones (silent_media.h).

#include "app/media_devices/device_sound_output.h"
#include "app/media_devices/media_module.h"
#include "app/media_devices/pdf_document_renderer.h"
#include "app/media_devices/qt_audio_player.h"
#include "app/media_devices/qt_frame_camera.h"
#include "app/media_devices/qt_lesson_player.h"
#include "app/media_devices/qt_pcm_recorder.h"
#include "app/media_devices/qt_playback_player.h"
#include "app/media_devices/qt_video_playback.h"
#include "app/media_devices/silent_media.h"

#include "app/loomwork/util/assets.h"

namespace {

const quillon::MediaModule kMakers{
    &quillon::deviceSoundOutputUsable,
    []() -> quillon::AudioPlayer* { return new quillon::QtPlaybackPlayer(); },
    []() -> quillon::PlatformAudioPlayer* { return new quillon::QtAudioPlayer(); },
    []() -> quillon::LessonPlayer* { return new quillon::QtLessonPlayer(); },
    []() -> quillon::speech::PcmRecorder* { return new quillon::speech::QtPcmRecorder(); },
    []() -> quillon::oral_exam::VideoPlayback* { return new quillon::QtVideoPlayback(); },
    &quillon::renderPdfDocument,
    &quillon::newQtFrameCamera,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const quillon::MediaModule* quillon_media_module(
    const QString& assetsRoot) {
    quillon::setAssetsRoot(assetsRoot);
    if (qEnvironmentVariableIntValue("QUILLON_SILENT_MEDIA") == 1) return quillon::silentMediaMakers();
    return &kMakers;
}
