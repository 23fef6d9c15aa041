/*
 * Runs one GET as a coroutine: signal handlers write the body to the sink while the coroutine
 * waits for the reply to finish. Timers and handlers share the result, the failure text and the
 * stop flag by reference into its frame. The first reason to stop is recorded and an abort is
 * queued; after the wait, that reason is thrown as the error. An HTTP status other than 200 is
 * returned as a result, without its body.
 */
#include "app/backend/content/stream_download.h"

#include <QCoroNetworkReply>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>
#include <stdexcept>

namespace quillon {

namespace {

// Counting in double keeps fractions, so 1500 ms reads "1.5 s".
QString seconds(std::chrono::milliseconds limit) {
    return QString::number(std::chrono::duration<double>(limit).count()) + QStringLiteral(" s");
}

}  // namespace

QCoro::Task<StreamResult> streamDownload(QNetworkAccessManager& network, ContentClock& clock, QUrl url, QIODevice& sink,
                                         StreamLimits limits, StreamProgress progress) {
    QNetworkRequest request(url);
    // The coroutine may be resumed from a signal of the reply, so the reply is released with
    // deleteLater and not deleted on the spot.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network.get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* const r = reply.get();
    StreamResult result;
    QString failure;
    bool stopped = false;
    // Every stop is queued: aborting emits finished at once, and this
    // coroutine must not resume (and end) under a call-back of its own frame.
    // A reply that has reported an error meanwhile, or finished, is left
    // alone: it finishes by itself, and aborting it would report a second error.
    auto abortLater = [r] {
        // The reply is the context object, so the queued call is dropped if the reply is destroyed
        // first.
        QMetaObject::invokeMethod(
            r,
            [r] {
                if (!r->isFinished() && r->error() == QNetworkReply::NoError) r->abort();
            },
            Qt::QueuedConnection);
    };
    auto stop = [&](const QString& why) {
        if (stopped) return;
        stopped = true;
        failure = why;
        abortLater();
    };

    // Declared after the state that the call-backs refer to, so the timers are destroyed before it
    // on every way out.
    std::unique_ptr<QObject> headerTimer, stallTimer, totalTimer;
    // Each call replaces the timer held before, so the limit applies to the gap since the latest
    // chunk and not to the whole transfer.
    auto armStall = [&] {
        if (limits.stallLimit.count() > 0)
            stallTimer = clock.startSingleShot(
                limits.stallLimit, [&] { stop(QStringLiteral("no data for ") + seconds(limits.stallLimit)); });
    };
    if (limits.headerLimit.count() > 0)
        headerTimer = clock.startSingleShot(
            limits.headerLimit, [&] { stop(QStringLiteral("no reply within ") + seconds(limits.headerLimit)); });
    if (limits.totalLimit.count() > 0)
        totalTimer = clock.startSingleShot(
            limits.totalLimit, [&] { stop(QStringLiteral("time-out after ") + seconds(limits.totalLimit)); });

    auto statusNow = [r] { return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    const auto onHeaders = QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        headerTimer.reset();
        result.status = statusNow();
        if (result.status != 200) return;
        // A missing header reads as 0, which stands for an unknown length here and in the final
        // check.
        result.length = qMax<qint64>(0, r->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (limits.maxBytes > 0 && result.length > limits.maxBytes) {
            stop(QStringLiteral("the reply announces %1 bytes, over the limit of %2")
                     .arg(result.length)
                     .arg(limits.maxBytes));
            return;
        }
        armStall();
    });
    const auto onData = QObject::connect(r, &QNetworkReply::readyRead, r, [&] {
        result.status = statusNow();
        if (stopped || result.status != 200) {
            // An error page, or the rest of a reply being stopped: not kept.
            // A reply with an error status finishes by itself; stopping it
            // as well would report its error twice.
            r->readAll();
            return;
        }
        const QByteArray chunk = r->readAll();
        // Tested before writing, so the sink never gets more than the limit: with a limit of 1000
        // and 900 bytes written, a chunk of 200 stops the download and the sink stays at 900.
        if (limits.maxBytes > 0 && result.bytes + chunk.size() > limits.maxBytes) {
            stop(QStringLiteral("the reply is larger than the limit of %1 bytes").arg(limits.maxBytes));
            return;
        }
        if (sink.write(chunk) != chunk.size()) {
            stop(QStringLiteral("cannot write the download: ") + sink.errorString());
            return;
        }
        result.bytes += chunk.size();
        armStall();
        if (progress) progress(result.bytes, result.length);
    });

    co_await r;
    // The rest of the body is read directly below, so the handlers must no longer take or count
    // bytes.
    QObject::disconnect(onHeaders);
    QObject::disconnect(onData);

    // This comes before the reply's own error, because an abort leaves a general "cancelled" error
    // there that would hide the recorded reason.
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    result.status = statusNow();
    // Qt also reports an error for statuses such as 404, so they have to return before the error
    // check. Status 0 means that no HTTP answer came, and goes on to that check.
    if (result.status != 0 && result.status != 200) co_return result;
    if (r->error() != QNetworkReply::NoError) throw std::runtime_error(r->errorString().toStdString());
    // Whatever is still buffered when the reply finishes.
    if (r->bytesAvailable() > 0) {
        const QByteArray rest = r->readAll();
        if (limits.maxBytes > 0 && result.bytes + rest.size() > limits.maxBytes)
            throw std::runtime_error(
                QStringLiteral("the reply is larger than the limit of %1 bytes").arg(limits.maxBytes).toStdString());
        if (sink.write(rest) != rest.size())
            throw std::runtime_error((QStringLiteral("cannot write the download: ") + sink.errorString()).toStdString());
        result.bytes += rest.size();
        if (progress) progress(result.bytes, result.length);
    }
    // Only an announced length can be checked: 900 bytes of an announced 1000 is a failure, while
    // a length of 0 accepts any size.
    if (result.length > 0 && result.bytes != result.length)
        throw std::runtime_error(
            QStringLiteral("the reply ended after %1 of %2 bytes").arg(result.bytes).arg(result.length).toStdString());
    co_return result;
}

}  // namespace quillon
