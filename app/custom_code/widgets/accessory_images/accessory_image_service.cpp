/*
 * Loads the accessory manifest and its pictures, and holds the result for readers. A load runs
 * from initialize() through fetchManifest(), which prefers the server and falls back to the disk
 * cache, then readAccessoryManifest(), then loadPictures() for accessories and again for
 * characters. Results collect in locals of the initialize() coroutine and move into the members
 * together at the end, so readers keep the previous content while a load is suspended. A failed
 * manifest ends the load, whereas a failed picture only leaves its id without an image.
 */
#include "app/custom_code/widgets/accessory_images/accessory_image_service.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/relative_path.h"
#include "app/backend/content/stream_download.h"
#include "app/backend/content/system_content_clock.h"
#include "app/loomwork/util/debug_log.h"
#include "common/json/json_nesting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>

#include <stdexcept>
#include <utility>
#include <vector>

namespace quillon {

namespace {

using json = nlohmann::ordered_json;

const QString kManifestFile = QStringLiteral("manifest.json");

// Parses without copying the bytes and accepts only an object at the top, so a list or a bare
// number throws. In fetchManifest() that throw turns a bad server body into a try at the cached
// manifest, and a bad cached one into no manifest.
json parseObject(const QByteArray& bytes) {
    json value = parseJsonCapped<json>(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!value.is_object()) throw std::runtime_error("the manifest is not a JSON object");
    return value;
}

std::optional<QImage> decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader keeps to its allocation limit, so a small file claiming a
    // huge picture is refused instead of allocated.
    QImageReader reader(&buffer);
    // A null image is how the reader reports failure; turning it into none keeps null pictures out
    // of the image hashes.
    const QImage picture = reader.read();
    if (picture.isNull()) {
        debugLog(QStringLiteral("Failed to decode image: ") + reader.errorString());
        return std::nullopt;
    }
    return picture;
}

}  // namespace

// A manifest and whether it came from the server (then it is cached once read whole).
struct AccessoryImageService::Loaded {
    // The body stays as received, so the cache gets the server's own text and not a re-serialised
    // copy. A manifest from the cache leaves it empty and fromServer false, and is not written
    // back.
    json manifest;
    QByteArray body;
    bool fromServer = false;
};

// Touches neither disk nor network: the folder is made by initialize(), and the network manager by
// the first download.
AccessoryImageService::AccessoryImageService(const config::DeploymentSettings& deployment, ContentClock& clock,
                                             QString cacheFolder)
    : deployment_(deployment), clock_(clock), cache_(std::move(cacheFolder)) {}

AccessoryImageService::~AccessoryImageService() = default;

AccessoryImageService& AccessoryImageService::instance() {
    // The clock is declared before the service that refers to it; statics are destroyed in reverse
    // order, so it also outlives the service.
    static SystemContentClock clock;
    static AccessoryImageService service(config::DeploymentSettings::instance(), clock);
    return service;
}

QNetworkAccessManager& AccessoryImageService::network() {
    // The application object owns the manager, so the service's destructor does not delete it.
    if (!network_) network_ = new QNetworkAccessManager(QCoreApplication::instance());
    return *network_;
}

QUrl AccessoryImageService::resourceFolderUrl() const {
    return deployment_.serviceUrl(QStringLiteral("contentServer"), QStringLiteral("/tallowby/game-resource"));
}

bool AccessoryImageService::isConfigured() const {
    const QUrl folder = resourceFolderUrl();
    return folder.isValid() && !folder.isEmpty();
}

QList<AccessoryDef> AccessoryImageService::allAccessoryDefs() const {
    QList<AccessoryDef> all = builtInAccessories();
    all.append(remoteDefs_);
    return all;
}

// Hands out a QImage by value, which shares its pixels, so the caller's picture stays valid when a
// later load replaces the hash.
std::optional<QImage> AccessoryImageService::getCharacterImage(const QString& characterId) const {
    const auto it = characterImages_.constFind(characterId);
    if (it == characterImages_.cend()) return std::nullopt;
    return *it;
}

std::optional<AccessoryImageMeta> AccessoryImageService::getCharacterMeta(const QString& characterId) const {
    if (const AccessoryImageMeta* meta = characterMetas_.find(characterId)) return *meta;
    return std::nullopt;
}

QCoro::Task<void> AccessoryImageService::initialize() {
    // The flag is raised before the first co_await, so a call made while a load is suspended
    // returns here without a second load or an extra announcement.
    if (loading_) co_return;
    loading_ = true;
    announceChange();
    try {
        // Without a cache folder the load stops here, before any request to the server.
        if (!cache_.initCache()) throw std::runtime_error("the cache folder cannot be made");
        const std::optional<Loaded> loaded = co_await fetchManifest();
        if (loaded) {
            // Read whole into fresh state; nothing is put in place before the end.
            AccessoryManifest read = readAccessoryManifest(loaded->manifest);
            // Must come after readAccessoryManifest(): a manifest with a wrong value has thrown by
            // now and cannot overwrite the good one from an earlier load. A failed write is only
            // logged, and the load goes on.
            if (loaded->fromServer && !cache_.writeString(QString::fromUtf8(loaded->body)))
                debugLog(QStringLiteral("Failed to fetch remote manifest: it could not be written to the cache"));
            for (const QString& line : read.skipped) debugLog(QStringLiteral("AccessoryImageService: ") + line);
            QHash<QString, QImage> images;
            QHash<QString, QImage> characterImages;
            co_await loadPictures(read.accessoryMetas, images, false);
            co_await loadPictures(read.characterMetas, characterImages, true);
            // There is no co_await from here to the end of the block, so code on the same thread
            // cannot see new pictures beside old placements.
            images_ = std::move(images);
            metas_ = std::move(read.accessoryMetas);
            remoteDefs_ = std::move(read.remoteDefs);
            characters_ = std::move(read.characters);
            characterImages_ = std::move(characterImages);
            characterMetas_ = std::move(read.characterMetas);
            initialized_ = true;
        }
    } catch (const std::exception& e) {
        debugLog(QStringLiteral("AccessoryImageService error: ") + QString::fromUtf8(e.what()));
    }
    // Success, no manifest and a caught error all arrive here. The flag drops before the
    // announcement, so listeners already read isLoading() as false; after a failure initialized_
    // keeps its earlier value.
    loading_ = false;
    announceChange();
}

