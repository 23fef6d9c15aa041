#pragma once
// The content-pack manager: fetches the content server's book manifest once
// per process, caches it under the documents folder, and puts every grade's
// pack state into the app state (notifying its listeners once per grade).
//
// Pack keys come from the manifest ("2024/p/3"); a key whose parts are not
// plain names never becomes a folder. The manager never fails outward.

#include "app/app_state/grade_download_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

class QNetworkAccessManager;

namespace quillon {

class BookContentManager {
public:
    static BookContentManager& instance();

    // At most once per process; later calls return at once.
    QCoro::Task<void> fetchManifest();

    // The manifest's grade map (empty until a manifest or its cache was read).
    const nlohmann::ordered_json& manifestGrades() const { return grades_; }
    QUrl manifestUrl() const;

    // The pack folder of a key's parts, made when missing; empty for unsafe parts.
    QString gradeDir(const QString& year, const QString& series, const QString& grade) const;
    // The installed version of a pack (its meta.json), -1 when none or unreadable.
    int cachedVersion(const QString& key) const;

    // Tests: the documents folder, the time-out, and a fresh manager.
    void setDocumentsFolder(const QString& folder) { documentsFolder_ = folder; }
    QString contentRoot() const;
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    void resetForTests();
    static constexpr int kManifestTimeoutMs = 15000;

private:
    BookContentManager() = default;
    void loadManifestCache();
    void saveManifestCache(const QByteArray& body) const;
    QNetworkAccessManager* network();

    nlohmann::ordered_json grades_ = nlohmann::ordered_json::object();
    bool fetchStarted_ = false;
    QString documentsFolder_;
    int timeoutMs_ = kManifestTimeoutMs;
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace quillon
