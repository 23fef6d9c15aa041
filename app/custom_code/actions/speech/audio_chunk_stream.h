#pragma once
// The stream of PCM chunks of one recording. The recorder pushes chunks and
// then ends or fails the stream; the reader takes them one by one in arrival
// order. Chunks pushed while nobody waits are queued, so none is lost.

#include "app/custom_code/actions/speech/coroutine_event.h"

#include <QByteArray>
#include <QQueue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillon::speech {

class AudioChunkStream {
public:
    // Producer side. Nothing is accepted after finish() or fail().
    void push(const QByteArray& chunk);
    void finish();
    void fail(const QString& error);

    // Reader side: the next chunk, or nothing once the stream has ended or
    // failed and every queued chunk has been taken (error() then tells which).
    QCoro::Task<std::optional<QByteArray>> next();

    bool isClosed() const { return closed_; }
    bool hasFailed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }

private:
    CoroutineEvent changed_;
    QQueue<QByteArray> queue_;
    bool closed_ = false;
    QString error_;
};

}  // namespace quillon::speech
