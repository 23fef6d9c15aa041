#pragma once
// Downloadable avatar content: the content server's game-resource manifest
// ("contentServer" + "/tallowby/game-resource/manifest.json") with pictures
// that replace accessory drawings, new shop accessories and characters, kept
// in a disk cache that a later start without network reads instead.
//
// A load reads the manifest whole into fresh state and puts it in place only
// at its end, so a repeated load never lists an item twice and a failed one
// leaves what was there. The cache is written only with a manifest that was
// read whole, and files are written whole or not at all. Picture paths must
// be plain relative paths (cleanRelativePath); others are never fetched.
// Bodies are capped (manifest 1 MiB, picture 4 MiB) and pictures decoded
// under the image reader's allocation limit. With no content server set up
// nothing is requested; a manifest cached earlier is still used.

#include "app/custom_code/widgets/accessory_images/accessory_image_cache.h"
#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"

#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace quillon {

class ContentClock;
namespace config {
class DeploymentSettings;
}

class AccessoryImageService : public AccessoryImageSource {
public:
    // The deployment settings and the clock must outlive the service. An
    // empty cache folder: "accessory_images" in the app's cache folder.
    AccessoryImageService(const config::DeploymentSettings& deployment, ContentClock& clock, QString cacheFolder = {});
    ~AccessoryImageService() override;

    // The program's: its deployment settings and the system clock.
    static AccessoryImageService& instance();

    QCoro::Task<void> initialize() override;
    bool isInitialized() const override { return initialized_; }
    bool isLoading() const override { return loading_; }
    const QHash<QString, QImage>& accessoryImages() const override { return images_; }
    const PlacementMap& accessoryMetas() const override { return metas_; }
    const QList<CharacterDef>& characters() const override { return characters_; }
    QList<AccessoryDef> allAccessoryDefs() const override;
    std::optional<QImage> getCharacterImage(const QString& characterId) const override;
    std::optional<AccessoryImageMeta> getCharacterMeta(const QString& characterId) const override;

    // "contentServer" + "/tallowby/game-resource"; invalid when not set up.
    QUrl resourceFolderUrl() const;
    bool isConfigured() const;

    static constexpr std::chrono::milliseconds kManifestTimeout{10000};
    static constexpr std::chrono::milliseconds kPictureTimeout{15000};
    static constexpr qint64 kManifestMaxBytes = 1 << 20;
    static constexpr qint64 kPictureMaxBytes = 4 << 20;
    static constexpr int kPicturesAtOnce = 4;

private:
    struct Loaded;
    QCoro::Task<std::optional<Loaded>> fetchManifest();
    QCoro::Task<std::optional<QByteArray>> download(QUrl address, std::chrono::milliseconds limit, qint64 maxBytes);
    QCoro::Task<void> loadPictures(const PlacementMap& metas, QHash<QString, QImage>& into, bool characters);
    QCoro::Task<void> loadPicture(QString id, AccessoryImageMeta meta, QHash<QString, QImage>* into, bool character);
    QNetworkAccessManager& network();

    const config::DeploymentSettings& deployment_;
    ContentClock& clock_;
    AccessoryImageCache cache_;
    bool initialized_ = false;
    bool loading_ = false;
    QHash<QString, QImage> images_;
    PlacementMap metas_;
    QList<AccessoryDef> remoteDefs_;
    QList<CharacterDef> characters_;
    QHash<QString, QImage> characterImages_;
    PlacementMap characterMetas_;
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace quillon
