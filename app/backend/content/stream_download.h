#pragma once
// One HTTP GET whose body is streamed into a device chunk by chunk, never
// held whole, under time limits of the content clock: the reply's headers
// within `headerLimit`, then no gap longer than `stallLimit` between bytes,
// and the whole reply within `totalLimit` (each off when zero). A body
// longer than `maxBytes` (announced or received; off when zero) is cut off.

#include "app/backend/content/content_clock.h"

#include <QCoro/QCoroTask>
#include <QIODevice>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

namespace quillon {

struct StreamLimits {
    std::chrono::milliseconds headerLimit{0};
    std::chrono::milliseconds stallLimit{0};
    std::chrono::milliseconds totalLimit{0};
    qint64 maxBytes = 0;
};

struct StreamResult {
    int status = 0;     // the HTTP status; the body was written only for 200
    qint64 bytes = 0;   // bytes written
    qint64 length = 0;  // the announced length, 0 when none
};

// Called after every chunk written, with the bytes so far and the announced length.
using StreamProgress = std::function<void(qint64 received, qint64 length)>;

// Throws std::runtime_error on a connection error, a time limit, the size
// cap or a write error; any status is a result, not an error.
QCoro::Task<StreamResult> streamDownload(QNetworkAccessManager& network, ContentClock& clock, QUrl url, QIODevice& sink,
                                         StreamLimits limits, StreamProgress progress = {});

}  // namespace quillon
