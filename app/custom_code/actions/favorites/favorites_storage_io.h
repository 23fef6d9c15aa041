#pragma once
// The file behind the favourites: "favorites.json" in the app's documents
// folder. Reads give the bytes, or say that the file is missing or could not
// be read; writes go through a temporary file that replaces the old one only
// once it is complete (QSaveFile), so a failed write leaves the last good
// file in place. A file that cannot be used can be put aside under a new
// name beside it, so that the next write never destroys it.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

struct FavoritesFileRead {
    enum class Status { missing, ok, unreadable };
    Status status = Status::missing;
    QByteArray bytes;
    QString error;
};

class FavoritesStorage {
public:
    virtual ~FavoritesStorage() = default;
    virtual QCoro::Task<FavoritesFileRead> readFavoritesFile() = 0;
    // True once the whole content is in place; false (with the reason) otherwise.
    virtual QCoro::Task<bool> writeFavoritesFile(QByteArray content, QString* error) = 0;
    // Renames the file to a free name beside it; the new path, or none when that failed.
    virtual QCoro::Task<std::optional<QString>> setFileAside() = 0;
};

class FavoritesFileStorage : public FavoritesStorage {
public:
    // path: the file itself; an empty path means documents folder + "/favorites.json".
    explicit FavoritesFileStorage(QString path = {});

    static QString defaultPath();
    const QString& path() const { return path_; }

    QCoro::Task<FavoritesFileRead> readFavoritesFile() override;
    QCoro::Task<bool> writeFavoritesFile(QByteArray content, QString* error) override;
    QCoro::Task<std::optional<QString>> setFileAside() override;

private:
    QString path_;
};

}  // namespace quillon
