#include "app/pages/dashboard/home_edition.h"

#include "app/backend/config/deployment_settings.h"

#include <QDebug>

namespace quillon {

HomeEdition homeEditionFromText(const QString& value) {
    if (value.isEmpty() || value == QLatin1String("assessment")) return HomeEdition::assessment;
    if (value == QLatin1String("learningCard")) return HomeEdition::learningCard;
    // A value from a settings file someone wrote by hand: shown plainly, never as markup.
    qWarning().noquote() << QStringLiteral("Unknown home edition \"%1\" in the deployment settings; "
                                           "showing the assessment edition")
                                .arg(value.left(64));
    return HomeEdition::assessment;
}

HomeEdition homeEditionOf(const config::DeploymentSettings& settings) {
    return homeEditionFromText(settings.value(QString::fromLatin1(kHomeEditionSetting)));
}

}  // namespace quillon
