/*
 * Keeps one message handler installed for the whole process while at least one capture lives, and
 * adds each message to the list of every live capture. The first capture saves the handler it
 * replaces and the last one to go puts it back. One mutex guards the list of captures, the saved
 * handler and the lines.
 */
#include "tests/support/log_capture.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace quillon::test {

namespace {

// The captures alive now and the lines they hold; guarded, since worker threads log too.
QMutex& captureMutex() {
    static QMutex mutex;
    return mutex;
}

QList<QStringList*>& activeCaptures() {
    static QList<QStringList*> captures;
    return captures;
}

QtMessageHandler& outerHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

}  // namespace

LogCapture::LogCapture() {
    QMutexLocker lock(&captureMutex());
    if (activeCaptures().isEmpty()) outerHandler() = qInstallMessageHandler(&LogCapture::handle);
    activeCaptures().append(&lines_);
}

LogCapture::~LogCapture() {
    QMutexLocker lock(&captureMutex());
    activeCaptures().removeOne(&lines_);
    if (activeCaptures().isEmpty()) qInstallMessageHandler(outerHandler());
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageHandler outer = nullptr;
    {
        // The lock covers only the copying. The mutex is not recursive, so an outer handler that
        // used a capture while it was held would deadlock.
        QMutexLocker lock(&captureMutex());
        for (QStringList* lines : activeCaptures()) lines->append(message);
        outer = outerHandler();
    }
    if (outer) outer(type, context, message);
}

QStringList LogCapture::lines() const {
    QMutexLocker lock(&captureMutex());
    return lines_;
}

bool LogCapture::contains(const QString& text) const { return !matching(text).isEmpty(); }

// filter() looks for a substring and minds upper and lower case by default.
QStringList LogCapture::matching(const QString& text) const { return lines().filter(text); }

bool LogCapture::hasOneLineStartingWith(const QString& prefix) const {
    // One copy serves both checks, so a line logged meanwhile by another thread cannot come
    // between them.
    const QStringList all = lines();
    return all.size() == 1 && all.front().startsWith(prefix);
}

int LogCapture::countStartingWith(const QString& prefix) const {
    int n = 0;
    for (const QString& line : lines()) n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

void LogCapture::clear() {
    QMutexLocker lock(&captureMutex());
    lines_.clear();
}

}  // namespace quillon::test
