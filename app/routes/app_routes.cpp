/*
 * Turns the application context into the route table and the router that uses it. Services are
 * gathered from the context and bound into builders, and a page is made only when its builder
 * runs. Where the context brings no game services, appGameContext() stands in. The builders keep
 * pointers to the app state, the deployment settings and the given games, so these must outlive
 * the router and its pages. The game hub and the room dashboard can open each other, which works
 * because each holds a factory for the other and not a finished page.
 */
#include "app/routes/app_routes.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/page_route.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/classroom/classroom_dashboard_widget.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/card/game/game_hub/game_hub_widget.h"
#include "app/pages/card/game/daily_challenge/daily_challenge_widget.h"
#include "app/pages/card/game/daily_learning_task/daily_learning_task_widget.h"
#include "app/pages/card/game/game_pages.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "app/pages/hidden/hidden_page_widget.h"
#include "app/pages/privacy/privacy_page_widget.h"
#include "app/pages/quill/composition/composition_widget.h"
#include "app/pages/quill/composition2/composition2_widget.h"
#include "app/pages/quill/oral/oral_widget.h"
#include "app/pages/quill/oral2/oral2_widget.h"
#include "app/pages/quill/oral_answer_test2/oral_answer_test2_widget.h"
#include "app/pages/shells/page_shells.h"
#include "app/pages/zi_view/zi_view_widget.h"

#include <QPointer>

