#pragma once
// The app's twenty-four named routes and the router built from them. The
// pages are given what they work with through one context made at start-up.

#include "app/app_state/app_state_notifier.h"
#include "app/loomwork/nav/lw_route.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/pages/card/game/game_hub/game_hub_services.h"
#include "app/pages/dashboard/learning_home_services.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

class AccessoryImageSource;
class AppUpdateChecker;
class ClassroomSessionService;
class DelayedCalls;
class LWAppState;
class MascotPackService;
class MascotPictureLoader;
class MpLessonSync;
class PlaybackService;
class SQLiteManager;
struct GameContext;
namespace config {
class DeploymentSettings;
}
namespace speech {
class SpeechToTextService;
}

// What the routed pages are given instead of reaching for the process's
// single services: made once by the app root, it outlives the router.
struct AppContext {
    LWAppState& appState;
    const config::DeploymentSettings& deployment;
    // What the game pages take (progress, clocks, random source); none: the app's own.
    const GameContext* games = nullptr;
    // The room client the home and the settings screen poll for the server's status; none: no poll.
    ClassroomSessionService* room = nullptr;
    // The lesson sync a pupil's room game pages apply the lead's lesson with; none: not applied.
    MpLessonSync* lessonSync = nullptr;
    // The settings screen's mascot packs and their picture loader; none: no mascot card.
    MascotPackService* mascotPacks = nullptr;
    MascotPictureLoader* mascotPictures = nullptr;
    // The downloaded accessory pictures avatars wear in the room; none: their drawings.
    AccessoryImageSource* avatarImages = nullptr;
    // The update check the home runs once shown; none: no check.
    AppUpdateChecker* updates = nullptr;
    // What the game hub works with over the given game context; none: the app
    // state and the games only (no room, mascot, lesson rebuild, hint store or sounds).
    std::function<GameHubServices(const GameContext& games)> gameHub = {};
    // The word database the character page searches; none: its search finds nothing.
    SQLiteManager* database = nullptr;
    // What the character page's speakers play on; none: they are silent.
    PlaybackService* playback = nullptr;
    // The delayed-call helper of the oral pages' answer cards; must be given
    // for the Oral2 and OralAnswerTest2 pages.
    DelayedCalls* delayedCalls = nullptr;
    // Asked for the speech session the oral pages record on, when a recording
    // starts; empty: their recordings say the recogniser is not set up.
    std::function<speech::SpeechToTextService&()> speech = {};
    // The learning-card home's flash cards, write pad, reader, My World and
    // banner; the game hub and the daily challenge, when not given, are the
    // routes' own pages. Empty parts show plain pages (and no banner).
    LearningHomeServices learningHome = {};
};

struct ClassroomPupilServices;

// What the pupil's room screen and the join form work with, over the context.
ClassroomPupilServices roomPupilServices(const AppContext& context);

// The route table, in order; its pages are built with `context`.
std::vector<LWRoute> appRoutes(const AppContext& context);

struct RouterOptions {
    // The platform's default route ("/" on this platform).
    QString platformDefaultRoute = QStringLiteral("/");
    // Wraps every routed page (the presentation host frame).
    std::function<QWidget*(QWidget* page)> pageWrapper;
};

// The router of the app root: the table, the root navigator key, the route
// observer, refresh on the notifier, the privacy page for unknown locations,
// the initial location "/privacyPage", and diagnostic logging.
std::unique_ptr<LWRouter> createRouter(AppStateNotifier& appStateNotifier, const AppContext& context,
                                       RouterOptions options = {});

}  // namespace quillon
