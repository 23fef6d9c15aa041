/*
 * Answers true without looking for devices unless QT_MEDIA_BACKEND names ffmpeg; then at least one
 * audio output must exist.
 */
#include "app/media_devices/device_sound_output.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtGlobal>

namespace quillon {

bool deviceSoundOutputUsable() {
    if (qEnvironmentVariable("QT_MEDIA_BACKEND").compare(QLatin1String("ffmpeg"), Qt::CaseInsensitive) != 0) {
        return true;
    }
    return !QMediaDevices::audioOutputs().isEmpty();
}

}  // namespace quillon
