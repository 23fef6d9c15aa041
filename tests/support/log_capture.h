#pragma once
// Collects the Qt log lines written while it lives, from any thread, and still
// passes them on to the handler that was installed before. Captures may nest:
// each one sees every line written during its own life.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillon::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // True when a line holds the text.
    bool contains(const QString& text) const;
    // The lines holding the text.
    QStringList matching(const QString& text) const;
    // True when exactly one line was written and it starts with prefix.
    bool hasOneLineStartingWith(const QString& prefix) const;
    // How many lines start with prefix.
    int countStartingWith(const QString& prefix) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

}  // namespace quillon::test
