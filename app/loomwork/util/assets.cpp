/*
 * Joins asset names to a root folder held in one process-wide string; until that is set, lookups
 * give an empty path.
 */
#include "app/loomwork/util/assets.h"

#include <QDir>

namespace quillon {

namespace {
QString& root() {
    static QString r;
    return r;
}
}  // namespace

void setAssetsRoot(const QString& folder) { root() = folder; }
QString assetsRoot() { return root(); }

QString assetFilePath(const QString& assetName) {
    if (root().isEmpty() || QDir::isAbsolutePath(assetName)) return QString();
    // Cleaning first exposes hidden climbs: "bg/../../x" becomes "../x" and is refused.
    const QString clean = QDir::cleanPath(assetName);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))) return QString();
    return QDir(root()).filePath(clean);
}

}  // namespace quillon
