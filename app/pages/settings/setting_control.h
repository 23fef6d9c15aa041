#pragma once
// The settings screen: dark mode, the page background, the interface
// language, the Chinese reading voice, the app version, the maker's terms and
// privacy pages, and (in developer mode) the Tool Box card and the Developer
// Panel with the game-calibration switch and the test-level override.
//
// Every change is written at once where the rest of the app reads it (app
// state, the app root's locale and theme mode, the preferences store, the
// level override) and the screen rebuilds. Asynchronous steps (version read,
// voice read and write) touch the screen only while it still exists.

#include "app/custom_code/games/progress/level_tier.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class QScrollArea;
class QUrl;

namespace quillon {

class SharedSettingsItemRow;

class SettingControl : public QWidget {
    Q_OBJECT
public:
    // What the screen needs from outside that is not in the app state.
    struct Hooks {
        // Each unset hook is the real service's: the room client's 5-second
        // status poll, the progress service's override and its level tiers.
        std::function<void()> startStatusPolling;
        std::function<std::optional<int>()> devLevelOverride;
        std::function<void(std::optional<int>)> setDevLevelOverride;
        std::function<QList<LevelTier>()> levelTiers;
        std::function<void(const QUrl&)> openUrl;   // the system browser when unset
        std::function<void(QWidget*)> openToolbox;  // pushes the route "toolbox" when unset
    };
    static void setHooks(Hooks hooks);
    static Hooks& hooks();

    // The progress service's override and tiers, unless the hooks stand in for them.
    static std::optional<int> currentLevelOverride();
    static void applyLevelOverride(std::optional<int> level);
    static QList<LevelTier> offeredLevelTiers();

    // Developer mode: off when the app starts; not stored.
    static bool developerMode();
    void setDeveloperMode(bool on);

    SettingControl(std::optional<double> width, std::optional<double> height, QWidget* parent = nullptr);
    ~SettingControl() override;

    // The row actions.
    void toggleDarkMode(bool dark);
    void toggleLanguage();
    void chooseBackground(int index);
    QCoro::Task<void> chooseVoice(QString code);
    void setGameAdjustMode(bool on);
    void openTerms();
    void openPrivacy();
    void openToolbox();
    void showBackgroundModeSelector();
    void showTtsVoicePicker();
    void showLevelOverridePicker();

    bool darkModeFlag() const { return darkMode_; }
    QString languageLabel() const { return language_; }
    QString voiceCode() const { return voice_; }
    QString versionText() const { return version_; }
    QString ttsVoiceLabel(const QString& code) const;
    // The row with this title, if shown.
    SharedSettingsItemRow* row(const QString& title) const;
    QList<SharedSettingsItemRow*> rows() const;

    static QUrl makerPage(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void loadInitialSettings();
    QCoro::Task<void> loadAppVersion();
    QString tr2(const char* en, const char* zh) const;
    // Shown when the maker's web pages have no address on this computer.
    void sayPageNotAvailable(const QString& message);

    bool darkMode_ = false;
    QString language_ = QStringLiteral("English");
    QString voice_ = QStringLiteral("zh-CN");
    QString version_ = QStringLiteral("Loading...");
    bool mascotListExpanded_ = false;
    bool serverActive_ = false;
    int versionTaps_ = 0;
    int serverListener_ = 0;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> column_;
};

}  // namespace quillon
