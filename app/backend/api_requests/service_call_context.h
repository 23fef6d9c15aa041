#pragma once
// What a service call is sent through: the manager, the deployment settings
// that name the service hosts, and the transfer time-out. Every member left
// empty takes the process default (the single ApiManager, the shipped
// deployment settings, the call's own time-out); tests fill them in.

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"

namespace quillon {

struct ServiceCallContext {
    ApiManager* api = nullptr;
    const config::DeploymentSettings* settings = nullptr;
    int timeoutMs = 0;

    ApiManager& manager() const { return api ? *api : ApiManager::instance(); }
    const config::DeploymentSettings& deployment() const {
        return settings ? *settings : config::DeploymentSettings::instance();
    }
    int timeoutOr(int fallbackMs) const { return timeoutMs > 0 ? timeoutMs : fallbackMs; }

    // The configured host of a service joined with a path, as text; empty
    // when the host is not configured.
    QString serviceAddress(const QString& hostKey, const QString& path) const {
        QString host = deployment().value(hostKey);
        if (host.isEmpty()) return {};
        while (host.endsWith(u'/')) host.chop(1);
        return host + path;
    }
};

// A response that says the named service is not configured; nothing was sent.
inline ApiCallResponse notConfiguredResponse(const QString& what) {
    ApiCallResponse r;
    r.status = ApiCallStatus::NotConfigured;
    r.error = what + QStringLiteral(" is not configured");
    return r;
}

}  // namespace quillon
