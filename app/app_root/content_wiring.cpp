// Start-up's wiring of the process's content-pack manager: the app's network
// access, the deployment settings, the system clock, the app state as the
// pack state store, the documents folder and the book path map's series.

#include "app/app_state/app_state_grade_store.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/content/system_content_clock.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QStandardPaths>

namespace quillon {

namespace {

QStringList bookPathMapSeries() {
    QMap<QString, nlohmann::ordered_json> map;
    loadBookPathMap(map);
    QStringList codes;
    for (const nlohmann::ordered_json& entry : map) {
        if (!entry.is_object()) continue;
        const auto code = entry.find("code");
        if (code != entry.end() && code->is_string()) codes.append(QString::fromStdString(code->get<std::string>()));
    }
    return codes;
}

}  // namespace

BookContentManager& BookContentManager::instance() {
    static AppStateGradeStore states([]() -> LWAppState& { return LWAppState::instance(); });
    static BookContentManager manager(Services{
        new QNetworkAccessManager(QCoreApplication::instance()),
        &config::DeploymentSettings::instance(),
        std::make_shared<SystemContentClock>(),
        &states,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        bookPathMapSeries(),
    });
    return manager;
}

}  // namespace quillon
