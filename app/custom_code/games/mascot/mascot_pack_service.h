#pragma once
// The mascot packs: the built-in panda first, then the packs of the content
// server's mascot manifest; which packs are unlocked and which one is
// selected (kept in the preferences), the downloads of a pack's pictures
// with their progress, and which picture shows a pose of the selected pack,
// falling back to the built-in panda. A change notifier.
//
// With no content server configured ("contentServer") nothing is requested
// and the built-in pack alone is offered. Pack ids from the manifest must
// keep the pack id rule and pack file paths stay inside the local mascot
// folder; other packs are left out and other files count as failed. Files
// are written whole or not at all, so a cut-off download is fetched again.
// A second download of a pack that is downloading joins the running one.

#include "app/custom_code/games/mascot/mascot_image_source.h"
#include "app/custom_code/games/mascot/mascot_pack.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace quillon {

class ContentClock;
class Preferences;
namespace config {
class DeploymentSettings;
}

class MascotPackService : public Watchable {
public:
    using StoreSource = std::function<std::shared_ptr<Preferences>()>;

    // The deployment settings and the clock must outlive the service. An
    // empty support folder: the application-support folder.
    MascotPackService(const config::DeploymentSettings& deployment, ContentClock& clock, StoreSource store,
                      QString supportFolder = {});
    ~MascotPackService() override;

    // The program's: its deployment settings, the system clock, the app's preferences.
    static MascotPackService& instance();

    // First call only: prepares the local mascot folder, reads the selection,
    // the unlocked packs and the cached manifest, then notifies. An error
    // opening the preferences store is raised to the caller.
    QCoro::Task<void> initialize();
    // Fetches and applies the manifest (8 s); every failure is handled inside.
    QCoro::Task<void> fetchManifest();

    bool isInitialized() const { return initialized_; }
    bool isConfigured() const;
    // The built-in pack first; the built-in pack alone with no content server.
    std::vector<MascotPack> availablePacks() const;
    bool isUnlocked(const QString& id) const { return unlocked_.contains(id); }
    QString selectedPackId() const { return selectedPackId_; }
    // The pack of the selected id; the built-in pack when the list has none.
    const MascotPack& selectedPack() const { return packById(selectedPackId_); }
    std::optional<QString> localFolder() const { return localFolder_; }

    QCoro::Task<void> unlockPack(QString id);
    // Only for an unlocked id.
    QCoro::Task<void> selectPack(QString id);
    // True when every file was there or arrived; false at once without a local folder.
    QCoro::Task<bool> downloadPack(QString id);
    bool isDownloading(const QString& id) const { return progress_.contains(id); }
    std::optional<double> downloadProgress(const QString& id) const;
    bool isPackCached(const QString& id) const;

    MascotImageSource previewImage(const MascotPack& pack) const;
    MascotImageSource poseImage(const QString& poseName) const;
    QString poseAssetPath(const QString& poseName) const;

    // Content server + "/tallowby/mascots"; invalid when not configured.
    QUrl mascotFolderUrl() const;
    // Another player's pack preview (the pack id rule applies); none: the placeholder.
    std::optional<QUrl> previewAddress(const QString& packId) const;
    // Whether a network picture's address lies in the configured mascot folder.
    bool isInMascotFolder(const QUrl& address) const;
    // The local file of a pack file's path; none for a path that would leave the folder, or without a folder.
    std::optional<QString> localFile(const QString& path) const;

    static constexpr std::chrono::milliseconds kManifestTimeout{8000};
    static constexpr std::chrono::milliseconds kFileTimeout{30000};
    static constexpr qint64 kManifestMaxBytes = 1 << 20;
    static constexpr qint64 kPictureMaxBytes = 4 << 20;
    static inline const QString kFallbackAsset = QStringLiteral("assets/images/game_ui/panda_mascot.png");

    // Tests of the program's instance: the support folder and a fresh service.
    void setSupportFolder(const QString& folder) { supportFolder_ = folder; }
    void resetForTests();

private:
    struct Run;
    void applyManifest(const std::vector<MascotPack>& manifestPacks);
    const MascotPack& packById(const QString& id) const;
    QUrl remoteAddress(const QString& cleanPath) const;
    QCoro::Task<bool> runDownload(MascotPack pack, std::shared_ptr<Run> run);
    QCoro::Task<bool> fetchFile(QString path);
    QNetworkAccessManager& network();

    const config::DeploymentSettings& deployment_;
    ContentClock& clock_;
    StoreSource store_;
    QString supportFolder_;
    bool initialized_ = false;
    QString selectedPackId_ = QStringLiteral("panda");
    std::vector<MascotPack> packs_;
    QSet<QString> unlocked_{QStringLiteral("panda")};
    QHash<QString, double> progress_;
    QHash<QString, std::shared_ptr<Run>> runs_;
    std::optional<QString> localFolder_;
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace quillon
