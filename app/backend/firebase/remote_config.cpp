/*
 * Fetches named configuration texts and serves them from memory. The backend client must be ready
 * before initialize, which installs the empty defaults, fetches through a RemoteConfigClient,
 * replaces the active entries and only then marks the service available. getString looks in the
 * active entries first and in the defaults second, and the free functions read through the
 * program's instance. A failure inside initialize is caught there, so callers see it only through
 * isAvailable and empty texts.
 */
#include "app/backend/firebase/remote_config.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/firebase/backend_client.h"
#include "app/backend/firebase/remote_config_client.h"
#include "app/loomwork/util/debug_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QUuid>

#include <stdexcept>

namespace quillon {

RemoteConfig& RemoteConfig::instance() {
    // The backend client's static is complete before this one, so it is destroyed later and the
    // reference kept here stays valid.
    static RemoteConfig remote(BackendClient::instance(), config::DeploymentSettings::instance());
    return remote;
}

const QStringList& RemoteConfig::defaultKeys() {
    static const QStringList keys = {QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("OpenAIAudioKey"),
                                     QStringLiteral("GCVisionAPIKey"), QStringLiteral("azureSpeechKey"),
                                     QStringLiteral("pixabayApiKey"),  QStringLiteral("searchEngineId"),
                                     QStringLiteral("httpRepoServer")};
    return keys;
}

QNetworkAccessManager* RemoteConfig::network() {
    // Made on first use and owned by the application object, so this class does not delete it.
    if (!network_) network_ = new QNetworkAccessManager(QCoreApplication::instance());
    return network_;
}

void RemoteConfig::resetForTests() {
    available_ = false;
    fetchTimeoutMs_ = kFetchTimeoutMs;
    defaults_.clear();
    active_.clear();
    lastFetchMs_ = 0;
}

QCoro::Task<void> RemoteConfig::initialize() {
    try {
        const BackendClient& backend = backend_;
        if (!backend.isReady()) throw std::runtime_error("no default backend app");
        for (const QString& k : defaultKeys()) defaults_.insert(k, QString());

        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A time of 0 means no fetch yet. A fetch at 1,000,000 ms is fresh until 4,599,999 ms; a
        // call in that span sends nothing and marks the service available with the entries it has.
        const bool fresh = lastFetchMs_ > 0 && now - lastFetchMs_ < qint64(kMinimumFetchIntervalSeconds) * 1000;
        if (!fresh) {
            const QUrl host = deployment_.serviceUrl(QStringLiteral("remoteConfigHost"));
            RemoteConfigClient client(network(), host);
            const QString instanceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const RemoteConfigFetchResult r = co_await client.fetch(backend.options(), fetchTimeoutMs_, instanceId);
            if (!r.ok()) throw std::runtime_error(r.error.toStdString());
            // The whole set is replaced, so a key no longer sent falls back to its default. A
            // failed fetch throws before this line and leaves the old entries and time as they
            // were.
            active_ = r.entries;
            lastFetchMs_ = now;
        }
        available_ = true;
    } catch (...) {
        available_ = false;
        QString line = QStringLiteral("ℹ️ Firebase Remote Config not supported on this platform, using defaults.");
        // As every other line about an unset service: a settings file that could not be read is why.
        if (!deployment_.loadError().isEmpty()) line += QStringLiteral(" (") + deployment_.loadError() + u')';
        debugLog(line);
    }
}

QString RemoteConfig::getString(const QString& key) const {
    if (!available_) return QString();
    // An entry that is present but empty still wins over the default.
    if (auto it = active_.find(key); it != active_.end()) return *it;
    return defaults_.value(key);
}

QString getRemoteConfigString(const QString& key) { return RemoteConfig::instance().getString(key); }

QString remoteGeminiKey() {
    const QString gemini = getRemoteConfigString(QStringLiteral("GeminiAPIKey"));
    return gemini.isEmpty() ? getRemoteConfigString(QStringLiteral("GCVisionAPIKey")) : gemini;
}

QString remoteRepoServerUrl() {
    const QString v = getRemoteConfigString(QStringLiteral("httpRepoServer"));
    if (v.isEmpty()) return QString();
    return v.startsWith(QLatin1String("http")) ? v : QStringLiteral("https://") + v;
}

}  // namespace quillon
