/*
 * Assembles the root widget from process-wide services and turns later input into changes on the
 * widget tree. The constructor fills a context with those services, hands it to the router,
 * applies locale and theme, and only then lays the navigator out and starts listening to the
 * application and the classroom room. Back keys and clicks come in through an application-wide
 * event filter, and room events through listeners; both postpone navigation with zero-length
 * timers so that the current event finishes first. The program palette is shared state: the
 * platform's own is captured before it is first replaced and put back by the destructor.
 */
#include "app/app_root/my_app.h"

#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/system_frame_clock.h"

#include "app/app_root/learning_home_wiring.h"

#include "app/app_state/app_state_notifier.h"
#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/frame/game_overlay.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/mp_lesson_sync.h"
#include "app/pages/classroom/classroom_pupil_services.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/services/update_check/app_update_checker.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/widgets/accessory_images/accessory_image_service.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/app_root/app_state_provider.h"
#include "app/app_root/game_hub_wiring.h"
#include "app/app_root/my_app_scroll_behavior.h"
#include "app/integrations/powerpoint/power_point_host_frame.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/localization/stock_text_translator.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/loomwork/controls/delayed_calls.h"
#include "app/routes/app_routes.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace quillon {

namespace {

// Linear blend of each channel including alpha: t = 0 gives a, t = 1 gives b. A channel going from
// 240 to 48 is at 144 when t = 0.5.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QPalette mixPalettes(const QPalette& from, const QPalette& to, double t) {
    QPalette p = to;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            p.setColor(group, role, mix(from.color(group, role), to.color(group, role), t));
        }
    return p;
}

// The platform's palette as it was before any app root set the program's own.
const QPalette& systemPalette() {
    // The static is filled on the first call and never refreshed, so that call has to come before
    // the program's palette is installed.
    static const QPalette p = QGuiApplication::palette();
    return p;
}

// Lightness runs from 0 to 255, so a window grey of 0x30 (48) counts as dark and 0xF0 (240) as
// light.
bool systemIsDark() { return systemPalette().color(QPalette::Window).lightness() < 128; }

// The whole program takes the theme's palette: widgets styled by a style
// sheet, menus, tooltips and dialogs do not inherit it from the root.
void setProgramPalette(const QPalette& palette) {
    // Called for its side effect: it captures the platform's palette before the next line
    // overwrites it. Without it a later first call would take the program's palette for the
    // platform's.
    systemPalette();
    QApplication::setPalette(palette);
}

}  // namespace

QPalette lightShellPalette() {
    QPalette p = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    // A style may itself report a dark standard palette; the light theme then takes one that Qt
    // derives from a single light grey.
    if (p.color(QPalette::Window).lightness() < 128) p = QPalette(QColor(0xF0, 0xF0, 0xF0));
    return p;
}

QPalette darkShellPalette() {
    QPalette p;
    const QColor window(0x30, 0x30, 0x30), base(0x21, 0x21, 0x21), text(Qt::white), disabled(0x80, 0x80, 0x80);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0x90, 0xCA, 0xF9));
    p.setColor(QPalette::Highlight, QColor(0x90, 0xCA, 0xF9));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, disabled);
    // The calls above name no group and so set all groups at once. The disabled colours must
    // follow them, or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

