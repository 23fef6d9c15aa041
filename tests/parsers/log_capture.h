#pragma once
// Collects the debug and warning lines written while it lives.

#include <QStringList>
#include <QtMessageHandler>

namespace quillon::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return lines_; }
    // True when exactly one line was written and it starts with prefix.
    bool hasOneLineStartingWith(const QString& prefix) const;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message);
    static LogCapture* current_;
    QtMessageHandler previous_;
    QStringList lines_;
};

}  // namespace quillon::test
