/*
 * Maps asset keys to files under one root folder and reads them. read goes through path, so a key
 * is checked before a file is opened, and path asks root() each time, so a changed root applies
 * from the next call.
 */
#include "app/backend/sqlite/asset_files.h"

#include "app/loomwork/util/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quillon {

QString AssetFiles::root() {
    const QString set = assetsRoot();
    if (!set.isEmpty()) return set;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app_assets"));
}

void AssetFiles::setRoot(const QString& folder) { setAssetsRoot(folder); }

QString AssetFiles::path(const QString& key) {
    const QString clean = QDir::cleanPath(key);
    // The cleaned form is tested as well: "a/../../b" cleans to "../b" and is refused, while
    // "a/../b" passes as "b".
    if (key.isEmpty() || QDir::isAbsolutePath(key) || clean == QLatin1String("..") ||
        clean.startsWith(QLatin1String("../")) || clean == QLatin1String("."))
        throw AssetError("invalid asset key: " + key.toStdString());
    return QDir(root()).filePath(clean);
}

QByteArray AssetFiles::read(const QString& key) {
    QFile file(path(key));
    if (!file.open(QIODevice::ReadOnly))
        throw AssetError("cannot read asset " + key.toStdString() + ": " + file.errorString().toStdString());
    return file.readAll();
}

}  // namespace quillon
