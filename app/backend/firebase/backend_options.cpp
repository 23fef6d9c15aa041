/*
 * Copies the backend settings into one struct and checks their form. The check stops at the first
 * malformed option and describes it without its value, so the text can be shown as an error.
 */
#include "app/backend/firebase/backend_options.h"

#include "app/backend/config/deployment_settings.h"

#include <QRegularExpression>

namespace quillon {

BackendOptions BackendOptions::fromSettings(const config::DeploymentSettings& s) {
    BackendOptions o;
    o.apiKey = s.value(QStringLiteral("backend.apiKey"));
    o.appId = s.value(QStringLiteral("backend.appId"));
    o.messagingSenderId = s.value(QStringLiteral("backend.messagingSenderId"));
    o.projectId = s.value(QStringLiteral("backend.projectId"));
    o.authDomain = s.value(QStringLiteral("backend.authDomain"));
    o.storageBucket = s.value(QStringLiteral("backend.storageBucket"));
    return o;
}

// All three must be empty: with only the project id set this is false, and validationError then
// reports the API key.
bool BackendOptions::isEmpty() const { return apiKey.isEmpty() && appId.isEmpty() && projectId.isEmpty(); }

std::optional<QString> BackendOptions::validationError() const {
    static const QRegularExpression key(QStringLiteral("^[A-Za-z0-9_-]{39}$"));
    // The captured digits are the project number, compared with the sender id below.
    static const QRegularExpression app(QStringLiteral("^1:(\\d+):web:[0-9a-fA-F]{22}$"));
    static const QRegularExpression project(QStringLiteral("^[a-z0-9][a-z0-9-]{2,62}$"));
    if (!key.match(apiKey).hasMatch()) return QStringLiteral("the backend API key is not well formed");
    const auto m = app.match(appId);
    if (!m.hasMatch()) return QStringLiteral("the backend app id is not well formed");
    // An unset sender id is accepted. With sender id "123", an app id starting "1:123:web:" passes
    // this test and one starting "1:124:web:" is refused.
    if (!messagingSenderId.isEmpty() && m.captured(1) != messagingSenderId)
        return QStringLiteral("the backend app id does not name the project number");
    if (!project.match(projectId).hasMatch()) return QStringLiteral("the backend project id is not well formed");
    return std::nullopt;
}

}  // namespace quillon
