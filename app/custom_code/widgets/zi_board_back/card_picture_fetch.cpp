/*
 * Turns a card picture's address into a decoded image, with one path for inline base64 data and
 * one for a network download, both ending in decode(). A failure on either path gives an empty
 * result, and a download is cut off once it passes kMaxBytes.
 */
#include "app/custom_code/widgets/zi_board_back/card_picture_fetch.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace quillon {

namespace {

constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

std::optional<QImage> decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is in megabytes and bounds the decoded image, which a small compressed file can
    // far exceed.
    reader.setAllocationLimit(64);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

QCoro::Task<std::optional<QImage>> fetchCardPicture(QNetworkAccessManager* network, QString address,
                                                    QString pictureServer) {
    if (address.startsWith(QLatin1String("data:image/"))) {
        const qsizetype comma = address.indexOf(QLatin1Char(','));
        if (comma < 0 || !address.left(comma).endsWith(QLatin1String(";base64"))) co_return std::nullopt;
        co_return decode(QByteArray::fromBase64(address.mid(comma + 1).toLatin1()));
    }
    const QUrl url(address, QUrl::StrictMode);
    // The added slash makes the match end at a path boundary: a server ending in "pics" covers
    // "pics/a.png" but not "pics2/a.png".
    const bool underServer = !pictureServer.isEmpty() && address.startsWith(pictureServer + QLatin1Char('/'));
    if (!network || !url.isValid() || (url.scheme() != QLatin1String("https") && !underServer)) co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    QPointer<QNetworkReply> reply = network->get(request);
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 got, qint64) {
        // abort() makes the reply finish, which ends the wait below; the flag keeps later progress
        // reports from aborting again.
        if (got > kMaxBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply) co_return std::nullopt;
    reply->deleteLater();
    if (*tooLarge || reply->error() != QNetworkReply::NoError) co_return std::nullopt;
    co_return decode(reply->readAll());
}

}  // namespace quillon
