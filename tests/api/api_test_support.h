#pragma once
// Helpers of the REST call tests: a context that points the calls at fake
// servers through its own deployment settings, and a log catcher.

#include "app/backend/api_requests/service_call_context.h"

#include <QCoroTask>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace quillon::test {

struct ApiTestContext {
    ApiManager api;
    config::DeploymentSettings settings;

    ServiceCallContext context(int timeoutMs = 0) { return {&api, &settings, timeoutMs}; }
};

// Collects every log line written while it lives.
class LogCatcher {
public:
    LogCatcher() {
        lines().clear();
        previous_ = qInstallMessageHandler(&LogCatcher::handle);
    }
    ~LogCatcher() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList all;
        return all;
    }
    bool anyContains(const QString& text) const {
        for (const QString& line : lines())
            if (line.contains(text)) return true;
        return false;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler previous_ = nullptr;
};

}  // namespace quillon::test
