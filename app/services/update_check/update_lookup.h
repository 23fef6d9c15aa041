#pragma once
// The update check without a screen: fetches the versions manifest from the
// maker's web server ("updateServer" of the deployment settings, path
// "/apps/versions.json"), reads this app's entry for this platform and tells
// whether it lists a newer version or build than the running one. Every
// failure ends the lookup with one log line. Only https links are ever opened.

#include "app/services/update_check/package_info.h"
#include "app/services/update_check/update_manifest.h"
#include "app/services/update_check/url_launcher.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillon {

namespace config {
class DeploymentSettings;
}

enum class UpdateCheckOutcome {
    dialogShown,
    upToDate,       // the manifest lists nothing newer
    noEntry,        // no entry for this app and platform, or no download link
    notConfigured,  // no update server is configured
    failed,         // network, status, time-out or manifest error (logged)
    screenGone,     // the screen that asked is no longer shown
};

// A newer release than the running build.
struct UpdateOffer {
    QString runningVersion;
    UpdateManifestEntry latest;
};

struct UpdateLookupResult {
    std::optional<UpdateOffer> offer;  // none: nothing to offer, for the reason in outcome
    // With an offer, dialogShown (the offer is for the screen to show); never screenGone.
    UpdateCheckOutcome outcome = UpdateCheckOutcome::failed;
};

class UpdateLookup {
public:
    // This build runs on Linux; the manifest's entry for it is keyed "linux".
    static constexpr const char* kPlatformKey = "linux";
    static constexpr const char* kManifestPath = "/apps/versions.json";
    static constexpr const char* kServerSetting = "updateServer";
    static constexpr int kTimeoutMs = 10000;

    struct Collaborators {
        std::function<PackageInfo()> packageInfo;  // PackageInfo::current when empty
        std::shared_ptr<UrlLauncher> launcher;     // none: no link is opened
        // Where the update server is named; none: no server is configured. Outlives the lookup.
        const config::DeploymentSettings* deployment = nullptr;
    };

    explicit UpdateLookup(Collaborators collaborators);
    ~UpdateLookup();

    // Looks for a newer release of the app under appKey.
    QCoro::Task<UpdateLookupResult> find(QString appKey);

    // Opens a link from the manifest through the launcher: only a valid https link with a host.
    bool openUrl(const QString& link);

private:
    Collaborators collaborators_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace quillon
