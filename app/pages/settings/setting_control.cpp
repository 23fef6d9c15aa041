/*
 * Shows the settings screen as a scrolled column of rows that is thrown away and built anew by
 * rebuild() whenever something it displays changes. The fields of the control (dark mode,
 * language, voice, version, expanded mascot list, server state) hold what must outlive a column,
 * and the rows are made from them and from the app state. A tap therefore runs a handler that
 * changes the setting and then calls rebuild(). Handlers that would replace the column under the
 * tapped row are mostly queued, so the row finishes its event first. Services come in through
 * services_, and several of them may be absent, in which case their rows or actions drop out.
 */
#include "app/pages/settings/setting_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/components/page_background/page_background.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/loomwork/controls/lw_icon_view.h"
#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/app_root_control.h"
#include "app/loomwork/util/debug_log.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/settings/classroom_settings_card.h"
#include "app/pages/settings/mascot_picker_card.h"
#include "app/pages/settings/settings_switch.h"
#include "app/pages/settings/shared_settings_item_row.h"
#include "app/services/update_check/package_info.h"
#include "app/services/update_check/url_launcher.h"

#include <QDialog>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace quillon {

namespace {

// One flag for the whole process, shared by all instances of the control. It starts off and is not
// stored here, so a restart clears it.
bool& devMode() {
    static bool on = false;
    return on;
}

struct BackgroundInfo {
    const char* en;
    const char* zh;
    const char* descEn;
    const char* descZh;
    const char* icon;
};
// The order matters: chooseBackground() casts an index to BackgroundMode and rebuild() uses the
// mode as an index into this table, so the entries must follow the values of the enum.
const BackgroundInfo kBackgrounds[3] = {
    {"Gradient", "渐变色", "Colorful gradient background", "彩色渐变背景", "◐"},
    {"Cartoon", "卡通", "Fun cartoon patterns", "趣味卡通图案", "▣"},
    {"Plain", "纯色", "Simple solid color", "简单纯色", "■"},
};

struct VoiceInfo {
    const char* code;
    const char* emoji;
    const char* en;
    const char* zh;
    const char* desc;
};
// The code is what goes into the preferences under tts_chinese_voice. Changing one here would
// leave stored choices without a matching entry, and ttsVoiceLabel() would then show the bare
// code.
const VoiceInfo kVoices[3] = {
    {"zh-CN", "🇨🇳", "Mandarin", "普通话", "Standard Mandarin — best for Singapore textbooks"},
    {"zh-HK", "🇭🇰", "Cantonese", "粤语", "Cantonese — for Cantonese speakers"},
    {"device", "📱", "Device Default", "设备默认", "Use whatever voice is default on this device"},
};

// LWLocalizations::of() can throw when nothing is found at the widget; the current localizations
// then serve, so texts can be asked for before the control is placed in a window.
LWLocalizations localizationsAt(const QWidget* w) {
    try {
        return LWLocalizations::of(w);
    } catch (const std::logic_error&) {
        return LWLocalizations::current();
    }
}

// Plain text format keeps characters such as < in the text from being read as markup.
QLabel* plainLabel(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// A row's trailing text (may be empty) followed by an icon, in the theme's colours.
QWidget* trailingWithIcon(const QString& text, const QString& iconName, const LoomworkTheme& theme) {
    // The box has no parent yet; whoever receives it has to place it in a row.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("trailing"));
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    if (!text.isEmpty()) {
        QLabel* l = plainLabel(text, theme.secondaryText(), box);
        l->setObjectName(QStringLiteral("trailingText"));
        h->addWidget(l);
    }
    auto* icon = new LWIconView(MaterialIcons::icon(iconName, theme.secondaryText(), 20), box);
    icon->setFixedSize(20, 20);
    h->addWidget(icon);
    return box;
}

// The Developer Panel: a card set off by a purple border, with a purple
// header and its rows separated by a thin divider.
class DeveloperPanelCard : public QWidget {
public:
    DeveloperPanelCard(const LoomworkTheme& theme, QColor purple, const QString& header, QWidget* parent)
        : QWidget(parent), fill_(theme.secondaryBackground()), purple_(purple) {
        setObjectName(QStringLiteral("developerPanel"));
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(12, 12, 12, 12);
        column_->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        auto* icon = new LWIconView(MaterialIcons::icon(QStringLiteral("developer_mode"), purple, 22), this);
        icon->setFixedSize(22, 22);
        top->addWidget(icon);
        QLabel* title = plainLabel(header, purple, this);
        title->setObjectName(QStringLiteral("developerPanelHeader"));
        QFont f = title->font();
        f.setPixelSize(16);
        f.setBold(true);
        title->setFont(f);
        top->addWidget(title, 1);
        column_->addLayout(top);
    }
    void addRow(QWidget* row) {
        // The divider goes in before a row rather than after it, so the first row has none above
        // it and the last none below: three rows get two dividers.
        if (rows_++ > 0) {
            auto* divider = new QFrame(this);
            divider->setObjectName(QStringLiteral("developerPanelDivider"));
            divider->setFixedHeight(1);
            QColor c = purple_;
            c.setAlphaF(0.2);
            divider->setStyleSheet(QStringLiteral("background:%1;").arg(c.name(QColor::HexArgb)));
            column_->addWidget(divider);
        }
        // The row arrives as a child of the column, from rebuild(); it must become a child of the
        // panel to be laid out and deleted with it.
        row->setParent(this);
        column_->addWidget(row);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -2);
        // The border is drawn along the path that the card painting returns, so both share the
        // same rounded outline.
        const QPainterPath card = paintRaisedCard(p, r, 16, fill_, QColor(0, 0, 0, 18), 1);
        QColor border = purple_;
        border.setAlphaF(0.5);
        p.setPen(QPen(border, 1.5));
        p.drawPath(card);
    }

private:
    QColor fill_;
    QColor purple_;
    QVBoxLayout* column_;
    int rows_ = 0;
};

}  // namespace

