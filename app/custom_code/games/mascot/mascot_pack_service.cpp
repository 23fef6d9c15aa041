#include "app/custom_code/games/mascot/mascot_pack_service.h"

#include "common/json/json_nesting.h"

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/mascot/mascot_manifest.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/debug_log.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>

#include <memory>
#include <stdexcept>

namespace quillon {

namespace {
const QString kSelectedKey = QStringLiteral("mascot_selected_pack_id");
const QString kUnlockedKey = QStringLiteral("mascot_unlocked_packs");
const QString kManifestKey = QStringLiteral("mascot_manifest_cache");
}  // namespace

MascotPackService::MascotPackService(const config::DeploymentSettings& deployment)
    : selectedPack_(MascotPack::builtIn()), packs_{MascotPack::builtIn()}, deployment_(deployment) {}

MascotPackService& MascotPackService::instance() {
    static MascotPackService service(config::DeploymentSettings::instance());
    return service;
}

void MascotPackService::resetForTests() {
    initialized_ = false;
    selectedPackId_ = QStringLiteral("panda");
    selectedPack_ = MascotPack::builtIn();
    packs_ = {MascotPack::builtIn()};
    unlocked_ = {QStringLiteral("panda")};
    localFolder_.reset();
    timeoutMs_ = kManifestTimeoutMs;
}

QNetworkAccessManager* MascotPackService::network() {
    if (!network_) network_ = new QNetworkAccessManager(QCoreApplication::instance());
    return network_;
}

QUrl MascotPackService::mascotFolderUrl() const {
    return deployment_.serviceUrl(QStringLiteral("contentServer"), QStringLiteral("/tallowby/mascots"));
}

void MascotPackService::applyManifest(const std::vector<MascotPack>& manifestPacks) {
    std::vector<MascotPack> packs{MascotPack::builtIn()};
    for (const MascotPack& p : manifestPacks)
        if (!p.isBuiltIn()) packs.push_back(p);
    packs_ = std::move(packs);
}

void MascotPackService::reselect() {
    selectedPack_ = MascotPack::builtIn();
    for (const MascotPack& p : packs_)
        if (p.id == selectedPackId_) {
            selectedPack_ = p;
            break;
        }
}

QCoro::Task<void> MascotPackService::initialize() {
    if (initialized_) co_return;
    try {
        const QString support = supportFolder_.isEmpty()
                                    ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                    : supportFolder_;
        if (support.isEmpty()) throw std::runtime_error("no application support folder");
        const QString folder = QDir(support).filePath(QStringLiteral("mascots"));
        if (!QDir().mkpath(folder)) throw std::runtime_error((QStringLiteral("cannot create ") + folder).toStdString());
        localFolder_ = folder;
    } catch (const std::exception& e) {
        localFolder_.reset();
        debugLog(QStringLiteral("[MascotPackService] Cache dir init failed: ") + QString::fromUtf8(e.what()));
    }
    const std::shared_ptr<Preferences> prefs = co_await Preferences::getInstance();  // raises
    selectedPackId_ = prefs->getString(kSelectedKey).value_or(QStringLiteral("panda"));
    if (const auto stored = prefs->getStringList(kUnlockedKey))
        unlocked_ = QSet<QString>(stored->begin(), stored->end());
    unlocked_.insert(QStringLiteral("panda"));
    if (const auto cached = prefs->getString(kManifestKey)) {
        try {
            const std::string body = cached->toStdString();
            applyManifest(MascotManifest::fromJson(parseJsonCapped<nlohmann::ordered_json>(body)).packs);
        } catch (const std::exception& e) {
            debugLog(QStringLiteral("[MascotPackService] Failed to parse cached manifest: ") +
                     QString::fromUtf8(e.what()));
        }
    }
    reselect();
    initialized_ = true;
    announceChange();
}

QCoro::Task<void> MascotPackService::fetchManifest() {
    try {
        const QUrl folder = mascotFolderUrl();
        if (!folder.isValid() || folder.isEmpty()) {
            debugLog(QStringLiteral("[MascotPackService] Manifest not fetched: content server not configured"));
            co_return;
        }
        const QUrl url(folder.toString() + QStringLiteral("/manifest.json"));
        debugLog(QStringLiteral("[MascotPackService] Fetching manifest: ") + url.toString());
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs_);
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network()->get(request),
                                                                       [](QNetworkReply* r) { r->deleteLater(); });
        co_await reply.get();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) co_return;
        const QByteArray body = reply->readAll();
        const MascotManifest manifest = MascotManifest::fromJson(
            parseJsonCapped<nlohmann::ordered_json>(std::string_view(body.constData(), body.size())));
        applyManifest(manifest.packs);
        const auto prefs = Preferences::openDefault();
        prefs->setString(kManifestKey, QString::fromUtf8(body));
        reselect();
        debugLog(QStringLiteral("[MascotPackService] Manifest loaded: ") + QString::number(packs_.size()) +
                 QStringLiteral(" packs"));
        announceChange();
    } catch (...) {
        // Silent by design: the packs, the cache and the selection stay as they were.
    }
}

}  // namespace quillon