MyApp::MyApp(LWAppState& appState, Options options, QWidget* parent)
    : QWidget(parent),
      _locale(LWLocalizations::getStoredLocale()),
      _themeMode(LoomworkTheme::themeMode()),
      themeAnimationMs_(options.themeAnimationMs) {
    themeClock_ = options.themeClock;
    // A clock from the options is borrowed; otherwise the app owns one. The owned clock is
    // declared before the animation in the class, so the animation is destroyed first and never
    // outlives it.
    if (!themeClock_) {
        ownClock_ = std::make_unique<SystemFrameClock>();
        themeClock_ = ownClock_.get();
    }
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setAutoFillBackground(true);
    AppStateProvider::provide(this, &appState);
    LoomworkTheme::installFontSubstitutions();

    _appStateNotifier = &AppStateNotifier::instance();
    RouterOptions routerOptions;
    routerOptions.platformDefaultRoute = options.platformDefaultRoute;
    // Runs for each routed page: the page is prepared for drag scrolling, then placed in its host
    // frame, and the frame is what the router gets.
    routerOptions.pageWrapper = [](QWidget* page) {
        MyAppScrollBehavior::apply(page);
        return new PowerPointHostFrame(page);
    };
    // What the routed pages are given, made here once.
    _context = std::make_unique<AppContext>(AppContext{appState, config::DeploymentSettings::instance()});
    _context->room = &ClassroomSessionService::instance();
    _context->lessonSync = &MpLessonSync::instance();
    _context->updates = &AppUpdateChecker::instance();
    _context->mascotPacks = &MascotPackService::instance();
    _context->mascotPictures = &MascotPictureLoader::instance();
    _context->avatarImages = &AccessoryImageService::instance();
    _context->database = &SQLiteManager::instance();
    _context->playback = &PlaybackService::instance();
    _context->delayedCalls = &DelayedCalls::instance();
    // Passed as a function, so the speech service is fetched when a page asks for it and not while
    // the root is being built.
    _context->speech = []() -> speech::SpeechToTextService& { return speech::SpeechToTextService::instance(); };
    // Captures the app state by reference, so the state must outlive this context.
    _context->gameHub = [&appState](const GameContext& games) { return appGameHubServices(appState, games); };
    _context->learningHome = appLearningHomeServices();
    _router = createRouter(*_appStateNotifier, *_context, routerOptions);

    // Locale and theme are in place before the navigator joins the layout. The theme is applied
    // without a fade, as there is no earlier look to fade from.
    applyLocale();
    applyTheme(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_router->navigator(this));
    messages_ = new MessageBarHost(this);

    // Installed on the application, the filter sees events for objects in other windows too, which
    // is why eventFilter checks where each one belongs.
    qApp->installEventFilter(this);

    ClassroomSessionService& room = ClassroomSessionService::instance();
    // The listeners hold a bare `this`, so their ids are kept for the destructor to remove them.
    gameStartListener_ = room.gameStartEvent.addListener([this] { onGlobalGameStart(); });
    syncModeListener_ = room.syncMode.addListener([this] { onGlobalSyncModeChange(); });
}

MyApp::~MyApp() {
    QApplication::setPalette(systemPalette());
    ClassroomSessionService& room = ClassroomSessionService::instance();
    room.gameStartEvent.removeListener(gameStartListener_);
    room.syncMode.removeListener(syncModeListener_);
}

// Returns true when something will take the back action, which tells eventFilter to swallow the
// key or click. The action itself runs after the current event.
bool MyApp::systemBack() {
    // The topmost sheet or dialog layer in the window takes the back action, and only it.
    const QList<GameOverlay*> layers = window()->findChildren<GameOverlay*>(Qt::FindDirectChildrenOnly);
    // Child widgets are kept in stacking order with the topmost last, hence the walk from the end.
    // Finished or hidden layers are passed over, so they can't absorb a back action meant for the
    // page.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        GameOverlay* layer = *it;
        if (layer->isFinished() || !layer->isVisible()) continue;
        // The layer is the timer's context: if it is deleted before the timer fires, the call is
        // dropped.
        QTimer::singleShot(0, layer, [layer] { layer->back(); });
        return true;
    }
    if (!_router || !_router->canPop()) return false;
    // After the event: the page the key or click went to is the one that goes, once its leave check agrees.
    QTimer::singleShot(0, this, [this] {
        // Asked a second time because the stack may have changed between the event and this call.
        if (_router->canPop()) _router->navigator()->popAfterLeaveCheck();
    });
    return true;
}

bool MyApp::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
    // Qt delivers input to the native window object before the widget. The cast gives null for
    // that object, so one key press is not handled twice.
    auto* target = qobject_cast<QWidget*>(watched);
    // Only what happens in this root's window, with no menu or modal window over it.
    if (!target || target->window() != window() || QApplication::activePopupWidget() ||
        (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window()))
        return QWidget::eventFilter(watched, event);
    for (QWidget* w = target; w && w != this; w = w->parentWidget())
        if (qobject_cast<QDialog*>(w)) return QWidget::eventFilter(watched, event);  // a dialog inside the window
    if (type == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::BackButton && systemBack()) return true;
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Some platforms, macOS among them, set the keypad modifier on arrow keys; masking it out lets
    // Alt+Left match there too.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Modifiers must match exactly for Escape and Left, so Shift+Escape goes on to its widget,
    // while the dedicated Back key counts with any modifiers.
    const bool back = (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
                      (key->key() == Qt::Key_Left && mods == Qt::AltModifier) || key->key() == Qt::Key_Back;
    if (back && systemBack()) return true;
    return QWidget::eventFilter(watched, event);
}

// The search starts at the widget itself and climbs through its parents; a null context ends in
// the exception as well.
MyApp* MyApp::of(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* app = qobject_cast<MyApp*>(const_cast<QWidget*>(w))) return app;
    throw std::logic_error("no app root above this widget");
}

