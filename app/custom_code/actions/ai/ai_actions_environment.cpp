/*
 * Resolves what an AI action needs, falling back from the environment's own fields to process-wide
 * defaults. Key lookups go through configReader(), and geminiEnvironment() passes that reader on
 * where the Gemini settings have none. Settings are resolved again at each call; only the fallback
 * retry timer is kept.
 */
#include "app/custom_code/actions/ai/ai_actions_environment.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/ai/real_retry_timer.h"

namespace quillon {

ConfigReader AiActionsEnvironment::configReader() const {
    if (config) return config;
    if (defaultConfigReader()) return defaultConfigReader();
    return [](const QString&) { return QString(); };
}

QString AiActionsEnvironment::configValue(const QString& key) const { return configReader()(key).trimmed(); }

RetryTimer& AiActionsEnvironment::retryTimer() const {
    if (timer) return *timer;
    // Built on the first call that finds no timer set, then shared by every environment without
    // one.
    static RealRetryTimer real;
    return real;
}

std::optional<int> AiActionsEnvironment::levelIndex() const { return studentLevel ? studentLevel() : std::nullopt; }

std::function<std::optional<int>()> AiActionsEnvironment::levelOf(const LWAppState& state) {
    return [&state]() -> std::optional<int> {
        const std::optional<StudentLevel> level = state.student();
        return level ? std::optional<int>(gradeIndex(*level)) : std::nullopt;
    };
}

GeminiEnvironment AiActionsEnvironment::geminiEnvironment() const {
    GeminiEnvironment env = gemini;
    if (!env.config) env.config = configReader();
    if (!env.service.api) env.service.api = service.api;
    if (!env.service.settings) env.service.settings = service.settings;
    // Zero or less counts as unset: 0 here with 30000 in service gives 30000.
    if (env.service.timeoutMs <= 0) env.service.timeoutMs = service.timeoutMs;
    return env;
}

}  // namespace quillon
