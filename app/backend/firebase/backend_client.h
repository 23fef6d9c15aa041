#pragma once
// The backend client: the default backend app made from the project's web
// options. Services that need the backend (remote configuration, callables)
// ask it for its options once it is ready.

#include "app/backend/firebase/backend_options.h"

#include <QCoro/QCoroTask>

namespace quillon {

namespace config {
class DeploymentSettings;
}

class BackendClient {
public:
    // The program's client.
    static BackendClient& instance();
    BackendClient() = default;

    // Makes the default app; throws std::runtime_error when the options are
    // missing ("backend not configured") or malformed.
    // `unsetReason`: what the failure says when the options are empty ("backend not configured" when none).
    QCoro::Task<void> initialize(BackendOptions options, QString unsetReason = {});
    bool isReady() const { return ready_; }
    const BackendOptions& options() const { return options_; }
    void resetForTests();

private:
    BackendOptions options_;
    bool ready_ = false;
};

// Initialises the backend client with the deployment's web options; failure is raised to the caller.
QCoro::Task<void> initFirebase(BackendClient& client, const config::DeploymentSettings& deployment);

}  // namespace quillon
