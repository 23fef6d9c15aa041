#include "app/custom_code/widgets/toolbox_control/thumbnail_cache.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>

namespace quillon {

QImage ThumbnailCache::image(const QString& address) {
    if (address.isEmpty() || failed_.contains(address)) return {};
    if (const QImage* kept = images_.object(address)) return *kept;
    if (!pending_.contains(address)) {
        pending_.insert(address);
        fetch(address);
    }
    return {};
}

QCoro::Task<void> ThumbnailCache::fetch(QString address) {
    QPointer<ThumbnailCache> self(this);
    QCoro::Task<QByteArray> fetching = services_.fetchThumbnail(QUrl(address));
    QByteArray bytes = co_await std::move(fetching);
    if (!self) co_return;
    pending_.remove(address);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // A picture announced larger than any thumbnail is not decoded.
    const QSize announced = reader.size();
    QImage decoded;
    if (!announced.isValid() || (announced.width() <= 4096 && announced.height() <= 4096)) decoded = reader.read();
    if (decoded.isNull()) {
        failed_.insert(address);
    } else {
        images_.insert(address, new QImage(decoded.scaled(kWidth, kHeight, Qt::KeepAspectRatioByExpanding,
                                                          Qt::SmoothTransformation)));
    }
    emit settled(address);
}

}  // namespace quillon

#include "moc_thumbnail_cache.cpp"
