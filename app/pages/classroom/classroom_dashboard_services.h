#pragma once
// What the room dashboard works with, made by start-up's wiring or by a test
// with fakes. Only the room client is required.

#include "app/custom_code/widgets/classroom_quiz/quiz_screen_services.h"
#include "app/custom_code/widgets/room_qr/qr_camera_view.h"
#include "app/pages/classroom/multiplayer_game_page.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace quillon {

class AccessoryImageSource;
class ClassroomSessionService;
class GameProgressService;
class MascotPackService;
class MascotPictureLoader;
class Preferences;

struct ClassroomDashboardServices {
    // All room traffic; must outlive the dashboard.
    ClassroomSessionService* room = nullptr;
    // The lead's nickname and avatar; none: "Lead" and no avatar.
    GameProgressService* progress = nullptr;
    // The lead's selected pack and other players' preview addresses; none: "panda", no previews.
    MascotPackService* mascotPacks = nullptr;
    // Loads the players' pack pictures; none: the placeholder.
    MascotPictureLoader* mascotPictures = nullptr;
    // The downloaded accessory pictures the players' avatars wear in place
    // of their drawings; none: the drawings.
    AccessoryImageSource* avatarImages = nullptr;
    // The store of the lead-join choice; may throw PreferencesError. Unset: nothing is kept.
    std::function<std::shared_ptr<Preferences>()> preferences;
    // The room plan sent with a new room (the deployment setting "roomPlan").
    QString roomPlan;
    // The room game pages the dashboard opens as lead.
    std::function<RoomPageContext()> gamePages;
    // The game hub page of the "Game Hub" card; unset: the card opens nothing.
    std::function<QWidget*()> makeGameHub;
    // What the Quiz card's quiz host works with; unset: the app's (the room
    // and the avatar pictures are the dashboard's when not given).
    std::function<QuizScreenServices()> quizScreens;
    // The lead's scanner's camera (tests: none).
    QrCameraView::Camera camera = QrCameraView::Camera::system;
};

}  // namespace quillon
