#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace quillon::test {

bool waitUntil(const std::function<bool()>& predicate, int timeoutMs) {
    // Builds that run several times slower (the sanitizers) give every wait
    // proportionally longer; a wait still ends as soon as its outcome is there.
    static const int scale = std::max(1, qEnvironmentVariableIntValue("QUILLON_TEST_WAIT_SCALE"));
    QDeadlineTimer deadline(qint64(timeoutMs) * scale);
    while (!predicate()) {
        if (deadline.hasExpired()) return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void pauseFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

void turnEventLoop(int turns) {
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QString sourceDir() { return qEnvironmentVariable("QUILLON_SOURCE_DIR"); }
QString binDir() { return qEnvironmentVariable("QUILLON_BIN_DIR"); }

QString picturePath(const QString& name) {
    QString folder = qEnvironmentVariable("QUILLON_PICTURES_DIR");
    // Run by hand, outside the test driver: the pictures folder beside tests/bin.
    if (folder.isEmpty()) folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../pictures"));
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace quillon::test
