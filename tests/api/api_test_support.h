#pragma once
// Helpers of the REST call tests: a context that points the calls at fake
// servers through its own deployment settings, and a log catcher.

#include "app/backend/api_requests/service_call_context.h"
#include "tests/support/log_capture.h"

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

}  // namespace quillon::test