// An empty result can mean that no override is set or that there is no progress service; rebuild()
// shows both as disabled.
std::optional<int> SettingControl::currentLevelOverride() const {
    return services_.progress ? services_.progress->devLevelOverride() : std::nullopt;
}

// Without a progress service the call does nothing. It does not rebuild the column, so the test
// level row shows the new value at the next rebuild().
void SettingControl::applyLevelOverride(std::optional<int> level) {
    if (services_.progress) services_.progress->setDevLevelOverride(level);
}

// A list supplied through the services takes precedence over the built-in tiers.
QList<LevelTier> SettingControl::offeredLevelTiers() const {
    return services_.levelTiers ? services_.levelTiers() : levelTiers();
}
bool SettingControl::developerMode() { return devMode(); }

// The result may be unusable on a given deployment, so openTerms() and openPrivacy() test it for
// being valid and not empty before opening it.
QUrl SettingControl::makerPage(const QString& path) const {
    return services_.deployment.serviceUrl(QStringLiteral("webLink"), path);
}

// The order counts: the server state and the initial settings are read before the first rebuild(),
// which displays them. The size is applied only when both width and height are given.
SettingControl::SettingControl(SettingsServices services, std::optional<double> width, std::optional<double> height,
                               QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("SettingControl"));
    if (width && height) resize(int(*width), int(*height));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    QPointer<SettingControl> self(this);
    if (ClassroomSessionService* room = services_.room) {
        room->startStatusPolling();
        serverActive_ = room->serverActive.value();
        // The listener keeps a raw pointer to the room service, and the destructor uses that
        // service to remove it, so the service must outlive this control. The guarded pointer
        // covers a notification that arrives once the control is gone.
        serverListener_ = room->serverActive.addListener([self, room] {
            if (!self) return;
            self->serverActive_ = room->serverActive.value();
            self->rebuild();
        });
    }
    loadInitialSettings();
    rebuild();
    // The pointer is a parameter and not a capture: a coroutine keeps its parameters in its own
    // frame, while the captures of this temporary lambda would be gone at the end of the
    // statement.
    [](QPointer<SettingControl> s) -> QCoro::Task<void> {
        if (s) co_await s->loadAppVersion();
    }(self);
}

SettingControl::~SettingControl() {
    // The status poll keeps running: the home stops it when it goes.
    if (services_.room) services_.room->serverActive.removeListener(serverListener_);
}

QString SettingControl::tr2(const char* en, const char* zh) const {
    return localizationsAt(this).getVariableText(QString::fromUtf8(en), QString::fromUtf8(zh));
}

// A code that is not in the table, for example one left in the preferences, is returned as it is,
// so the row still shows something.
QString SettingControl::ttsVoiceLabel(const QString& code) const {
    for (const VoiceInfo& v : kVoices)
        if (code == QLatin1String(v.code)) return tr2(v.en, v.zh);
    return code;
}

