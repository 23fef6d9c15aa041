#include "app/backend/sqlite/asset_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quillon {

namespace {
QString& rootOverride() {
    static QString folder;
    return folder;
}
}  // namespace

QString AssetFiles::root() {
    if (!rootOverride().isEmpty()) return rootOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app_assets"));
}

void AssetFiles::setRoot(const QString& folder) { rootOverride() = folder; }

QString AssetFiles::path(const QString& key) {
    const QString clean = QDir::cleanPath(key);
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
