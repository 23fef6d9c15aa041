#pragma once
// The backend project's web options, all deployment settings
// ("backend.apiKey", "backend.appId", ...). The key is a credential: it is
// never written to a log line or an error text.

#include <QString>

#include <optional>

namespace quillon {

namespace config {
class DeploymentSettings;
}

struct BackendOptions {
    QString apiKey;             // 39 letters, digits, "-" and "_"
    QString appId;              // "1:" + project number + ":web:" + 22 hexadecimal digits
    QString messagingSenderId;  // the project number
    QString projectId;
    QString authDomain;
    QString storageBucket;

    static BackendOptions fromSettings(const config::DeploymentSettings& settings);
    bool isEmpty() const;
    // A description of the first malformed option (never its value); none when all are well formed.
    std::optional<QString> validationError() const;
};

}  // namespace quillon
