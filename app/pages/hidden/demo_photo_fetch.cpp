/*
 * Builds a picture's address from a configured host, requests it and decodes the reply. The
 * address check comes first, so an unusable host ends as notSetUp without a request. After that, a
 * bad reply or undecodable bytes end as failed, and a decoded picture as loaded.
 */
#include "app/pages/hidden/demo_photo_fetch.h"

#include "app/backend/api_requests/api_manager.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

namespace quillon {

namespace {

constexpr int kTimeoutMs = 15000;
// Megabytes QImageReader may allocate for one decoded picture (a 600 x 600 photo needs under 2).
constexpr int kDecodeLimitMiB = 32;

}  // namespace

QUrl demoPhotoUrl(const QString& host, int seed) {
    const QString base = host.trimmed();
    if (base.isEmpty()) return {};
    QUrl url(base, QUrl::StrictMode);
    // A host typed without a scheme is refused too, and a query or fragment is not allowed because
    // the picture path is appended to the host's own path.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    // Trailing slashes go first: the path "/photos//" with seed 7 becomes "/photos/seed/7/600".
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/seed/%1/600").arg(seed));
    return url;
}

QImage decodeDemoPhoto(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kDemoPhotoMaxBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // This is a static setting of QImageReader, so it holds for the whole process, not just this
    // reader.
    reader.setAllocationLimit(kDecodeLimitMiB);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

// The host is taken by value so that it lives in the coroutine; api is a reference and must
// outlive the request.
QCoro::Task<DemoPhotoResult> fetchDemoPhoto(ApiManager& api, QString host, int seed) {
    // The status starts as failed, so the early returns after the request need not set it.
    DemoPhotoResult result;
    const QUrl url = demoPhotoUrl(host, seed);
    if (!url.isValid()) {
        if (!host.trimmed().isEmpty()) qWarning() << "[HiddenPage] the photo host setting is not an http(s) address";
        result.status = DemoPhotoResult::Status::notSetUp;
        co_return result;
    }
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = url;
    request.timeoutMs = kTimeoutMs;
    request.maxReplyBytes = kDemoPhotoMaxBytes;
    // A redirect reply then fails the check for status 200 instead of leading to another address.
    request.followRedirects = false;
    const HttpReply reply = co_await api.send(request);
    if (!reply.replied() || reply.statusCode != 200) {
        qWarning().noquote() << "[HiddenPage] picture" << seed << "could not be loaded:"
                             << (reply.replied() ? QStringLiteral("status %1").arg(reply.statusCode) : reply.error);
        co_return result;
    }
    result.picture = decodeDemoPhoto(reply.body);
    if (result.picture.isNull()) {
        qWarning() << "[HiddenPage] picture" << seed << "is not a picture";
        co_return result;
    }
    result.status = DemoPhotoResult::Status::loaded;
    co_return result;
}

}  // namespace quillon