QCoro::Task<std::optional<AccessoryImageService::Loaded>> AccessoryImageService::fetchManifest() {
    if (!isConfigured()) {
        debugLog(QStringLiteral("Manifest not fetched: the content server is not set up"));
    } else {
        try {
            const QUrl address(resourceFolderUrl().toString() + QStringLiteral("/manifest.json"));
            const std::optional<QByteArray> body = co_await download(address, kManifestTimeout, kManifestMaxBytes);
            if (body) {
                Loaded loaded;
                loaded.manifest = parseObject(*body);
                loaded.body = *body;
                loaded.fromServer = true;
                co_return loaded;
            }
        } catch (const std::exception& e) {
            debugLog(QStringLiteral("Failed to fetch remote manifest: ") + QString::fromUtf8(e.what()));
        }
    }
    // No manifest from the server: the one cached by an earlier load, if any.
    try {
        // A cached text that no longer parses counts as no cache at all, and the load then ends
        // with the old content in place.
        if (const std::optional<QString> cached = cache_.readString()) {
            Loaded loaded;
            loaded.manifest = parseObject(cached->toUtf8());
            co_return loaded;
        }
    } catch (const std::exception&) {}
    co_return std::nullopt;
}

// The address is taken by value because the coroutine may still need it after a suspension. Only
// status 200 gives a body, so an error page sent with a 404 never reaches the JSON parser or the
// image decoder.
QCoro::Task<std::optional<QByteArray>> AccessoryImageService::download(QUrl address, std::chrono::milliseconds limit,
                                                                       qint64 maxBytes) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    StreamLimits limits;
    limits.totalLimit = limit;
    limits.maxBytes = maxBytes;
    const StreamResult got = co_await streamDownload(network(), clock_, address, sink, limits);
    if (got.status != 200) co_return std::nullopt;
    co_return sink.data();
}

QCoro::Task<void> AccessoryImageService::loadPictures(const PlacementMap& metas, QHash<QString, QImage>& into,
                                                      bool characters) {
    const QStringList& ids = metas.ids();
    // With 10 ids and 4 at once, the groups start at 0, 4 and 8, and std::min cuts the last to
    // two. A QCoro task begins running when it is created, so push_back starts the loads and the
    // later co_await only collects them. Both references must outlive this coroutine; initialize()
    // keeps their targets in its own frame while it waits.
    for (qsizetype start = 0; start < ids.size(); start += kPicturesAtOnce) {
        // A group's loads run side by side; the next group starts when all have ended.
        std::vector<QCoro::Task<void>> group;
        for (qsizetype i = start; i < std::min(ids.size(), start + kPicturesAtOnce); ++i)
            group.push_back(loadPicture(ids[i], *metas.find(ids[i]), &into, characters));
        for (QCoro::Task<void>& load : group) co_await std::move(load);
    }
}

// Tries the cache, then the server. On failure it returns without inserting, so the id still has
// its placement but no picture.
QCoro::Task<void> AccessoryImageService::loadPicture(QString id, AccessoryImageMeta meta, QHash<QString, QImage>* into,
                                                     bool character) {
    const QString failed = character ? QStringLiteral("Failed to download character image for ")
                                     : QStringLiteral("Failed to download image for ");
    const std::optional<QString> path = cleanRelativePath(meta.image);
    if (!path) {
        // Never asked for: it could name a file outside the cache or another address.
        debugLog(failed + id + QStringLiteral(": \"") + meta.image + QStringLiteral("\" is not a relative path"));
        co_return;
    }
    // The manifest's own file in the cache is not a picture's place.
    const bool cacheable = *path != kManifestFile;
    if (cacheable) {
        if (const std::optional<QByteArray> cached = cache_.readBytes(*path)) {
            // A cached file that does not decode falls through to the download, and a good body
            // then replaces it.
            if (std::optional<QImage> picture = decode(*cached)) {
                into->insert(id, std::move(*picture));
                co_return;
            }
        }
    }
    // Checked only after the cache, so cached pictures still load with no content server.
    if (!isConfigured()) co_return;
    try {
        const QUrl address(resourceFolderUrl().toString() + u'/' + encodedRelativePath(*path), QUrl::StrictMode);
        const std::optional<QByteArray> body = co_await download(address, kPictureTimeout, kPictureMaxBytes);
        if (!body) co_return;
        std::optional<QImage> picture = decode(*body);
        if (!picture) co_return;
        // Only a body that is a picture is kept, so the cache never holds one that is not.
        if (cacheable && !cache_.writeBytes(*path, *body))
            debugLog(failed + id + QStringLiteral(": it could not be written to the cache"));
        // Inserted whether or not the cache write worked, as the decoded picture is already in
        // memory.
        into->insert(id, std::move(*picture));
    } catch (const std::exception& e) {
        // Caught per picture; let through, the exception would reach initialize() and drop the
        // whole load.
        debugLog(failed + id + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace quillon
