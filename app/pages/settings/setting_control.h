#pragma once
// The settings screen: dark mode, the page background, the interface
// language, the Chinese reading voice, the mascot card, the app version, the maker's terms and
// privacy pages, the Classroom card (the way into the lead's room
// dashboard), and (in developer mode) the Tool Box card and the Developer
// Panel with the game-calibration switch and the test-level override.
//
// Every change is written at once where the rest of the app reads it (the
// given app state and its preferences store, the app root's locale and theme
// mode, the given progress service's level override) and the screen rebuilds. Asynchronous steps (version read,
// voice read and write) touch the screen only while it still exists.

#include "app/custom_code/games/progress/level_tier.h"
#include "app/pages/settings/settings_services.h"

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
    // The progress service's override and tiers (none without a progress service).
    std::optional<int> currentLevelOverride() const;
    void applyLevelOverride(std::optional<int> level);
    QList<LevelTier> offeredLevelTiers() const;

    // Developer mode: off when the app starts; not stored.
    static bool developerMode();
    void setDeveloperMode(bool on);

    SettingControl(SettingsServices services, std::optional<double> width, std::optional<double> height,
                   QWidget* parent = nullptr);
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
    // "Teach a class": the lead's room dashboard, when a relay is set up.
    void openRoomDashboard();
    // "Join a class": the pupil's room screen (or the join form), when a relay is set up.
    void openRoomJoin();
    void showBackgroundModeSelector();
    void showTtsVoicePicker();
    void showLevelOverridePicker();

    bool darkModeFlag() const { return darkMode_; }
    QString languageLabel() const { return language_; }
    QString voiceCode() const { return voice_; }
    QString versionText() const { return version_; }
    QString ttsVoiceLabel(const QString& code) const;
    bool mascotListExpanded() const { return mascotListExpanded_; }
    // The row with this title, if shown.
    SharedSettingsItemRow* row(const QString& title) const;
    QList<SharedSettingsItemRow*> rows() const;

    // The maker's web page at path; empty when no address is set.
    QUrl makerPage(const QString& path) const;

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

    SettingsServices services_;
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
