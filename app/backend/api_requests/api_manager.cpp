/*
 * Posts JSON through Qt's network stack and reduces whatever comes back to a plain value.
 * makeApiCall builds an HttpRequest and awaits send, which runs the transfer and classifies its
 * end as an HttpReply; decodeReply then turns that into an ApiCallResponse without touching the
 * network. Calls share one lazily made access manager and the default time-out, while the state of
 * a transfer lives in send's coroutine frame and in a guard shared with the reply's signal
 * handlers.
 */
#include "app/backend/api_requests/api_manager.h"

#include "common/json/json_nesting.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <exception>
#include <functional>
#include <memory>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

// Uses deleteLater because the coroutine may be resumed from inside one of the reply's own
// signals, and the object has to outlive that emission.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) reply->deleteLater();
    }
};

// A message for a transport failure. Built from the error kind only: Qt's own
// error texts quote the request address, which may hold a key.
QString transportErrorText(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return u"the connection was refused"_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"the server closed the connection before the reply was complete"_s;
    case QNetworkReply::HostNotFoundError: return u"the server was not found"_s;
    // Qt ends a reply whose transfer time-out expired as cancelled, so both kinds read as a
    // time-out. Aborts made by send itself are sorted out earlier through its guard.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return u"no reply in time"_s;
    case QNetworkReply::SslHandshakeFailedError: return u"the secure connection failed"_s;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return u"the network is not available"_s;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return u"the server redirected the request badly"_s;
    default: return u"network error %1"_s.arg(int(error));
    }
}

// Tells an answered request from a failed transfer: a 404 gives ContentNotFoundError (203) and
// passes, while RemoteHostClosedError (2) does not, even if a status line had already arrived.
bool isHttpLevelError(QNetworkReply::NetworkError error) {
    // Content, protocol and server errors come with a status line; the codes
    // below 200 are connection and proxy failures.
    return error == QNetworkReply::NoError || int(error) >= 200;
}

}  // namespace

ApiManager& ApiManager::instance() {
    static ApiManager manager;
    return manager;
}

ApiManager::ApiManager() = default;

// network_ is a QPointer and reads null once the application object has deleted its child, so
// nothing is deleted twice when the manager outlives the application.
ApiManager::~ApiManager() {
    // The access manager belongs to the application object when one exists;
    // otherwise it is ours.
    if (network_ && !network_->parent()) delete network_.data();
}

// Makes the access manager on first use, and again if the earlier one was deleted along with its
// parent.
QNetworkAccessManager* ApiManager::network() {
    if (!network_) {
        network_ = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return network_;
}

ApiCallOptions ApiManager::callOptions(const QString& url, const QString& body, const QString& callName,
                                       const QVariantMap& headers, const QVariantMap& params) {
    ApiCallOptions options;
    options.callName = callName;
    options.callType = ApiCallType::POST;
    options.apiUrl = url;
    options.headers = headers;
    options.params = params;
    options.bodyType = BodyType::JSON;
    options.body = body;
    return options;
}

// The arguments are taken by value so that they live in the coroutine frame while the call is
// suspended. Transport failures come back from send as outcomes; exceptions end in the handlers
// below.
QCoro::Task<ApiCallResponse> ApiManager::makeApiCall(QString url, QString body, QString callName, QVariantMap headers,
                                                     QVariantMap params, int timeoutMs) {
    try {
        const ApiCallOptions options = callOptions(url, body, callName, headers, params);

        QString address = options.apiUrl;
        if (!address.startsWith(QLatin1String("http"))) address.prepend(QLatin1String("https://"));

        // Map keys are case-sensitive but HTTP header names are not, so a plain lookup would miss
        // "content-type" and add a second entry beside the caller's.
        bool hasContentType = false;
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            if (it.key().toLower() == QLatin1String("content-type")) hasContentType = true;
        if (!hasContentType) headers.insert(u"Content-Type"_s, u"application/json"_s);

        HttpRequest request;
        request.method = QByteArrayLiteral("POST");
        // StrictMode leaves a malformed address invalid where the tolerant mode would try to
        // repair it; send then answers InvalidRequest before any traffic.
        request.url = QUrl(address, QUrl::StrictMode);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.headers.append({it.key().toUtf8(), it.value().toString().toUtf8()});
        request.body = options.body.toUtf8();
        request.timeoutMs = timeoutMs;

        const HttpReply reply = co_await send(std::move(request));
        ApiCallResponse response = decodeReply(reply);
        if (!response.error.isEmpty()) qDebug().noquote() << "[ApiManager]" << callName << "failed:" << response.error;
        co_return response;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ApiManager]" << callName << "failed:" << e.what();
    } catch (...) {
        qDebug().noquote() << "[ApiManager]" << callName << "failed";
    }
    // Reached only after a caught exception. statusCode keeps its initial -1, so succeeded() is
    // false, and the exception's text stays in the log.
    ApiCallResponse failed;
    failed.status = ApiCallStatus::NetworkError;
    failed.error = u"the request failed"_s;
    co_return failed;
}

