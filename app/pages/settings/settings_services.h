#pragma once
// What the settings screen works with, given by whoever builds it (the route
// table and the home, from the context made at start-up; tests, with fakes).

#include "app/custom_code/games/progress/level_tier.h"

#include <QList>

#include <functional>

class QUrl;
class QWidget;

namespace quillon {

class ClassroomSessionService;
class GameProgressService;
class MascotPackService;
class MascotPictureLoader;
class LWAppState;
namespace config {
class DeploymentSettings;
}

struct SettingsServices {
    // Background, language and the game-calibration switch; its store keeps the reading voice.
    LWAppState& appState;
    // The address of the maker's terms and privacy pages ("webLink").
    const config::DeploymentSettings& deployment;
    // The room client: the screen starts its server-status poll and follows its status. None: no poll.
    ClassroomSessionService* room = nullptr;
    // The developer's test-level override. None: the override stays off.
    GameProgressService* progress = nullptr;
    // The mascot card's packs and the loader of their pictures. Either none: no mascot card.
    MascotPackService* mascotPacks = nullptr;
    MascotPictureLoader* mascotPictures = nullptr;
    // The tiers the level picker offers; unset: the progress rules' tiers.
    std::function<QList<LevelTier>()> levelTiers = {};
    // Opens a web page; unset: the system browser.
    std::function<void(const QUrl&)> openUrl = {};
    // Opens the lead's room dashboard ("Teach a class"); unset: that row is not shown (nor the card without either).
    std::function<void(QWidget* from)> openRoomDashboard = {};
    // Opens the pupil's room screen ("Join a class"); unset: that row is not shown.
    std::function<void(QWidget* from)> openRoomJoin = {};
    // Opens the tool box; unset: pushes the route "toolbox".
    std::function<void(QWidget* from)> openToolbox = {};
};

}  // namespace quillon