LWLocale MyApp::effectiveLocale() const {
    if (_locale) {
        // A supported forced locale is copied field by field, with an empty script treated as
        // none. An unsupported one falls back by language: zh becomes zh_Hans, anything else en.
        // With no forced locale the platform decides.
        if (isSupportedLocale(*_locale)) {
            LWLocale l;
            l.languageCode = _locale->languageCode;
            if (_locale->scriptCode && !_locale->scriptCode->isEmpty()) l.scriptCode = *_locale->scriptCode;
            if (_locale->countryCode) l.countryCode = *_locale->countryCode;
            return l;
        }
        if (_locale->languageCode == QLatin1String("zh")) return createLocale(QStringLiteral("zh_Hans"));
        return createLocale(QStringLiteral("en"));
    }
    return platformLocale();
}

bool MyApp::showsDark() const {
    switch (_themeMode) {
    case ThemeMode::dark: return true;
    case ThemeMode::light: return false;
    // Judged by the captured platform palette, since the application's current one may already be
    // the program's own dark palette.
    case ThemeMode::system: return systemIsDark();
    }
    return false;
}

void MyApp::applyLocale() {
    const LWLocale shown = effectiveLocale();
    // The new locale is recorded in the scope, the widget and the stock translator before the
    // event goes out, because sendEvent runs the handlers at once and they must find the new
    // language.
    LWLocalizations::markScope(this, shown);
    // Qualified because this class's own setLocale, which takes a language name, hides the QWidget
    // one.
    QWidget::setLocale(shown.toQLocale());
    StockTextTranslator::apply(shown);
    // Screens rebuild their texts on a language change.
    QEvent change(QEvent::LanguageChange);
    for (QWidget* w : findChildren<QWidget*>()) QCoreApplication::sendEvent(w, &change);
    update();
}

void MyApp::applyTheme(bool animate) {
    const bool dark = showsDark();
    LoomworkTheme::markBrightness(this, dark);
    const QPalette target = dark ? darkShellPalette() : lightShellPalette();
    // Drops a fade still running. The root's palette stays at the mix it had reached, and the next
    // fade starts from there without a jump.
    themeAnimation_.reset();
    if (!animate || themeAnimationMs_ <= 0) {
        setProgramPalette(target);
        setPalette(target);
        update();
        return;
    }
    const QPalette from = palette();
    themeAnimation_ = std::make_unique<FrameAnimation>(themeClock_, themeAnimationMs_);
    FrameAnimation* anim = themeAnimation_.get();
    // Only the root's palette moves on each frame; the program-wide palette changes once, on
    // completion. The bare pointer is valid here because the animation owns this callback.
    anim->onTick = [this, anim, from, target] { setPalette(mixPalettes(from, target, anim->value())); };
    anim->onStatus = [this, target](FrameAnimation::Status status) {
        if (status != FrameAnimation::Status::completed) return;
        setProgramPalette(target);
        setPalette(target);
    };
    anim->forward(0);
}

void MyApp::setLocale(const QString& language) {
    // The language is taken without a check; effectiveLocale supplies the fallback when it is
    // unsupported.
    _locale = createLocale(language);
    applyLocale();
    LWLocalizations::storeLocale(language);  // not awaited
}

void MyApp::setThemeMode(ThemeMode mode) {
    _themeMode = mode;
    applyTheme(true);
    LoomworkTheme::saveThemeMode(mode);  // not awaited
}

// A pupil is pulled in only while the room is active or locked (a passive
// room pulls nobody), and never onto a second room screen: one already on
// the stack is popped back to (unless the game it opened is over it), and it
// opens the game itself.
void MyApp::onGlobalGameStart() {
    ClassroomSessionService& room = ClassroomSessionService::instance();
    // The whole condition is a lambda because it is tested twice: now, and again when the
    // postponed call runs, since the room may have turned passive or the game start may have been
    // cleared by then.
    auto pulls = [&room] {
        const auto info = room.classroomInfo.value();
        return room.gameStartEvent.value() && info && info->role == ClassroomRole::student &&
               room.syncMode.value() != SyncMode::passive;
    };
    if (!pulls()) return;
    // After the current frame; `this` as context drops the call once the root is gone.
    QTimer::singleShot(0, this, [this, pulls] {
        if (!pulls()) return;
        LWNavigator* nav = appNavigatorKey().currentState();
        if (ClassroomStudentScreen* shown = ClassroomStudentScreen::onStack(nav); shown && shown->inGame()) return;
        ClassroomStudentScreen::bringUp(nav, roomPupilServices(*_context));
    });
}

void MyApp::onGlobalSyncModeChange() {
    ClassroomSessionService& room = ClassroomSessionService::instance();
    // The listener hears every mode change, but only a change to locked matters, and only for a
    // student.
    if (room.syncMode.value() != SyncMode::locked) return;
    const auto info = room.classroomInfo.value();
    if (!info || info->role != ClassroomRole::student) return;
    QTimer::singleShot(0, this, [this] {
        ClassroomStudentScreen::bringUp(appNavigatorKey().currentState(), roomPupilServices(*_context), true);
    });
}

}  // namespace quillon

#include "moc_my_app.cpp"
