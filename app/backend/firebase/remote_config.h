#pragma once
// Remote configuration: the service keys of the cloud services and the image
// repository address, fetched once at start and read by name.
//
// Defaults (all empty) are installed first; one fetch follows with the fetch
// time-out. Until a fetch has succeeded every read gives "", and readers
// treat "" as a service that is not configured. Values are never logged,
// and they are kept in memory only: they are keys, so nothing is cached on
// disk (every start fetches afresh).

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;

namespace quillon {

class BackendClient;
namespace config {
class DeploymentSettings;
}

class RemoteConfig {
public:
    // The program's remote configuration, on the program's backend client and deployment settings.
    static RemoteConfig& instance();
    // Fetches with the backend's options from the settings' "remoteConfigHost"; both must outlive it.
    RemoteConfig(const BackendClient& backend, const config::DeploymentSettings& deployment)
        : backend_(backend), deployment_(deployment) {}

    // The keys that get an empty default, in order.
    static const QStringList& defaultKeys();
    static constexpr int kFetchTimeoutMs = 60000;
    static constexpr int kMinimumFetchIntervalSeconds = 3600;

    // Takes the default backend app, installs the defaults and fetches; on
    // any failure the service stays unavailable and logs one information line.
    QCoro::Task<void> initialize();
    bool isAvailable() const { return available_; }
    QString getString(const QString& key) const;

    // Tests: a shorter fetch time-out, and a fresh state.
    void setFetchTimeoutMs(int ms) { fetchTimeoutMs_ = ms; }
    void resetForTests();

private:
    QNetworkAccessManager* network();

    const BackendClient& backend_;
    const config::DeploymentSettings& deployment_;

    bool available_ = false;
    int fetchTimeoutMs_ = kFetchTimeoutMs;
    QHash<QString, QString> defaults_;
    QHash<QString, QString> active_;
    qint64 lastFetchMs_ = 0;
    QNetworkAccessManager* network_ = nullptr;
};

// The current text of the key; "" while the service is unavailable.
QString getRemoteConfigString(const QString& key);

// The Gemini key: "GeminiAPIKey", or "GCVisionAPIKey" when that is empty.
QString remoteGeminiKey();
// The image repository address: "https://" put in front of a value that does
// not start with "http"; "" when unset.
QString remoteRepoServerUrl();

}  // namespace quillon
