#pragma once
// Collects the Qt log lines written while it lives (and still prints them).

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillon::test {

class LogCapture {
public:
    LogCapture() {
        lines().clear();
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous()); }

    QStringList all() const { return lines(); }
    // The lines holding the text.
    QStringList matching(const QString& text) const { return lines().filter(text); }

private:
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        lines().append(message);
        if (previous()) previous()(type, context, message);
    }
};

}  // namespace quillon::test
