/*
 * Reads, replaces and renames the single favourites file on disk. The methods return tasks to fit
 * the storage interface but await nothing themselves, so their file work is done in one go on the
 * thread that runs them.
 */
#include "app/custom_code/actions/favorites/favorites_storage_io.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quillon {

FavoritesFileStorage::FavoritesFileStorage(QString path) : path_(path.isEmpty() ? defaultPath() : std::move(path)) {}

QString FavoritesFileStorage::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/favorites.json");
}

QCoro::Task<FavoritesFileRead> FavoritesFileStorage::readFavoritesFile() {
    FavoritesFileRead result;
    // The result starts out as missing, so a file that does not exist is reported apart from one
    // that cannot be read.
    if (!QFileInfo::exists(path_)) co_return result;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = FavoritesFileRead::Status::unreadable;
        result.error = file.errorString();
        co_return result;
    }
    result.bytes = file.readAll();
    // readAll() has no failure result of its own. Without this check a partly read file would pass
    // as whole and be taken for damaged JSON.
    if (file.error() != QFileDevice::NoError) {
        result.status = FavoritesFileRead::Status::unreadable;
        result.error = file.errorString();
        result.bytes.clear();
        co_return result;
    }
    result.status = FavoritesFileRead::Status::ok;
    co_return result;
}

QCoro::Task<bool> FavoritesFileStorage::writeFavoritesFile(QByteArray content, QString* error) {
    // QSaveFile does not create folders, so the first write would fail without this.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // The old file is replaced only by commit(), which is reached only after the full length was
    // accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> FavoritesFileStorage::setFileAside() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    // The stamp is exact to the second; when the name is taken, "-2", "-3" and so on are tried.
    QString target = path_ + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path_ + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path_, target)) co_return std::nullopt;
    co_return target;
}

}  // namespace quillon
