/*
 * Keeps the backend's web options and a ready flag, which initialize sets after the options have
 * passed their checks. initFirebase reads options and unset reason from the deployment, then
 * awaits initialize, whose exceptions pass through to the caller.
 */
#include "app/backend/firebase/backend_client.h"

#include "app/backend/config/deployment_settings.h"

#include <stdexcept>

namespace quillon {

BackendClient& BackendClient::instance() {
    static BackendClient client;
    return client;
}

QCoro::Task<void> BackendClient::initialize(BackendOptions options, QString unsetReason) {
    // Cleared first, so a failed repeat call leaves the client not ready although options_ keeps
    // the earlier options.
    ready_ = false;
    if (options.isEmpty())
        throw std::runtime_error(unsetReason.isEmpty() ? std::string("backend not configured") : unsetReason.toStdString());
    if (const auto error = options.validationError()) throw std::runtime_error(error->toStdString());
    options_ = std::move(options);
    ready_ = true;
    co_return;
}

void BackendClient::resetForTests() {
    options_ = {};
    ready_ = false;
}

QCoro::Task<void> initFirebase(BackendClient& client, const config::DeploymentSettings& deployment) {
    BackendOptions options = BackendOptions::fromSettings(deployment);
    QString unsetReason = deployment.notConfigured(QStringLiteral("backend"));
    co_await client.initialize(std::move(options), std::move(unsetReason));
}

}  // namespace quillon
