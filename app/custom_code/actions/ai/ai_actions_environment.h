#pragma once
// What the AI text actions work with: the remote-configuration reader for the
// service keys (read anew at every call), the service call context (manager,
// deployment settings naming the hosts, time-out), the Gemini environment,
// the pause between retries, and the pupil's level. The reader, the context
// and the timer left empty take the process defaults; without a level reader
// no level is known. Start-up and tests fill them in.

#include "app/backend/api_requests/service_call_context.h"
#include "app/backend/gemini/gemini_environment.h"
#include "app/custom_code/actions/ai/retry_timer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class LWAppState;

struct AiActionsEnvironment {
    // Remote-configuration values by name ("DeepSeekAPIKEY", "GCVisionAPIKey").
    ConfigReader config;
    ServiceCallContext service;
    GeminiEnvironment gemini;
    std::shared_ptr<RetryTimer> timer;
    // The pupil's level as an index, 0 (Primary1) to 5 (Primary6); none when unset.
    std::function<std::optional<int>()> studentLevel;

    // A level reader of the pupil in `state`, which must outlive it.
    static std::function<std::optional<int>()> levelOf(const LWAppState& state);

    // The reader in use: config, else the process-wide reader start-up
    // installs; with neither every key reads as "".
    ConfigReader configReader() const;
    QString configValue(const QString& key) const;
    RetryTimer& retryTimer() const;
    std::optional<int> levelIndex() const;
    // The Gemini environment with this environment's reader and service
    // context where the Gemini one leaves them empty.
    GeminiEnvironment geminiEnvironment() const;
};

}  // namespace quillon
