/*
 * Builds the load paths on demand from folder_ and baseFolder, so a change of baseFolder shows in
 * the next call.
 */
#include "engine/desktop/engine_project.h"

#include <QCoreApplication>
#include <QDir>

namespace quillon::engine {

EngineProject::EngineProject(const QString& folder) : folder_(folder) {}

QString EngineProject::dataFolder() const {
    if (QDir::isAbsolutePath(folder_)) return QDir::cleanPath(folder_);
    QString base = baseFolder.isEmpty() ? QCoreApplication::applicationDirPath() : baseFolder;
    // A base of /opt/app and a folder of "data" give /opt/app/data.
    return QDir::cleanPath(base + QLatin1Char('/') + folder_);
}

QString EngineProject::resolve(const QString& name) const { return dataFolder() + QLatin1Char('/') + name; }

QString EngineProject::assetsPath() const { return resolve(QStringLiteral("app_assets")); }
QString EngineProject::icuDataPath() const { return resolve(QStringLiteral("icudtl.dat")); }
QString EngineProject::appLibraryPath() const { return resolve(QStringLiteral("app.so")); }

// An entrypoint of "settings" gives quillon_entry_settings, and an empty one gives
// quillon_entry_main.
std::string EngineProject::entrySymbol() const {
    return "quillon_entry_" + (entrypoint.empty() ? std::string("main") : entrypoint);
}

}  // namespace quillon::engine