QCoro::Task<HttpReply> ApiManager::send(HttpRequest request) {
    HttpReply result;
    const QString scheme = request.url.scheme().toLower();
    // isValid() alone would let through a relative address or a scheme such as file, so host and
    // scheme are tested too.
    if (!request.url.isValid() || request.url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.outcome = HttpReply::Outcome::InvalidRequest;
        result.error = u"the service address is not a valid web address"_s;
        co_return result;
    }

    QNetworkRequest nr(request.url);
    for (const auto& [name, value] : request.headers) nr.setRawHeader(name, value);
    // Zero or less takes the default, because Qt reads a zero transfer time-out as no time-out at
    // all.
    nr.setTransferTimeout(request.timeoutMs > 0 ? request.timeoutMs : defaultTimeoutMs_);
    // The first policy follows redirects except from https down to http; with the manual one a 3xx
    // reply is itself the result.
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.followRedirects
                                                                  ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                  : QNetworkRequest::ManualRedirectPolicy);

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        request.method == "GET" ? network()->get(nr) : network()->sendCustomRequest(nr, request.method, request.body));

    // Guards the memory of a caller that set a size limit: a reply that says
    // or shows it is larger is dropped while it comes in.
    struct SizeGuard {
        bool tooLarge = false;
        bool sinkFailed = false;
        // The size that broke the limit: the declared length, the bytes received so far or the
        // bytes written to the sink; -1 until then.
        qint64 seenSize = -1;
        qint64 written = 0;
    };
    // Shared ownership, since the handlers connected below use the guard too and the reply can
    // outlive this frame until its deferred deletion.
    auto guard = std::make_shared<SizeGuard>();
    std::function<void()> drain;
    if (request.sink) {
        // Streams the body into the sink; past the limit only one more byte
        // is written, which is how the caller sees that the body was larger.
        QNetworkReply* r = reply.get();
        // The sink is borrowed: it must stay open until the coroutine has finished.
        QIODevice* sink = request.sink;
        const qint64 limit = request.maxReplyBytes;
        drain = [r, sink, limit, guard] {
            while (!guard->tooLarge && !guard->sinkFailed && r->bytesAvailable() > 0) {
                QByteArray chunk = r->read(qint64(1) << 16);
                // With limit 10, 8 bytes written and a chunk of 5, the total of 13 exceeds 11, so
                // the chunk is cut to 3. written becomes 11, which is over 10 and marks the reply
                // too large; a body of exactly 10 passes. A negative limit means none.
                if (limit >= 0 && guard->written + chunk.size() > limit + 1) chunk.truncate(limit + 1 - guard->written);
                if (sink->write(chunk) != chunk.size()) {
                    guard->sinkFailed = true;
                    r->abort();
                    return;
                }
                guard->written += chunk.size();
                if (limit >= 0 && guard->written > limit) {
                    // Set before abort(), which can emit finished() at once and so resume the
                    // coroutine that reads these flags.
                    guard->tooLarge = true;
                    guard->seenSize = guard->written;
                    r->abort();
                }
            }
        };
        QObject::connect(r, &QNetworkReply::readyRead, r, drain);
    }
    if (request.maxReplyBytes >= 0) {
        QNetworkReply* r = reply.get();
        const qint64 limit = request.maxReplyBytes;
        auto check = [r, limit, guard](qint64 size) {
            if (!guard->tooLarge && size > limit) {
                guard->tooLarge = true;
                guard->seenSize = size;
                r->abort();
            }
        };
        // A declared length is known once the headers are in, so an oversized reply can be dropped
        // before its body is collected. Without that header, the running count has to catch it.
        QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, check] {
            const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid()) check(length.toLongLong());
        });
        // With a sink, drain keeps the count itself.
        if (!request.sink)
            QObject::connect(r, &QNetworkReply::downloadProgress, r,
                             [check](qint64 received, qint64) { check(received); });
    }

    co_await reply.get();
    // Bytes may still be waiting in the reply when it finishes; they must reach the sink before
    // the outcome is chosen.
    if (drain) drain();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The guard is asked first, because an abort of our own also ends as OperationCanceledError
    // and would otherwise pass for a time-out.
    if (guard->tooLarge) {
        result.outcome = HttpReply::Outcome::TooLarge;
        result.replySize = guard->seenSize;
        result.statusCode = status.isValid() ? status.toInt() : -1;
        result.error = u"the reply is too large"_s;
    } else if (guard->sinkFailed) {
        result.outcome = HttpReply::Outcome::NetworkError;
        result.error = u"the reply could not be written"_s;
    } else if (status.isValid() && isHttpLevelError(error)) {
        result.outcome = HttpReply::Outcome::Replied;
        result.statusCode = status.toInt();
        result.contentType = reply->rawHeader(QByteArrayLiteral("Content-Type"));
        if (!request.sink) result.body = reply->readAll();
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        result.outcome = HttpReply::Outcome::TimedOut;
        result.error = transportErrorText(error);
    } else {
        result.outcome = HttpReply::Outcome::NetworkError;
        result.error = transportErrorText(error);
    }
    co_return result;
}

