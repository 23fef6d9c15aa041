/*
 * Stores one manifest text and separate byte files under a single disk folder, by default
 * accessory_images in the platform's cache location. Writes call initCache first, while the const
 * reads do not, so with folder_ still empty a read returns nullopt even if files remain from an
 * earlier run.
 */
#include "app/custom_code/widgets/accessory_images/accessory_image_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quillon {

namespace {

const QString kCachedManifestName = QStringLiteral("manifest.json");

bool writeWhole(const QString& file, const QByteArray& bytes) {
    // Creates missing parents, so a cleanPath such as "hats/red.png" gets its hats subfolder on
    // first write.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    // QSaveFile replaces the target only on commit, so a short write leaves the previous file
    // intact.
    QSaveFile sink(file);
    if (!sink.open(QIODevice::WriteOnly)) return false;
    if (sink.write(bytes) != bytes.size()) {
        sink.cancelWriting();
        return false;
    }
    return sink.commit();
}

std::optional<QByteArray> readWhole(const QString& file) {
    QFile source(file);
    // An empty file yields an empty array, distinct from nullopt.
    if (!source.exists() || !source.open(QIODevice::ReadOnly)) return std::nullopt;
    return source.readAll();
}

}  // namespace

bool AccessoryImageCache::initCache() {
    if (ready_) return true;
    if (folder_.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (base.isEmpty()) return false;
        folder_ = QDir(base).filePath(QStringLiteral("accessory_images"));
    }
    // On failure ready_ stays false, so the next write tries again with the same folder_.
    ready_ = QDir().mkpath(folder_);
    return ready_;
}

std::optional<QString> AccessoryImageCache::readString() const {
    if (folder_.isEmpty()) return std::nullopt;
    const std::optional<QByteArray> bytes = readWhole(QDir(folder_).filePath(kCachedManifestName));
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool AccessoryImageCache::writeString(const QString& text) {
    if (!initCache()) return false;
    return writeWhole(QDir(folder_).filePath(kCachedManifestName), text.toUtf8());
}

std::optional<QByteArray> AccessoryImageCache::readBytes(const QString& cleanPath) const {
    if (folder_.isEmpty()) return std::nullopt;
    return readWhole(QDir(folder_).filePath(cleanPath));
}

bool AccessoryImageCache::writeBytes(const QString& cleanPath, const QByteArray& bytes) {
    if (!initCache()) return false;
    return writeWhole(QDir(folder_).filePath(cleanPath), bytes);
}

}  // namespace quillon
