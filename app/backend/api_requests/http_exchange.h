#pragma once
// One HTTP request as ApiManager sends it, and what came back. These are the
// transport layer under the REST call convention: bytes in, bytes out, and a
// failure kind that never holds the request's address (which may carry a key).

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace quillon {

struct HttpRequest {
    QByteArray method = QByteArrayLiteral("POST");
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Longest stretch without any bytes moving before the request is dropped;
    // 0 takes the manager's default.
    int timeoutMs = 0;
    // When the reply body announces or reaches more than this many bytes the
    // transfer is dropped (TooLarge); -1 for no limit.
    qint64 maxReplyBytes = -1;
    // Redirects are followed (never from https to http) only when asked: a
    // service call is not sent on, with its key, to wherever a reply points.
    bool followRedirects = false;
    // When set, the body is written to this device as it arrives instead of
    // being collected in the reply; with a size limit at most limit + 1 bytes
    // reach it before the transfer is dropped. A failed write drops the
    // transfer too (NetworkError).
    QIODevice* sink = nullptr;
};

struct HttpReply {
    enum class Outcome { Replied, NetworkError, TimedOut, TooLarge, InvalidRequest };

    Outcome outcome = Outcome::NetworkError;
    int statusCode = -1;
    QByteArray body;
    // The reply's Content-Type header as sent ("text/xml; charset=UTF-8").
    QByteArray contentType;
    // For TooLarge: the size the reply announced, or the bytes seen so far.
    qint64 replySize = -1;
    QString error;

    bool replied() const { return outcome == Outcome::Replied; }
};

}  // namespace quillon
