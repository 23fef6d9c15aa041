#pragma once
// The once-per-start update check: fetches the versions manifest from the
// maker's web server ("updateServer" of the deployment settings, path
// "/apps/versions.json"), reads this app's entry for this platform and, when
// it lists a newer version or build, offers it in the update dialog over the
// screen that asked. Every failure ends the check with one log line and
// nothing on screen. Only https links are ever opened.

#include "app/services/update_check/package_info.h"
#include "app/services/update_check/update_manifest.h"
#include "app/services/update_check/url_launcher.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QWidget;

namespace quillon {

namespace config {
class DeploymentSettings;
}

class UpdateDialog;

enum class UpdateCheckOutcome {
    dialogShown,
    upToDate,       // the manifest lists nothing newer
    noEntry,        // no entry for this app and platform, or no download link
    notConfigured,  // no update server is configured
    failed,         // network, status, time-out or manifest error (logged)
    screenGone,     // the screen that asked is no longer shown
};

class AppUpdateChecker {
public:
    static constexpr const char* kAppKey = "quillon";
    // This build runs on Linux; the manifest's entry for it is keyed "linux".
    static constexpr const char* kPlatformKey = "linux";
    static constexpr const char* kManifestPath = "/apps/versions.json";
    static constexpr const char* kServerSetting = "updateServer";
    static constexpr int kTimeoutMs = 10000;

    struct Collaborators {
        std::function<PackageInfo()> packageInfo;  // PackageInfo::current when empty
        std::shared_ptr<UrlLauncher> launcher;     // the system's when empty
        // Where the update server is named; none: no server is configured. Outlives the checker.
        const config::DeploymentSettings* deployment = nullptr;
    };

    // The program's checker, on the program's deployment settings.
    static AppUpdateChecker& instance();
    // With no deployment settings: no server is configured.
    AppUpdateChecker();
    explicit AppUpdateChecker(Collaborators collaborators);
    ~AppUpdateChecker();

    // Runs the check for the screen at context; callers need not await it.
    QCoro::Task<UpdateCheckOutcome> check(QWidget* context, QString appKey = QString::fromLatin1(kAppKey));

    // Opens a link from the manifest in the browser: only a valid https link with a host.
    bool openUrl(const QString& link);

    // The offer on screen from the last check, if still shown.
    UpdateDialog* dialog() const;

private:
    Collaborators collaborators_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<UpdateDialog> dialog_;
};

}  // namespace quillon