ApiCallResponse ApiManager::decodeReply(const HttpReply& reply) {
    ApiCallResponse response;
    // Every outcome but Replied returns here with a null body and status code -1.
    switch (reply.outcome) {
    case HttpReply::Outcome::Replied: break;
    case HttpReply::Outcome::TimedOut:
        response.status = ApiCallStatus::TimedOut;
        response.error = reply.error;
        return response;
    case HttpReply::Outcome::InvalidRequest:
        response.status = ApiCallStatus::InvalidRequest;
        response.error = reply.error;
        return response;
    case HttpReply::Outcome::NetworkError:
    // The reply's real status code is not copied, so a 200 that was cut off for its size does not
    // count as succeeded().
    case HttpReply::Outcome::TooLarge:
        response.status = ApiCallStatus::NetworkError;
        response.error = reply.error;
        return response;
    }

    response.statusCode = reply.statusCode;
    const bool success = response.succeeded();
    // From here on, an unreadable body changes the status of a 2xx reply only: a 404 with an HTML
    // page stays an HttpError with a null jsonBody.
    response.status = success ? ApiCallStatus::Success : ApiCallStatus::HttpError;
    if (!success) response.error = u"the service replied with HTTP status %1"_s.arg(reply.statusCode);

    // Stateless treats the body as one complete text, so a multi-byte character cut off at the end
    // is an error and not a wait for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy proxy and the conversion to QString does the work, so hasError() is
    // meaningful only after this line.
    const QString text = utf8.decode(reply.body);
    if (utf8.hasError()) {
        if (success) {
            response.status = ApiCallStatus::ParseError;
            response.error = u"the reply is not UTF-8 text"_s;
        }
        return response;
    }
    const std::string utf8Text = text.toStdString();
    // Runs before the parse, so a text it objects to is never built into a JSON tree.
    if (const auto tooDeep = jsonNestingError(utf8Text)) {
        if (success) {
            response.status = ApiCallStatus::ParseError;
            response.error = u"the reply is not usable JSON: "_s + QString::fromStdString(*tooDeep);
        }
        return response;
    }
    auto decoded = parseJsonCappedOrDiscarded<nlohmann::ordered_json>(utf8Text);
    // A failed parse arrives as a discarded value, which must not reach jsonBody.
    if (decoded.is_discarded()) {
        if (success) {
            response.status = ApiCallStatus::ParseError;
            response.error = u"the reply is not JSON"_s;
        }
        return response;
    }
    response.jsonBody = std::move(decoded);
    return response;
}

}  // namespace quillon
