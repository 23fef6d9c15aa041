#pragma once
// The mascot packs: the built-in panda first, then the packs of the content
// server's mascot manifest; which packs are unlocked and which one is
// selected (stored in the preferences). A change notifier, one instance.

#include "app/custom_code/games/mascot/mascot_pack.h"
#include "app/loomwork/notify/watchable.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace quillon {

namespace config {
class DeploymentSettings;
}

class MascotPackService : public Watchable {
public:
    static MascotPackService& instance();

    // First call only: prepares the local mascot folder, reads the selection,
    // the unlocked packs and the cached manifest, then notifies. An error
    // opening the preferences store is raised to the caller.
    QCoro::Task<void> initialize();
    // Fetches the manifest (8 s); every failure is handled inside.
    QCoro::Task<void> fetchManifest();

    bool isInitialized() const { return initialized_; }
    const std::vector<MascotPack>& availablePacks() const { return packs_; }
    bool isUnlocked(const QString& id) const { return unlocked_.contains(id); }
    QString selectedPackId() const { return selectedPackId_; }
    const MascotPack& selectedPack() const { return selectedPack_; }
    std::optional<QString> localFolder() const { return localFolder_; }

    QUrl mascotFolderUrl() const;  // content server + "/tallowby/mascots"; invalid when not configured

    // Tests: the support folder, the time-out and a fresh service.
    void setSupportFolder(const QString& folder) { supportFolder_ = folder; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    void resetForTests();

    static constexpr int kManifestTimeoutMs = 8000;

private:
    // The packs' folder is read from the settings' "contentServer"; they outlive the service.
    explicit MascotPackService(const config::DeploymentSettings& deployment);
    void applyManifest(const std::vector<MascotPack>& manifestPacks);
    void reselect();
    QNetworkAccessManager* network();

    bool initialized_ = false;
    QString selectedPackId_ = QStringLiteral("panda");
    MascotPack selectedPack_;
    std::vector<MascotPack> packs_;
    QSet<QString> unlocked_{QStringLiteral("panda")};
    std::optional<QString> localFolder_;
    QString supportFolder_;
    int timeoutMs_ = kManifestTimeoutMs;
    QNetworkAccessManager* network_ = nullptr;
    const config::DeploymentSettings& deployment_;
};

}  // namespace quillon
