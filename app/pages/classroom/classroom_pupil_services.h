#pragma once
// What the pupil's room screen and the join form work with, made by the app
// root's wiring or by a test with fakes. Only the room client is required.

#include "app/custom_code/widgets/classroom_quiz/quiz_screen_services.h"
#include "app/custom_code/widgets/room_qr/qr_camera_view.h"
#include "app/pages/classroom/multiplayer_game_page.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace quillon {

class ClassroomSessionService;
class GameProgressService;
class MascotPackService;
class MascotPictureLoader;
class Preferences;

struct ClassroomPupilServices {
    // All room traffic; must outlive the screens.
    ClassroomSessionService* room = nullptr;
    // The stored nickname and avatar of the join form; none: nothing is loaded or stored.
    GameProgressService* progress = nullptr;
    // The pupil's selected pack and the other players' preview addresses; none: "panda", no previews.
    MascotPackService* mascotPacks = nullptr;
    // Loads the players' pack pictures; none: the placeholder.
    MascotPictureLoader* mascotPictures = nullptr;
    // The room game pages the screen opens for the pupil; unset: the app's.
    std::function<RoomPageContext()> gamePages;
    // Shows a message bar over the screens (text, milliseconds); unset: the
    // message area of the window the context is in.
    std::function<void(const QWidget* context, const QString& text, int ms)> showMessage;
    // What the room quiz's pupil screen works with; unset: the app's (the
    // progress store and the mascot packs are these when not given).
    std::function<QuizScreenServices()> quizScreens;
    // The store of the presentation activities' history per room; may throw
    // PreferencesError (the history then stays in memory). Unset: the app's store.
    std::function<std::shared_ptr<Preferences>()> preferences;
    // The time activities are received and answers submitted; unset: the system clock.
    std::function<QDateTime()> now;
    // The scanner's camera (tests: none).
    QrCameraView::Camera camera = QrCameraView::Camera::system;
};

}  // namespace quillon
