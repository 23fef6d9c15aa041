#pragma once
// What the Gemini calls work with: the reader of remote configuration (for
// the service key, read anew at every call), the service call context (manager,
// deployment settings with "geminiHost", time-out), the registry of local files
// that may be sent, and the video cache folder. The reader and the service
// context left empty take the process defaults; without a registry no local
// file is sent.

#include "app/backend/api_requests/service_call_context.h"
#include "app/backend/gemini/picked_file_registry.h"

#include <QString>

#include <functional>

namespace quillon {

// Reads one remote-configuration value by name; "" when unavailable.
using ConfigReader = std::function<QString(const QString& key)>;

// The process-wide reader the calls use when none is given; start-up sets it
// to the remote configuration. Until then every key reads as "".
void setDefaultConfigReader(ConfigReader reader);
const ConfigReader& defaultConfigReader();

struct GeminiEnvironment {
    ConfigReader config;
    ServiceCallContext service;
    // The local files that may be sent; none: no local file is.
    PickedFileRegistry* pickedFiles = nullptr;
    // The folder of cached video downloads; empty: "video_cache" in the app's cache folder.
    QString videoCacheFolder;
    // Transfer time-out of video downloads; 0 takes the default.
    int downloadTimeoutMs = 0;

    QString configValue(const QString& key) const {
        const ConfigReader& reader = config ? config : defaultConfigReader();
        return reader ? reader(key) : QString();
    }
};

// The Gemini key: "GeminiAPIKey", or "GCVisionAPIKey" when that is empty.
QString geminiApiKey(const GeminiEnvironment& env);

}  // namespace quillon
