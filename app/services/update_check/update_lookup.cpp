/*
 * Fetches the manifest, picks this app's entry and compares it with the running package. find()
 * goes through configuration, network, HTTP status, parsing and comparison in that order, and the
 * first step that fails decides the outcome. An offer is returned only when all of them pass.
 * openUrl applies its own checks to a link before the launcher sees it.
 */
#include "app/services/update_check/update_lookup.h"

#include "app/backend/config/deployment_settings.h"
#include "app/loomwork/util/debug_log.h"
#include "app/services/update_check/version_compare.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quillon {

namespace {
void logFailure(const QString& error) { debugLog(QStringLiteral("Update check failed: ") + error); }

UpdateLookupResult nothingOffered(UpdateCheckOutcome outcome) { return {std::nullopt, outcome}; }
}  // namespace

UpdateLookup::UpdateLookup(Collaborators collaborators)
    : collaborators_(std::move(collaborators)), network_(std::make_unique<QNetworkAccessManager>()) {
    // Filled here so that find() can call it without testing for an empty function.
    if (!collaborators_.packageInfo) collaborators_.packageInfo = [] { return PackageInfo::current(); };
}

UpdateLookup::~UpdateLookup() = default;

QCoro::Task<UpdateLookupResult> UpdateLookup::find(QString appKey) {
    const PackageInfo running = collaborators_.packageInfo();
    const long long runningBuild = running.buildNumberValue();

    const config::DeploymentSettings* deployment = collaborators_.deployment;
    const QUrl url =
        deployment ? deployment->serviceUrl(QString::fromLatin1(kServerSetting), QString::fromLatin1(kManifestPath))
                   : QUrl();
    // A relative URL such as "/apps/versions.json" is valid to QUrl, so the scheme is tested as
    // well. No request is sent in this case.
    if (!url.isValid() || url.scheme().isEmpty()) {
        logFailure(deployment ? deployment->notConfigured(QStringLiteral("update server"))
                              : QStringLiteral("update server not configured"));
        co_return nothingOffered(UpdateCheckOutcome::notConfigured);
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(network_->get(request));
    co_await reply.get();

    // Qt reports an error for answers such as 404 too. Those carry a status and go on to the next
    // check, which logs the number; only replies without one end here.
    if (reply->error() != QNetworkReply::NoError &&
        !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        logFailure(reply->errorString());
        co_return nothingOffered(UpdateCheckOutcome::failed);
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        debugLog(QStringLiteral("Update check: the server answered ") + QString::number(status));
        co_return nothingOffered(UpdateCheckOutcome::failed);
    }

    std::optional<UpdateManifestEntry> latest;
    try {
        // An exception from reading the manifest becomes a failed outcome here instead of reaching
        // whoever awaits the task.
        latest = parseUpdateManifest(reply->readAll(), appKey, QString::fromLatin1(kPlatformKey), running.version);
    } catch (const std::exception& e) {
        logFailure(QString::fromUtf8(e.what()));
        co_return nothingOffered(UpdateCheckOutcome::failed);
    }
    if (!latest) co_return nothingOffered(UpdateCheckOutcome::noEntry);
    if (!isNewerVersion(running.version, runningBuild, latest->version, latest->build))
        co_return nothingOffered(UpdateCheckOutcome::upToDate);
    co_return UpdateLookupResult{UpdateOffer{running.version, *latest}, UpdateCheckOutcome::dialogShown};
}

bool UpdateLookup::openUrl(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        debugLog(QStringLiteral("Update check: not opening a link that is not https"));
        return false;
    }
    // False also means that there is no launcher or that it declines the link.
    if (!collaborators_.launcher || !collaborators_.launcher->canLaunch(url)) return false;
    return collaborators_.launcher->launch(url);
}

}  // namespace quillon
