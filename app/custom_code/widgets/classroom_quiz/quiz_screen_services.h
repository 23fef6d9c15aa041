#pragma once
// What the two quiz screens work with, made by start-up's wiring or by a
// test with fakes. The quiz client and the timers are required.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quillon {

class AccessoryImageSource;
class ClassroomGameService;
class ClassroomSessionService;
class FrameClock;
class GameProgressService;
class MascotPackService;
class RandomSource;
class TimerSource;

struct QuizScreenServices {
    // The quiz's connection to the relay; must outlive the screens.
    ClassroomGameService* quiz = nullptr;
    // Every wait and periodic step of the screens.
    TimerSource* timers = nullptr;
    // The pop-ins and the countdown bar; none: they show their end at once.
    FrameClock* frames = nullptr;
    // The host's shuffles of the questions; none: the app's random source.
    RandomSource* random = nullptr;
    // The host's lesson: the characters that have a pinyin; unset: none.
    std::function<QList<ZiDataStruct>()> characters;
    // The host announces its quiz in this room; none: no announcement.
    ClassroomSessionService* room = nullptr;
    // The pupil's avatar sent with the join; none: the default avatar.
    GameProgressService* progress = nullptr;
    // The pupil's selected mascot pack sent with the join; none: "panda".
    MascotPackService* mascotPacks = nullptr;
    // The downloaded accessory pictures the avatars wear; none: their drawings.
    AccessoryImageSource* avatarImages = nullptr;
    // Shows a message bar (context, text, colour, milliseconds); unset: the
    // message area of the window the context is in.
    std::function<void(const QWidget* context, const QString& text, QColor colour, int ms)> showMessage;
};

// The app's quiz client on real timers, the app's game context's frame clock
// and random source, and the current lesson's characters with a pinyin; the
// room, the pupil's stores and the pictures are the caller's to add.
QuizScreenServices appQuizScreenServices();

}  // namespace quillon
