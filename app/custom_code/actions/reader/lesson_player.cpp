/*
 * Makes lesson players through the media module, or a substitute built with the module's error
 * text when there is none.
 */
#include "app/custom_code/actions/reader/lesson_player.h"

#include "app/media_devices/media_module.h"

namespace quillon {

namespace {

// Nothing is ever loaded here, so stop and speed have no effect and the state stays idle.
class UnavailableLessonPlayer : public UnavailablePlayer<LessonPlayer> {
public:
    using UnavailablePlayer<LessonPlayer>::UnavailablePlayer;

    void stop() override {}
    void setSpeed(double) override {}
    Processing processing() const override { return Processing::idle; }
};

}  // namespace

LessonPlayer* newLessonPlayer() {
    QString error;
    if (const MediaModule* media = mediaModule(&error)) return media->newLessonPlayer();
    return new UnavailableLessonPlayer(error);
}

}  // namespace quillon

#include "moc_lesson_player.cpp"
