#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace quillon::test {

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired()) return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

QString sourceDir() { return qEnvironmentVariable("QUILLON_SOURCE_DIR"); }
QString binDir() { return qEnvironmentVariable("QUILLON_BIN_DIR"); }

}  // namespace quillon::test
