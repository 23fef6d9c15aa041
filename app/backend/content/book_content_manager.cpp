#include "app/backend/content/book_content_manager.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/loomwork/util/debug_log.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace quillon {

namespace {

using json = nlohmann::ordered_json;

bool isPlainName(const QString& part) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return re.match(part).hasMatch();
}

int versionOf(const json& entry) {
    if (!entry.is_object()) return 0;
    auto it = entry.find("version");
    if (it == entry.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0;
}

}  // namespace

BookContentManager& BookContentManager::instance() {
    static BookContentManager manager;
    return manager;
}

void BookContentManager::resetForTests() {
    grades_ = json::object();
    fetchStarted_ = false;
    timeoutMs_ = kManifestTimeoutMs;
}

QNetworkAccessManager* BookContentManager::network() {
    if (!network_) network_ = new QNetworkAccessManager(QCoreApplication::instance());
    return network_;
}

QString BookContentManager::contentRoot() const {
    const QString docs = documentsFolder_.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             : documentsFolder_;
    return QDir(docs).filePath(QStringLiteral("quill_content"));
}

QUrl BookContentManager::manifestUrl() const {
    return config::DeploymentSettings::instance().serviceUrl(QStringLiteral("contentServer"),
                                                             QStringLiteral("/tallowby/books/manifest.json"));
}

QString BookContentManager::gradeDir(const QString& year, const QString& series, const QString& grade) const {
    if (!isPlainName(year) || !isPlainName(series) || !isPlainName(grade)) return QString();
    const QString dir =
        QDir(contentRoot())
            .filePath(QStringLiteral("books/") + year + QLatin1Char('/') + series + QStringLiteral("/grade") + grade);
    QDir().mkpath(dir);
    return dir;
}

int BookContentManager::cachedVersion(const QString& key) const {
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() != 3) return -1;
    const QString dir = gradeDir(parts[0], parts[1], parts[2]);
    if (dir.isEmpty()) return -1;
    QFile meta(QDir(dir).filePath(QStringLiteral("meta.json")));
    if (!meta.exists() || !meta.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = meta.readAll();
    const json m = json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
    if (m.is_discarded() || !m.is_object()) return -1;
    auto it = m.find("version");
    if (it == m.end() || !it->is_number()) return -1;
    return static_cast<int>(it->get<double>());
}

void BookContentManager::saveManifestCache(const QByteArray& body) const {
    const QString root = contentRoot();
    if (!QDir().mkpath(root)) throw std::runtime_error("cannot create the content folder");
    QSaveFile f(QDir(root).filePath(QStringLiteral("manifest_cache.json")));
    if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size() || !f.commit())
        throw std::runtime_error("cannot write the manifest cache");
}

void BookContentManager::loadManifestCache() {
    try {
        QFile f(QDir(contentRoot()).filePath(QStringLiteral("manifest_cache.json")));
        if (!f.exists()) return;
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
        const QByteArray data = f.readAll();
        const json m = json::parse(data.constData(), data.constData() + data.size());
        if (m.is_object()) {
            auto it = m.find("grades");
            grades_ = (it != m.end() && it->is_object()) ? *it : json::object();
        }
    } catch (const std::exception& e) {
        debugLog(QStringLiteral("BookContentManager: manifest cache load error — ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> BookContentManager::fetchManifest() {
    if (fetchStarted_) co_return;
    fetchStarted_ = true;
    const QUrl url = manifestUrl();
    try {
        if (!url.isValid() || url.isEmpty()) throw std::runtime_error("content server not configured");
        debugLog(QStringLiteral("BookContentManager: fetching manifest from ") + url.toString());
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs_);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network()->get(request),
                                                                       [](QNetworkReply* r) { r->deleteLater(); });
        co_await reply.get();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 0) {
            throw std::runtime_error(reply->error() == QNetworkReply::OperationCanceledError
                                         ? "time-out after 15 s"
                                         : reply->errorString().toStdString());
        }
        if (status != 200) {
            debugLog(QStringLiteral("BookContentManager: manifest fetch returned ") + QString::number(status));
            co_return;
        }
        const QByteArray body = reply->readAll();
        const json m = json::parse(body.constData(), body.constData() + body.size());  // bad JSON throws
        if (!m.is_object()) co_return;
        auto g = m.find("grades");
        grades_ = (g != m.end() && g->is_object()) ? *g : json::object();
        saveManifestCache(body);
        LWAppState& state = LWAppState::instance();
        for (auto it = grades_.begin(); it != grades_.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            const int manifestVersion = versionOf(it.value());
            const int installed = cachedVersion(key);
            GradeDownloadStatus status = GradeDownloadStatus::ready;
            if (installed < 0)
                status = GradeDownloadStatus::notCached;
            else if (installed < manifestVersion)
                status = GradeDownloadStatus::updateAvailable;
            state.gradeDownloadStates().insert(key, GradeDownloadState{status, 0.0});
            state.notifyListeners();
        }
        debugLog(QStringLiteral("BookContentManager: manifest loaded — ") + QString::number(grades_.size()) +
                 QStringLiteral(" grade entries"));
    } catch (const std::exception& e) {
        debugLog(QStringLiteral("BookContentManager: manifest fetch error — ") + QString::fromUtf8(e.what()));
        loadManifestCache();
    }
}

}  // namespace quillon
