/*
 * Turns a mascot image source into a QImage, drawing built-in poses, reading files, or fetching
 * from the network. picture() returns at once: a network picture is null on the first call, while
 * fetch() runs on, stores the result and notifies, after which the caller asks again. Drawn, file
 * and network pictures have separate caches. File and network bytes both pass through decode(),
 * which applies the size limits.
 */
#include "app/custom_code/games/mascot/mascot_picture_loader.h"

#include "app/backend/content/stream_download.h"
#include "app/backend/content/system_content_clock.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/mascot/panda_pose_pictures.h"
#include "app/loomwork/util/assets.h"
#include "app/loomwork/util/debug_log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <stdexcept>

namespace quillon {

MascotPictureLoader::MascotPictureLoader(ContentClock& clock, NetworkCheck allowNetwork)
    : clock_(clock), allowNetwork_(std::move(allowNetwork)) {}

MascotPictureLoader::~MascotPictureLoader() {
    // A picture still on its way must not land in a loader that is gone: its
    // fetch sees the flag. Its reply is aborted and the manager goes only
    // after the download has taken that end (its wake-up is queued): a reply
    // deleted with its manager never finishes, and its wait, with timers that
    // would abort the freed reply, would be left behind for good.
    *alive_ = false;
    if (manager_) {
        const auto replies = manager_->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
        for (QNetworkReply* reply : replies) reply->abort();
        manager_->deleteLater();
    }
}

MascotPictureLoader& MascotPictureLoader::instance() {
    // Declared first so that it outlives the loader, which keeps a reference to it.
    static SystemContentClock clock;
    static MascotPictureLoader loader(clock,
                                      [](const QUrl& url) { return MascotPackService::instance().isInMascotFolder(url); });
    return loader;
}

QNetworkAccessManager& MascotPictureLoader::network() {
    if (!manager_) manager_ = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager_;
}

QImage MascotPictureLoader::decode(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so a small file that declares huge
    // sides is refused without allocating its image.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage MascotPictureLoader::fromFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxBytes) return {};
    // Size and modification time are part of the key, so a file replaced on disk is read again
    // instead of shown from the cache.
    const QString key = path + u'|' + QString::number(info.size()) + u'|' +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto it = files_.constFind(key); it != files_.cend()) return *it;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // One byte over the limit is requested: if the file grew after the size check, decode() sees
    // too many bytes and refuses it instead of decoding a cut-off picture.
    const QImage image = decode(file.read(kMaxBytes + 1));
    // Replaced files leave old keys behind, so the whole cache is dropped once it holds more than
    // 64 entries.
    if (files_.size() > 64) files_.clear();
    files_.insert(key, image);
    return image;
}

QImage MascotPictureLoader::picture(const MascotImageSource& source, int side) {
    switch (source.kind) {
    case MascotImageSource::Kind::asset: {
        if (const std::optional<PandaPose> pose = builtInPoseForAsset(source.path)) {
            // The side is part of the key because the pose is drawn at the size asked for; 64 and
            // 128 are two entries.
            const QString key = source.path + u'@' + QString::number(side);
            if (const auto it = drawn_.constFind(key); it != drawn_.cend()) return *it;
            const QImage image = pandaPoseImage(*pose, side);
            if (drawn_.size() > 64) drawn_.clear();
            drawn_.insert(key, image);
            return image;
        }
        const QString file = source.path.startsWith(QLatin1String("assets/"))
                                 ? assetFilePath(source.path.mid(int(qstrlen("assets/"))))
                                 : QString();
        return file.isEmpty() ? QImage() : fromFile(file);
    }
    case MascotImageSource::Kind::file: return fromFile(source.path);
    case MascotImageSource::Kind::network: {
        // A failed fetch is stored as a null image and found here too, so repainting does not send
        // the request again.
        if (const auto it = network_.constFind(source.path); it != network_.cend()) return *it;
        const QUrl address(source.path, QUrl::StrictMode);
        if (pending_.contains(source.path) || !allowNetwork_ || !allowNetwork_(address)) return {};
        // Marked before fetch() starts, since the coroutine runs at once up to its first
        // suspension and removes the mark when it ends.
        pending_.insert(source.path);
        asked_.append(address);
        fetch(address);
        return {};
    }
    }
    return {};
}

// Takes the address by value because the coroutine outlives the call in picture().
QCoro::Task<void> MascotPictureLoader::fetch(QUrl address) {
    const QString key = address.toString(QUrl::FullyEncoded);
    // A shared copy of the flag stays readable after the loader is destroyed; members may be
    // touched after the await only once it has been checked.
    const std::shared_ptr<bool> alive = alive_;
    QImage image;
    try {
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        StreamLimits limits;
        limits.totalLimit = MascotPackService::kFileTimeout;
        limits.maxBytes = kMaxBytes;
        const StreamResult got = co_await streamDownload(network(), clock_, address, body, limits);
        if (!*alive) co_return;
        if (got.status == 200) image = decode(body.data());
        if (image.isNull())
            debugLog(QStringLiteral("[MascotPackService] Preview not shown: ") + address.toString() +
                     QStringLiteral(" (status ") + QString::number(got.status) + u')');
    } catch (const std::exception& e) {
        if (!*alive) co_return;
        debugLog(QStringLiteral("[MascotPackService] Preview not shown: ") + address.toString() + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
    }
    pending_.remove(key);
    // Stored under the fully encoded address, the form previewImage() puts in its source, so the
    // next picture() call finds it.
    network_.insert(key, image);
    announceChange();
}

}  // namespace quillon
