#pragma once
// The search lists' thumbnails of one page: each address is fetched once
// through the page's services and kept, scaled to the rows' size, so a
// rebuilt list shows its pictures at once. At most kKept pictures are kept
// (those used longest ago give way; about 18 MB), so a long session of
// searches does not grow without end. An address whose fetch or decoding
// failed is remembered as failed and not asked again.

#include "app/custom_code/assessment/video_generator_flows/video_generator_services.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>

namespace quillon {

class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    // The size the pictures are kept at (twice the rows' 80 x 60).
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    static constexpr int kKept = 240;

    // The services must outlive the cache.
    explicit ThumbnailCache(video_generator::VideoGeneratorServices& services, QObject* parent = nullptr)
        : QObject(parent), services_(services), images_(kKept) {}

    // The picture of an address when it has arrived; null otherwise (asking
    // for it then starts its fetch). Empty and failed addresses give null.
    QImage image(const QString& address);
    bool failed(const QString& address) const { return address.isEmpty() || failed_.contains(address); }

signals:
    // The picture of the address arrived or failed.
    void settled(const QString& address);

private:
    QCoro::Task<void> fetch(QString address);

    video_generator::VideoGeneratorServices& services_;
    QCache<QString, QImage> images_;
    QSet<QString> pending_;
    QSet<QString> failed_;
};

}  // namespace quillon