// A change of language or palette from outside this screen also arrives here, so the fields are
// read afresh before the column is rebuilt. Setting a palette on this control itself within
// rebuild() would come back here and loop; the labels carry their own palettes for that reason.
void SettingControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::PaletteChange) {
        loadInitialSettings();
        rebuild();
    }
}

// Fills the fields from the surroundings, replacing what they held. Language codes that begin with
// zh, such as zh_Hans, count as Chinese.
void SettingControl::loadInitialSettings() {
    darkMode_ = LoomworkTheme::isDarkAt(this);
    language_ = localizationsAt(this).languageCode().startsWith(QLatin1String("zh")) ? QStringLiteral("中文")
                                                                                     : QStringLiteral("English");
    // With no store or no stored entry the voice is zh-CN. If reading fails, voice_ keeps the
    // value it had and the failure is just logged.
    try {
        const std::shared_ptr<Preferences>& prefs = services_.appState.prefs;
        const auto stored = prefs ? prefs->getString(QStringLiteral("tts_chinese_voice")) : std::nullopt;
        voice_ = stored.value_or(QStringLiteral("zh-CN"));
    } catch (const PreferencesError& e) {
        debugLog(QStringLiteral("SettingControl: preferences unavailable: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> SettingControl::loadAppVersion() {
    QPointer<SettingControl> self(this);
    const PackageInfo info = PackageInfo::current();
    if (!self) co_return;
    version_ = info.version.isEmpty() ? QStringLiteral("Unknown")
                                      : QStringLiteral("v ") + info.version + QLatin1Char('.') + info.buildNumber;
    rebuild();
}

// Leaving developer mode also ends the game adjust mode, since its switch disappears with the
// panel and it could no longer be turned off from this screen. The app state is touched only if
// the mode was on.
void SettingControl::setDeveloperMode(bool on) {
    devMode() = on;
    if (!on && services_.appState.devGameAdjustModeEnabled()) services_.appState.setDevGameAdjustModeEnabled(false);
    rebuild();
}

// The first rebuild shows the switch in its new position before the theme changes; the second
// takes up the colours of the new theme, which rebuild() reads at its start.
void SettingControl::toggleDarkMode(bool dark) {
    darkMode_ = dark;
    rebuild();
    setDarkModeSetting(this, dark ? ThemeMode::dark : ThemeMode::light);
    rebuild();
}

// language_ holds the display name, which is also what the app state receives, while
// setAppLanguage() takes the code: "中文" goes with zh_Hans and "English" with en. The last rebuild
// fetches the texts in the new language.
void SettingControl::toggleLanguage() {
    language_ = language_ == QStringLiteral("English") ? QStringLiteral("中文") : QStringLiteral("English");
    rebuild();
    setAppLanguage(this, language_ == QStringLiteral("中文") ? QStringLiteral("zh_Hans") : QStringLiteral("en"));
    services_.appState.setLanguage(language_);
    services_.appState.update();
    rebuild();
}

void SettingControl::chooseBackground(int index) {
    // The cast below does no checking, so an index outside 0 to 2 is dropped here.
    if (index < 0 || index > 2) return;
    services_.appState.setBackgroundMode(static_cast<BackgroundMode>(index));
    rebuild();
}

// The code is taken by value so that the coroutine owns it. A missing store or a failed write does
// not stop the choice: voice_ is still set and the row shows it, until loadInitialSettings() next
// reads the store.
QCoro::Task<void> SettingControl::chooseVoice(QString code) {
    // The app state's store is open once the app has started: the choice is written at once.
    if (const std::shared_ptr<Preferences> prefs = services_.appState.prefs) {
        try {
            prefs->setString(QStringLiteral("tts_chinese_voice"), code);
        } catch (const PreferencesError& e) {
            debugLog(QStringLiteral("SettingControl: the reading voice was not stored: ") +
                     QString::fromUtf8(e.what()));
        }
    }
    voice_ = code;
    rebuild();
    co_return;
}

void SettingControl::setGameAdjustMode(bool on) {
    services_.appState.setDevGameAdjustModeEnabled(on);
    rebuild();
}

// An opener supplied through the services is used in place of the desktop's own. When the address
// cannot be used, a message says so and nothing is opened.
void SettingControl::openTerms() {
    const QUrl url = makerPage(QStringLiteral("/apps/quill/eula.htm"));
    if (!url.isValid() || url.isEmpty()) {
        sayPageNotAvailable(
            tr2("The Terms of Use page is not available on this computer.", "本机无法打开使用条款页面。"));
        return;
    }
    if (services_.openUrl)
        services_.openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void SettingControl::openPrivacy() {
    const QUrl url = makerPage(QStringLiteral("/apps/quill/privacy.htm"));
    if (!url.isValid() || url.isEmpty()) {
        sayPageNotAvailable(
            tr2("The Privacy Policy page is not available on this computer.", "本机无法打开隐私政策页面。"));
        return;
    }
    if (services_.openUrl)
        services_.openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// The bar on show is hidden first, so that repeated taps replace the message. With no message bar
// host above this control, the call does nothing.
void SettingControl::sayPageNotAvailable(const QString& message) {
    if (auto* host = MessageBarHost::maybeOf(this)) {
        host->hideCurrentMessageBar();
        host->showMessageBar(message);
    }
}

void SettingControl::openRoomDashboard() {
    // Both the opener and a configured relay are needed; without either, the tap has no effect.
    if (!services_.openRoomDashboard || !ClassroomSessionService::isRelayConfigured(services_.deployment)) return;
    // After the row's press has been handled: the screen may rebuild under it.
    QPointer<SettingControl> self(this);
    QMetaObject::invokeMethod(
        this, [self] { if (self) self->services_.openRoomDashboard(self); }, Qt::QueuedConnection);
}

void SettingControl::openRoomJoin() {
    if (!services_.openRoomJoin || !ClassroomSessionService::isRelayConfigured(services_.deployment)) return;
    // Queued for the same reason as in openRoomDashboard(): the row whose press led here must be
    // done with it before another page opens. The guarded pointer is tested when the call finally
    // runs.
    QPointer<SettingControl> self(this);
    QMetaObject::invokeMethod(
        this, [self] { if (self) self->services_.openRoomJoin(self); }, Qt::QueuedConnection);
}

// The supplied opener wins; otherwise the route named toolbox is pushed. Finding the router or
// pushing may throw, for instance when the control stands outside a router, and this is logged
// instead of leaving the tap handler.
void SettingControl::openToolbox() {
    if (services_.openToolbox) {
        services_.openToolbox(this);
        return;
    }
    try {
        LWRouter::of(this)->pushNamed(QStringLiteral("toolbox"));
    } catch (const std::exception& e) {
        debugLog(QStringLiteral("SettingControl: cannot open the tool box: ") + QString::fromUtf8(e.what()));
    }
}

// Titles are in the language on display, so a search must use the same wording: after a switch to
// Chinese, "Dark Mode" finds nothing and the result is null. The pointer is good only until the
// next rebuild().
SharedSettingsItemRow* SettingControl::row(const QString& title) const {
    for (SharedSettingsItemRow* r : rows())
        if (r->title() == title) return r;
    return nullptr;
}

// The search goes through all levels below the column, so rows moved into the developer panel are
// found too. Before the first rebuild() there is no column and the list is empty.
QList<SharedSettingsItemRow*> SettingControl::rows() const {
    return column_ ? column_->findChildren<SharedSettingsItemRow*>() : QList<SharedSettingsItemRow*>{};
}

// Makes a complete new column from the fields, the app state and the services, then swaps it for
// the old one. Pointers to rows, switches or cards must not be kept across a call; anything a
// widget has to remember belongs in a field of this control, as mascotListExpanded_ does.
void SettingControl::rebuild() {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const bool plain = services_.appState.backgroundMode() == BackgroundMode::plain;
    // On the plain background the headings stand directly on a colour the user can change, so
    // their colour is derived from that background and not from the theme.
    const QColor headingColor =
        plain ? PageBackground::plainModeTextColor(services_.appState, this) : theme.primaryText();

    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto heading = [&](const QString& text, int px, bool bold) {
        auto* l = new QLabel(text, column);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("heading"));
        QFont f = l->font();
        f.setPixelSize(px);
        f.setBold(bold);
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, headingColor);
        l->setPalette(pal);
        v->addWidget(l);
    };
    // Adds a row at the end of the column and returns it, which lets the developer section move it
    // into its panel. An empty onTap means the row itself does nothing when tapped, as with rows
    // that carry a switch.
    auto item = [&](const QString& icon, const QString& title, std::optional<QString> subtitle, QWidget* trailing,
                    std::function<void()> onTap, std::optional<QColor> color = std::nullopt) {
        auto* r = new SharedSettingsItemRow(MaterialIcons::icon(icon), title, subtitle, trailing, std::move(onTap),
                                            color, column);
        v->addWidget(r);
        return r;
    };
    QPointer<SettingControl> self(this);

    heading(tr2("Settings", "设置"), 24, true);
    heading(tr2("Appearance & Interface", "外观和界面"), 18, true);
    auto* dark = new SettingsSwitch(darkMode_);
    // toggleDarkMode() replaces the column and with it this very switch, so it waits in the event
    // queue until the switch has finished its signal.
    connect(dark, &SettingsSwitch::toggled, this, [this](bool on) {
        QMetaObject::invokeMethod(
            this, [this, on] { toggleDarkMode(on); }, Qt::QueuedConnection);
    });
    item(QStringLiteral("brightness_6"), tr2("Dark Mode", "深色模式"), std::nullopt, dark, {});
    const int bg = static_cast<int>(services_.appState.backgroundMode());
    // A mode outside the table is shown as the first entry, which keeps the index within the
    // array.
    const BackgroundInfo& b = kBackgrounds[(bg >= 0 && bg < 3) ? bg : 0];
    item(QStringLiteral("wallpaper"), tr2("Background", "背景"), tr2(b.descEn, b.descZh),
         trailingWithIcon(tr2(b.en, b.zh), QStringLiteral("chevron_right"), theme),
         [this] { showBackgroundModeSelector(); });
    item(QStringLiteral("language"), tr2("Language", "语言"), std::nullopt,
         trailingWithIcon(language_, QStringLiteral("chevron_right"), theme), [this] {
             QMetaObject::invokeMethod(
                 this, [this] { toggleLanguage(); }, Qt::QueuedConnection);
         });
    item(QStringLiteral("record_voice_over"), tr2("Chinese Reading Voice", "中文朗读声音"),
         tr2("Voice used when mascot reads context sentences", "吉祥物朗读例句时使用的声音"),
         trailingWithIcon(ttsVoiceLabel(voice_), QStringLiteral("chevron_right"), theme),
         [this] { showTtsVoicePicker(); });
    // The card needs both the pack service and the picture loader. Since a rebuild makes a new
    // card, its expanded state is handed in and each change of it is written back to the field.
    if (services_.mascotPacks && services_.mascotPictures) {
        auto* mascot = new MascotPickerCard(*services_.mascotPacks, *services_.mascotPictures, services_.progress,
                                            mascotListExpanded_, column);
        connect(mascot, &MascotPickerCard::expandedChanged, this, [this](bool on) { mascotListExpanded_ = on; });
        v->addWidget(mascot);
    }

    // The heading appears if at least one of the two openers is given, and each opener adds its
    // own entry. The card is also told whether a relay is configured and whether the server
    // answers; a tap without a relay is stopped in openRoomDashboard() or openRoomJoin().
    if (services_.openRoomDashboard || services_.openRoomJoin) {
        heading(tr2("Classroom", "课堂"), 18, true);
        std::vector<ClassroomSettingsCard::Entry> entries;
        if (services_.openRoomDashboard)
            entries.push_back({QStringLiteral("cast_for_education"), tr2("Teach a class", "开设课堂"),
                               tr2("Open a room for your class and lead its games", "为全班开设课堂并主持课堂游戏"),
                               [this] { openRoomDashboard(); }});
        if (services_.openRoomJoin)
            entries.push_back({QStringLiteral("group_add"), tr2("Join a class", "加入课堂"),
                               tr2("Join your teacher's room with its code", "用课堂代码加入老师的课堂"),
                               [this] { openRoomJoin(); }});
        auto* classroom = new ClassroomSettingsCard(
            ClassroomSessionService::isRelayConfigured(services_.deployment), serverActive_, std::move(entries),
            [this](const char* en, const char* zh) { return tr2(en, zh); }, column);
        v->addWidget(classroom);
    }

    if (devMode()) {
        item(QStringLiteral("construction"), tr2("Tool Box", "工具箱"),
             tr2("Video question generator and batch oral assessment", "视频题目生成器和批量口语评估"),
             trailingWithIcon(QString(), QStringLiteral("chevron_right"), theme), [this] { openToolbox(); });
        const QColor purple(124, 77, 255);
        auto* panel = new DeveloperPanelCard(theme, purple, tr2("Developer Panel", "开发者面板"), column);
        v->addWidget(panel);
        // The switch takes its position from the app state, which setGameAdjustMode() changes
        // before rebuilding, so the two agree after each toggle.
        auto* adjust = new SettingsSwitch(services_.appState.devGameAdjustModeEnabled(), purple);
        connect(adjust, &SettingsSwitch::toggled, this, [this](bool on) {
            QMetaObject::invokeMethod(
                this, [this, on] { setGameAdjustMode(on); }, Qt::QueuedConnection);
        });
        SharedSettingsItemRow* adjustRow = item(QStringLiteral("tune"), tr2("Game Adjust Mode", "游戏校准模式"),
                                                tr2("Global switch for game calibration UI (future games supported).",
                                                    "全局开关：用于游戏校准界面（未来游戏可复用）。"),
                                                adjust, {}, purple);
        // item() has put the row into the column's layout; it is taken out before the panel takes
        // it, as a widget should belong to one layout at a time.
        v->removeWidget(adjustRow);
        panel->addRow(adjustRow);
        const std::optional<int> level = currentLevelOverride();
        // For level 5 this gives "Override: Level 5" in English and "覆盖：第5级" in Chinese, where the
        // number stands inside the phrase and needs the closing character.
        const QString sub =
            level ? tr2("Override: Level ", "覆盖：第") + QString::number(*level) +
                        (localizationsAt(this).languageCode().startsWith(QLatin1String("zh")) ? QStringLiteral("级")
                                                                                              : QString())
                  : tr2("Disabled (real level)", "已禁用（使用真实等级）");
        // The toggle icon: on and purple with an override, off and grey without one.
        auto* toggle =
            new LWIconView(MaterialIcons::icon(level ? QStringLiteral("toggle_on") : QStringLiteral("toggle_off"),
                                               level ? purple : QColor(0x9E, 0x9E, 0x9E), 32));
        toggle->setObjectName(level ? QStringLiteral("overrideOn") : QStringLiteral("overrideOff"));
        toggle->setFixedSize(32, 32);
        // The icon is a mere display: mouse events pass through it to the row, so a tap on it
        // opens the level picker like a tap beside it.
        toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
        SharedSettingsItemRow* levelRow = item(
            QStringLiteral("military_tech"), tr2("Set Test Level", "测试等级"), sub, toggle,
            [this] { showLevelOverridePicker(); }, purple);
        v->removeWidget(levelRow);
        panel->addRow(levelRow);
    }

    heading(tr2("System & Support", "系统和支持"), 18, true);
    item(QStringLiteral("description"), tr2("Terms of Use (EULA)", "使用条款 (EULA)"), std::nullopt,
         trailingWithIcon(QString(), QStringLiteral("open_in_new"), theme), [this] { openTerms(); });
    item(QStringLiteral("privacy_tip"), tr2("Privacy Policy", "隐私政策"), std::nullopt,
         trailingWithIcon(QString(), QStringLiteral("open_in_new"), theme), [this] { openPrivacy(); });
    QLabel* version =
        plainLabel(version_ + (devMode() ? QStringLiteral(" 🛠") : QString()), theme.secondaryText(), nullptr);
    version->setObjectName(QStringLiteral("versionText"));
    // Seven taps on the version switch developer mode on or off.
    item(QStringLiteral("info"), tr2("App Version", "应用版本"), std::nullopt, version, [this] {
        // The count is a field because a rebuild between taps replaces the row. Taps one to six
        // return here; the seventh sets the count back to 0, so seven more are needed to switch
        // again.
        if (++versionTaps_ < 7) return;
        versionTaps_ = 0;
        QMetaObject::invokeMethod(
            this, [this] { setDeveloperMode(!devMode()); }, Qt::QueuedConnection);
    });
    // Takes up the spare height, so a short column keeps its rows together at the top.
    v->addStretch(1);

    // Replace the old column only after the new one is ready (a row may be mid-event),
    // and stay where the user had scrolled to.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // The old column must be taken out before setWidget(), which would delete it on the spot.
    // Deleting it later lets a row that is still handling its tap return first.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    scroll_->setWidget(column);
    // The scroll bar limits the value to its range, so a column that has become shorter, as after
    // leaving developer mode, ends up at its new end.
    scroll_->verticalScrollBar()->setValue(scrolled);
    // The page background shows through the column (the scroll area fills its widget otherwise).
    column->setAutoFillBackground(false);
    // From here on row() and rows() search the new column; the old one may still exist until the
    // event loop deletes it.
    column_ = column;
    update();
}

// The background is painted by this control over its full area and follows the mode in the app
// state, which is why the scroll area and the column above it are left unfilled.
void SettingControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PageBackground::decorationAt(services_.appState, this).paint(p, rect());
}

}  // namespace quillon

#include "moc_setting_control.cpp"
