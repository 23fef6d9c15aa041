// Start-up's wiring of the flash cards: the card page hosts a FlipCardControl
// over the process's app state, favourites, progress, mascot, content packs,
// word database, playback and picture server.

#include "app/app_root/cards_wiring.h"

#include "app/app_root/lesson_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/firebase/remote_config.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/components/mascot/program_mascot_view.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/card_back/card_picture_cache.h"
#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "app/custom_code/actions/reader/lesson_player.h"
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/zi_board_back/card_picture_fetch.h"
#include "app/custom_code/widgets/zi_board_back/clip_player.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/util/until_destroyed.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/assets.h"
#include "app/loomwork/widget_util/folder_picker.h"
#include "app/pages/shells/page_shells.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QNetworkAccessManager>
#include <QPointer>

#include <stdexcept>

namespace quillon {

namespace {

// Created on first use and not deleted here, so it stays valid through static destruction. The
// picture cache and the environment's fetchPicture hook share it.
QNetworkAccessManager& network() {
    static QNetworkAccessManager* n = new QNetworkAccessManager;
    return *n;
}

// The picture services' addresses and keys, read anew at every call: the
// remote configuration's and the program's deployment settings.
CardPictureConfig pictureConfig() {
    const auto& settings = config::DeploymentSettings::instance();
    return {getRemoteConfigString(QStringLiteral("httpRepoServer")),
            getRemoteConfigString(QStringLiteral("GCVisionAPIKey")),
            getRemoteConfigString(QStringLiteral("searchEngineId")), settings.value(QStringLiteral("imageSearchHost")),
            settings.value(QStringLiteral("teacherToken"))};
}

CardPictureCache& pictures() {
    // One cache serves the whole process, so pictures are shared between card screens. It receives
    // pictureConfig as a function rather than its result, which lets changed addresses and keys
    // reach a cache that already exists.
    static CardPictureCache cache(
        CardPictureServices{&network(), pictureConfig, {}, 10000, 30000, 8 * 1024 * 1024, 64});
    return cache;
}

// A preferences store that fails to open gives a null pointer after a warning instead of an
// exception, so building the card environment goes on without remembered pictures.
std::shared_ptr<Preferences> appPrefs() {
    try {
        return Preferences::openDefault();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Card pictures are not remembered: ") + QString::fromUtf8(e.what());
        return nullptr;
    }
}

}  // namespace

// Assembles a new environment for each control, but most of its pointers lead to process-wide
// objects that the environment doesn't own. Values such as the delays and the folders are read
// once, during this call, whereas the hooks look up their service whenever they run.
FlipCardEnvironment appFlipCardEnvironment() {
    FlipCardEnvironment env;
    // Started by the first call and left running, so all environments count from the same origin.
    // If a second screen is built 5000 ms after the first, its nowMs begins near 5000, not 0; use
    // the difference between two readings, not a single one.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    GameContext& game = appGameContext();
    env.game = &game;
    env.mascot = &MascotBuddyService::instance();
    env.lessons = &LessonSelectionWatch::instance();
    env.chooseLesson = [](QWidget* from) { return chooseLessonFrom(from); };
    env.mascotView = programMascotBuddyEnvironment();
    DeckServices& d = env.deck;
    d.appState = &LWAppState::instance();
    d.favorites = &FavoritesService::instance();
    d.progress = &GameProgressService::instance();
    d.delays = game.delays;
    d.nowMs = [] { return clock.elapsed(); };
    // Finishes when the selection watch has rebuilt the lesson's list, so a deck awaiting it
    // continues with the rebuild done.
    d.updateCiList = []() -> QCoro::Task<void> {
        QCoro::Task<void> build = LessonSelectionWatch::instance().rebuild();
        co_await std::move(build);
    };
    d.mascot.triggerSpeaking = [](const QString& line) { MascotBuddyService::instance().triggerSpeaking(line); };
    d.mascot.stopSpeaking = [] { MascotBuddyService::instance().stopSpeaking(); };

    CardBackEnvironment& b = env.back;
    b.card.playback = &PlaybackService::instance();
    // Copies the hooks set on the deck's mascot above. Assigning these before that block would
    // copy hooks that are still unset.
    b.card.triggerSpeaking = d.mascot.triggerSpeaking;
    b.card.stopSpeaking = d.mascot.stopSpeaking;
    b.pictures = &pictures();
    b.prefs = appPrefs();
    b.repoServer = [] { return remoteRepoServerUrl(); };
    // The word is taken by value because a coroutine keeps its own copy of such a parameter across
    // the await. The first row supplies the translation; no rows give an empty string.
    b.lookupTranslation = [](QString word) -> QCoro::Task<QString> {
        const auto rows = co_await SQLiteManager::instance().getTranslation(word);
        co_return rows.empty() ? QString() : rows.front().translation();
    };
    b.content = &BookContentManager::instance();
    // Read from the app state at each call, so the card back sees the present syllabus, book and
    // lesson even if the selection changed after the screen was built.
    b.selection = [] {
        const LWAppState& s = LWAppState::instance();
        return CardLessonSelection{s.selectedSyllabus(), s.selectedBookName(), s.selectedLesson()};
    };
    b.makePlayer = [] { return std::make_unique<LessonClipPlayer>(std::unique_ptr<LessonPlayer>(newLessonPlayer())); };
    b.delays = game.delays;
    b.fetchPicture = [](QString address) { return fetchCardPicture(&network(), address, remoteRepoServerUrl()); };

    d.voice.playPinyinAudio = [](QString p) { return PlaybackService::instance().playPinyinAudio(std::move(p)); };
    d.voice.playPinyinAudioAndWait = [](QString p) {
        return PlaybackService::instance().playPinyinAudioAndWait(std::move(p));
    };
    d.voice.playPinyinSequenceWithOverlap = [](QStringList s) {
        return PlaybackService::instance().playPinyinSequenceWithOverlap(std::move(s));
    };
    VideoRecordingEnvironment& v = env.video;
    v.engine = &appCommandEngine();
    v.places.temporaryFolder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    v.places.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    v.pickFolder = [](QWidget* from, QString title) { return folderPicker().pickFolder(from, std::move(title)); };
    v.assetFile = [](const QString& asset) { return assetFilePath(asset); };
    return env;
}

// Pushes the settings page by name, then waits on the widget the navigator shows as current. The
// opener's task lasts as long as that page does, so its completion tells the control that the user
// has returned.
void openSettingsByRoute(FlipCardControl* control) {
    QPointer<FlipCardControl> self(control);
    // The captured pointer lives in the stored function, not in the coroutine's frame. The control
    // may be destroyed during the wait, so code after the co_await must not touch self.
    control->setSettingsOpener([self]() -> QCoro::Task<void> {
        if (!self) co_return;
        LWRouter* router = nullptr;
        try {
            router = LWRouter::of(self);
        } catch (const std::logic_error&) {
            // With no router above the control, the settings button does nothing.
            co_return;
        }
        router->pushNamed(QStringLiteral("Settings"));
        QPointer<QWidget> page = router->navigator()->currentWidget();
        // If the current widget is the control's own window, there is no separate page to wait
        // for, and waiting would last until this window was itself destroyed.
        if (page == self->window()) co_return;
        // Back on the cards once the settings page is gone.
        UntilDestroyed gone(page);
        co_await gone;
    });
}

// Registers a factory, not a screen: each time the shell asks for its control, a new one is built
// with its own environment, the shell's back action and the settings opener.
void installCardsScreen() {
    setShellControl(QStringLiteral("CardWidget"), [](QWidget* parent, QSize size, std::function<void()> onBack) {
        FlipCardControlOptions o;
        o.onBack = std::move(onBack);
        auto* control = new FlipCardControl(std::move(o), appFlipCardEnvironment(), parent);
        openSettingsByRoute(control);
        control->resize(size);
        return control;
    });
}

}  // namespace quillon
