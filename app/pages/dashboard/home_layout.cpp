#include "app/pages/dashboard/home_layout.h"

#include "app/backend/config/deployment_settings.h"

#include <QDebug>

namespace quillon {

HomeLayout homeLayoutFromText(const QString& value) {
    if (value.isEmpty() || value == QLatin1String("sidebar")) return HomeLayout::sidebar;
    if (value == QLatin1String("portraitLandscape")) return HomeLayout::portraitLandscape;
    // A value from a settings file someone wrote by hand: shown plainly and cut short.
    qWarning().noquote() << QStringLiteral("Unknown home layout \"%1\" in the deployment settings; "
                                           "showing the sidebar")
                                .arg(value.left(64));
    return HomeLayout::sidebar;
}

HomeLayout homeLayoutOf(const config::DeploymentSettings& settings) {
    return homeLayoutFromText(settings.value(QString::fromLatin1(kHomeLayoutSetting)));
}

}  // namespace quillon