namespace quillon {

namespace {

// The route parameters are dropped here, so a page made through this helper depends only on what
// its builder captured.
LWRoute pageRoute(const char* name, const char* path, std::function<QWidget*(QWidget* parent)> build) {
    LWRoute r;
    r.name = QString::fromLatin1(name);
    r.path = QString::fromLatin1(path);
    r.builder = [build = std::move(build)](QWidget* parent, const LWParameters&) { return build(parent); };
    return r;
}

// An assessment page shell whose back action leaves the page it is on.
using ShellBuilder = std::function<QWidget*(std::function<void()> onBack, QWidget* parent)>;
// The back action has to be handed over before the page exists, so it goes through a shared holder
// that is filled once the page is built.
LWRoute shellRoute(const char* name, const char* path, ShellBuilder build) {
    return pageRoute(name, path, [build](QWidget* parent) {
        // The holder starts out null and turns null again when the page is destroyed; a back
        // action called at either time does nothing. The action owns a share of the holder, so it
        // can be kept longer than this call.
        auto page = std::make_shared<QPointer<QWidget>>();
        QWidget* w = build(
            [page] {
                if (*page) safePop(page->data());
            },
            parent);
        *page = w;
        return w;
    });
}

// A solo game page, with the context's game services.
LWRoute gameRoute(const char* name, const char* path, const char* hubKey, const GameContext* games) {
    const QString key = QString::fromLatin1(hubKey);
    return pageRoute(name, path, [key, games](QWidget* parent) {
        // The fallback is chosen when the page is built, not when the route table is made.
        return buildGamePage(key, games ? *games : appGameContext(), parent);
    });
}

// Declared ahead because roomDashboardServices() and gameHubServices() each refer to the other.
GameHubServices gameHubServices(const AppContext& context, const GameContext& games);

// The lead's room dashboard over the context's room client, with the game
// hub of its "Game Hub" card and the room plan of the deployment settings.
ClassroomDashboardServices roomDashboardServices(const AppContext& context) {
    const GameContext& games = context.games ? *context.games : appGameContext();
    ClassroomDashboardServices s;
    s.room = context.room;
    s.progress = games.progress;
    s.mascotPacks = context.mascotPacks;
    s.mascotPictures = context.mascotPictures;
    s.avatarImages = context.avatarImages;
    s.preferences = [] { return Preferences::openDefault(); };
    s.roomPlan = context.deployment.value(QStringLiteral("roomPlan"));
    // The pointer is captured as given, null included, so each call of the factory asks
    // appGameContext() again and does not hold on to the result used above.
    const GameContext* given = context.games;
    s.gamePages = [given] {
        RoomPageContext pages = RoomPageContext::forApp();
        pages.game = given ? *given : appGameContext();
        return pages;
    };
    // The hub's services are gathered only when the hub is asked for. Gathering them here, and the
    // dashboard's likewise in gameHubServices(), would make the two functions call each other
    // without end. The context is captured by copy, since the factory runs after this function has
    // returned.
    s.makeGameHub = [context]() -> QWidget* {
        const GameContext& g = context.games ? *context.games : appGameContext();
        return new GameHubWidget(gameHubServices(context, g));
    };
    return s;
}

// A gameHub function in the context supplies the whole set of services; without one only the app
// state and the games are filled in. The room dashboard is added afterwards in both cases.
GameHubServices gameHubServices(const AppContext& context, const GameContext& games) {
    GameHubServices services;
    if (context.gameHub) {
        services = context.gameHub(games);
    } else {
        services.appState = &context.appState;
        services.game = games;
    }
    // A dashboard factory that the context's own function has set is kept, and without a room
    // client none is added.
    if (context.room && !services.makeRoomDashboard)
        services.makeRoomDashboard = [context]() -> QWidget* {
            return new ClassroomDashboardWidget(roomDashboardServices(context));
        };
    return services;
}

// What the home and the settings screen work with.
HomeServices homeServices(const AppContext& context) {
    // Taken once for the plain members below; the factories further down choose their games again
    // when they run.
    const GameContext& games = context.games ? *context.games : appGameContext();
    HomeServices home{SettingsServices{context.appState, context.deployment}};
    home.settings.room = context.room;
    home.settings.progress = games.progress;
    home.settings.mascotPacks = context.mascotPacks;
    home.settings.mascotPictures = context.mascotPictures;
    // The two room actions are set only when there is a room client to work with.
    if (context.room) {
        home.settings.openRoomDashboard = [context](QWidget* from) {
            // The navigator around the calling widget comes first, then the application's own.
            // With neither, nothing happens, and the dashboard is not even constructed, because it
            // is made inside the push call.
            LWNavigator* nav = navigatorOf(from);
            if (!nav) nav = appNavigatorKey().currentState();
            if (nav) nav->push(QStringLiteral("ClassroomDashboard"), new ClassroomDashboardWidget(roomDashboardServices(context)));
        };
        home.settings.openRoomJoin = [context](QWidget* from) {
            // The navigator is found as for the dashboard, but no page is pushed here: bringUp()
            // takes it together with pupil services gathered at that moment.
            LWNavigator* nav = navigatorOf(from);
            if (!nav) nav = appNavigatorKey().currentState();
            ClassroomStudentScreen::bringUp(nav, roomPupilServices(context));
        };
    }
    home.frames = games.frames;
    home.speech = context.speech;
    home.updates = context.updates;
    // Must come before the two checks below, which fill only the factories that learningHome
    // leaves empty; assigned later, it would overwrite them.
    home.learning = context.learningHome;
    const GameContext* gamesGiven = context.games;
    if (!home.learning.makeDailyChallenge)
        home.learning.makeDailyChallenge = [gamesGiven](QWidget* parent) -> QWidget* {
            return new DailyChallengeWidget(dailyContextWith(gamesGiven ? *gamesGiven : appGameContext()), parent);
        };
    if (!home.learning.makeGameHub)
        home.learning.makeGameHub = [context](QWidget* parent) -> QWidget* {
            const GameContext& g = context.games ? *context.games : appGameContext();
            return new GameHubWidget(gameHubServices(context, g), parent);
        };
    return home;
}

}  // namespace

// The room, progress and mascot members are fixed at the time of the call, while gamePages builds
// a new page context each time it is called.
ClassroomPupilServices roomPupilServices(const AppContext& context) {
    const GameContext& games = context.games ? *context.games : appGameContext();
    ClassroomPupilServices s;
    s.room = context.room;
    s.progress = games.progress;
    s.mascotPacks = context.mascotPacks;
    s.mascotPictures = context.mascotPictures;
    const GameContext* given = context.games;
    // Captured as a bare pointer, so the lesson sync must live as long as the factory may be
    // called.
    MpLessonSync* lessons = context.lessonSync;
    s.gamePages = [given, lessons] {
        RoomPageContext pages = RoomPageContext::forApp(lessons);
        // Set after forApp(), so the games of this context replace whatever games the page context
        // came with.
        pages.game = given ? *given : appGameContext();
        return pages;
    };
    return s;
}

// The local lambdas are the page builders, and the table at the end binds them to names and paths.
// They run long after this function has returned, so they capture pointers and copies and never
// the context parameter by reference.
std::vector<LWRoute> appRoutes(const AppContext& context) {
    LWAppState* state = &context.appState;
    const config::DeploymentSettings* deployment = &context.deployment;
    const auto privacy = [state, deployment](QWidget* parent) -> QWidget* {
        return new PrivacyPageWidget(*state, *deployment, parent);
    };
    // Called anew for each oral page, so that every page gets an environment of its own.
    const auto oralEnvironment = [state, deployment, delayed = context.delayedCalls, speech = context.speech] {
        OralAnswerEnvironment oral;
        oral.appState = state;
        oral.delayedCalls = delayed;
        oral.speech = speech;
        oral.service.settings = deployment;
        oral.ai.service.settings = deployment;
        // The level is read from the app state when the page is opened, so a change made before
        // then is taken up, while a page already open keeps its level.
        oral.ai.studentLevel = AiActionsEnvironment::levelOf(*state);
        return oral;
    };
    const auto oral2 = [oralEnvironment](QWidget* parent) -> QWidget* {
        Oral2Environment env;
        env.oral = oralEnvironment();
        return new Oral2Widget(env, parent);
    };
    const auto composition2 = [state, deployment](QWidget* parent) -> QWidget* {
        CompControlServices services;
        services.appState = state;
        services.ai.service.settings = deployment;
        return new Composition2Widget(services, parent);
    };
    // This builder and the composition one below take a back action, which is why they are
    // registered through shellRoute() and not pageRoute().
    const auto oral = [state, speech = context.speech](std::function<void()> onBack, QWidget* parent) -> QWidget* {
        return new OralWidget(*state, speech, std::move(onBack), parent);
    };
    const auto composition = [state](std::function<void()> onBack, QWidget* parent) -> QWidget* {
        return new CompositionWidget(*state, std::move(onBack), parent);
    };
    // Gathered once and copied into both the dashboard and the settings builder, so the settings
    // screen gets the same services from either way in.
    const HomeServices home = homeServices(context);
    const auto dashboard = [home](QWidget* parent) -> QWidget* { return new DashboardPageWidget(home, parent); };
    const auto settings = [home](QWidget* parent) { return buildSettingsPage(home.settings, parent); };
    const GameContext* games = context.games;
    const auto dailyChallenge = [games](QWidget* parent) -> QWidget* {
        return new DailyChallengeWidget(dailyContextWith(games ? *games : appGameContext()), parent);
    };
    const auto dailyLearningTask = [games](QWidget* parent) -> QWidget* {
        return new DailyLearningTaskWidget(dailyContextWith(games ? *games : appGameContext()), parent);
    };
    // A name and its path belong together with one builder, and "/" and "/privacyPage" share the
    // same one. OralAnswerTest2 is a page of its own with the oral environment, while
    // OralAnswerTest is a shell around a control that setShellControl() can replace.
    return {
        pageRoute("_initialize", "/", privacy),
        pageRoute("Dashboard", "/dashboard", dashboard),
        pageRoute("Oral2", "/Oral2", oral2),
        pageRoute("Composition2", "/Composition2", composition2),
        pageRoute("OralAnswerTest2", "/OralAnswerTest2",
                  [oralEnvironment](QWidget* parent) { return new OralAnswerTest2Widget(oralEnvironment(), parent); }),
        pageRoute("ZiView", "/ziView",
                  [database = context.database, playback = context.playback](QWidget* parent) -> QWidget* {
                      // Only the database and the playback are filled in; the other members of the
                      // environment keep their defaults.
                      ZiViewEnvironment env;
                      env.database = database;
                      env.board.playback = playback;
                      return new ZiViewWidget(env, parent);
                  }),
        gameRoute("FlipGame", "/flipGame", "flip", context.games),
        gameRoute("BirdGame", "/birdGame", "bird", context.games),
        gameRoute("SnakeGame", "/snakeGame", "snake", context.games),
        pageRoute("GameHub", "/gameHub",
                  [context](QWidget* parent) -> QWidget* {
                      const GameContext& g = context.games ? *context.games : appGameContext();
                      return new GameHubWidget(gameHubServices(context, g), parent);
                  }),
        pageRoute("DailyChallenge", "/dailyChallenge", dailyChallenge),
        pageRoute("DailyLearningTask", "/dailyLearningTask", dailyLearningTask),
        gameRoute("PinyinBuilder", "/pinyinBuilder", "pinyin_builder", context.games),
        pageRoute("WritePad", "/writePad", buildWritePadPage),
        pageRoute("PrivacyPage", "/privacyPage", privacy),
        pageRoute("Card", "/flip", buildCardPage),
        pageRoute("Settings", "/settings", settings),
        pageRoute("hiddenPage", "/hiddenPage",
                  [deployment](QWidget* parent) -> QWidget* {
                      return new HiddenPageWidget(HiddenPageEnvironment{deployment, nullptr}, parent);
                  }),
        pageRoute("Book", "/book", buildBookPage),
        pageRoute("toolbox", "/toolbox", buildToolboxPage),
        pageRoute("searchRange", "/searchRange", buildSearchRangePage),
        shellRoute("Composition", "/Composition", composition),
        shellRoute("Oral", "/Oral", oral),
        pageRoute("OralAnswerTest", "/OralAnswerTest", buildOralAnswerTestPage),
    };
}

// The router keeps the address of the notifier and builders that point to the app state and
// deployment settings, so the caller must keep all of these alive as long as the router.
std::unique_ptr<LWRouter> createRouter(AppStateNotifier& appStateNotifier, const AppContext& context,
                                       RouterOptions options) {
    LWRouterConfig config;
    for (const LWRoute& r : appRoutes(context)) config.routes.push_back(r.toRoute());
    config.navigatorKey = &appNavigatorKey();
    config.observers = {&routeObserver()};
    config.refreshListenable = &appStateNotifier;
    LWAppState* state = &context.appState;
    const config::DeploymentSettings* deployment = &context.deployment;
    // Shows the privacy page for a location that cannot be resolved; the router state with the
    // details is ignored.
    config.errorBuilder = [state, deployment](QWidget* parent, const LWRouterState&) -> QWidget* {
        return new PrivacyPageWidget(*state, *deployment, parent);
    };
    // Must match a path in appRoutes(), here that of the PrivacyPage entry; if one is changed, the
    // other has to follow.
    config.initialLocation = QStringLiteral("/privacyPage");
    config.platformDefaultRoute = options.platformDefaultRoute;
    config.debugLogDiagnostics = true;
    config.redirectLimit = 5;
    // The options were passed by value, so moving the wrapper out leaves the caller's own object
    // untouched.
    config.pageWrapper = std::move(options.pageWrapper);
    return std::make_unique<LWRouter>(std::move(config));
}

}  // namespace quillon
