#pragma once
// The privacy statement shown by the privacy page: an HTML template with the
// placeholders "___Company___", "___App___" and "___Contact___", and the
// function that fills them in.

#include "app/backend/config/deployment_settings.h"

#include <QString>

namespace quillon {

// The statement's HTML template, in English; and the same statement in
// Chinese, with the same placeholders.
QString privacyStatementTemplate();
QString privacyStatementTemplateChinese();
// The template in the UI's language.
QString privacyStatementTemplate(bool chinese);

// The template with "___Company___" replaced by the company name, "___App___"
// by the application's display name and "___Contact___" by the maker's
// contact address (the deployment setting "contactEmail"), in that order.
QString getPrivacyStatementFunction(const QString& templateText, const QString& appDisplayName,
                                    const config::DeploymentSettings& settings);

}  // namespace quillon
