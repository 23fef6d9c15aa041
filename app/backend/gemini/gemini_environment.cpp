/*
 * Keeps one process-wide configuration reader and looks up the service key through whichever
 * reader the given environment resolves to.
 */
#include "app/backend/gemini/gemini_environment.h"

namespace quillon {

namespace {
ConfigReader& processReader() {
    // Built on first use, so other start-up code may call in at any point.
    static ConfigReader reader;
    return reader;
}
}  // namespace

void setDefaultConfigReader(ConfigReader reader) { processReader() = std::move(reader); }

const ConfigReader& defaultConfigReader() { return processReader(); }

QString geminiApiKey(const GeminiEnvironment& env) {
    const QString key = env.configValue(QStringLiteral("GeminiAPIKey"));
    return key.isEmpty() ? env.configValue(QStringLiteral("GCVisionAPIKey")) : key;
}

}  // namespace quillon
