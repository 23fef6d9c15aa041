#include "app/custom_code/actions/ai/ai_actions_environment.h"

#include "app/custom_code/actions/ai/real_retry_timer.h"

namespace quillon {

namespace {

std::function<std::optional<int>()>& defaultLevelReader()
{
    static std::function<std::optional<int>()> reader;
    return reader;
}

}  // namespace

void setDefaultStudentLevelReader(std::function<std::optional<int>()> reader)
{
    defaultLevelReader() = std::move(reader);
}

QString AiActionsEnvironment::configValue(const QString& key) const
{
    const ConfigReader& reader = config ? config : defaultConfigReader();
    return reader ? reader(key).trimmed() : QString();
}

RetryTimer& AiActionsEnvironment::retryTimer() const
{
    if (timer)
        return *timer;
    static RealRetryTimer real;
    return real;
}

std::optional<int> AiActionsEnvironment::levelIndex() const
{
    const auto& reader = studentLevel ? studentLevel : defaultLevelReader();
    return reader ? reader() : std::nullopt;
}

GeminiEnvironment AiActionsEnvironment::geminiEnvironment() const
{
    GeminiEnvironment env = gemini;
    if (!env.config)
        env.config = config;
    if (!env.service.api)
        env.service.api = service.api;
    if (!env.service.settings)
        env.service.settings = service.settings;
    if (env.service.timeoutMs <= 0)
        env.service.timeoutMs = service.timeoutMs;
    return env;
}

}  // namespace quillon
