#pragma once
// The card swiper page's pictures: GET <host>/seed/<seed>/600 from the photo
// host named in the deployment settings ("demoPhotoHost"). Nothing is sent
// while no host is set up, and nothing to any other address: the path is
// fixed and joined to the configured host. A reply is taken only with status
// 200 and at most 4 MiB, and decoded under a small allocation limit, so a
// huge or hostile picture cannot take the memory.

#include "app/backend/api_requests/http_exchange.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrl>

namespace quillon {

class ApiManager;

struct DemoPhotoResult {
    enum class Status { loaded, notSetUp, failed };
    Status status = Status::failed;
    QImage picture;
};

inline constexpr const char* kDemoPhotoHostSetting = "demoPhotoHost";
inline constexpr qint64 kDemoPhotoMaxBytes = 4 * 1024 * 1024;

// The address of seed's picture on the host; invalid when the host is not set up or is not http(s).
QUrl demoPhotoUrl(const QString& host, int seed);
// A reply's body as a picture; null when it is not one (or too large to decode).
QImage decodeDemoPhoto(const QByteArray& bytes);
QCoro::Task<DemoPhotoResult> fetchDemoPhoto(ApiManager& api, QString host, int seed);

}  // namespace quillon
