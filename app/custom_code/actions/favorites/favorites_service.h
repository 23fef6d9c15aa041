#pragma once
// The pupil's favourite characters and words of the flash cards, kept in
// insertion order and stored in favorites.json as {"zi": [...], "ci": [...]}.
//
// A word is recorded with the character its card's star toggles and stays
// recorded while any of its characters is a favourite; whether a word card
// is a favourite is derived from its characters.
//
// Guarantees besides the file format:
// - a toggle made while a load is under way waits for the load to end and is
//   then applied to the loaded sets, so the load never undoes it;
// - saves run one at a time, each writing the whole sets as they are when it
//   starts, and a failed write is reported (lastSaveSucceeded, the log) and
//   never logged as a success;
// - a file that is damaged or cannot be read is set aside under a new name
//   (never overwritten), the sets start empty, and takeDamagedNotice() says
//   so once; if it cannot be set aside, nothing is written over it.
//
// UI thread only; no operation throws.

#include "app/custom_code/actions/favorites/favorites_storage_io.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillon {

class FavoritesService : public QObject {
    Q_OBJECT
public:
    explicit FavoritesService(std::shared_ptr<FavoritesStorage> storage, QObject* parent = nullptr);
    // The program's store: favorites.json in the documents folder.
    static FavoritesService& instance();

    QCoro::Task<void> loadFavorites();
    bool isZiFavorite(const QString& zi) const { return zi_.contains(zi); }
    // False for ""; else true when any UTF-16 unit of the word is a favourite character.
    bool isCiPartiallyFavorite(const QString& ci) const;
    QCoro::Task<void> toggleZiFavorite(QString zi, QString ci);
    // True when the sets reached the file.
    QCoro::Task<bool> saveFavorites();

    const QStringList& favoriteZi() const { return zi_; }
    const QStringList& favoriteCi() const { return ci_; }
    bool isLoading() const { return loading_; }
    bool hasLoaded() const { return loaded_; }
    bool lastSaveSucceeded() const { return lastSaveSucceeded_; }
    // The path the damaged file was moved to, once after it happened.
    std::optional<QString> takeDamagedNotice();

    // Encodes the sets as the file holds them (no spaces, characters unescaped).
    static QByteArray encode(const QStringList& zi, const QStringList& ci);
    // Reads the file's sets back (repeats dropped); throws std::exception when
    // it is not JSON, nests past the cap or does not hold two lists of texts.
    struct Decoded {
        QStringList zi;
        QStringList ci;
    };
    static Decoded decode(const QByteArray& bytes);

signals:
    void loadEnded();
    void saveEnded();
    void changed();

private:
    QCoro::Task<void> handleDamaged(const QString& reason);

    std::shared_ptr<FavoritesStorage> storage_;
    QStringList zi_;
    QStringList ci_;
    bool loading_ = false;
    bool loaded_ = false;
    bool saving_ = false;
    bool writeBlocked_ = false;
    bool lastSaveSucceeded_ = true;
    std::optional<QString> damagedNotice_;
};

}  // namespace quillon
