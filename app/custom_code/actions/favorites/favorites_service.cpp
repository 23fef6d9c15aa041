/*
 * Keeps two lists of favourites in memory and mirrors them to a storage object as JSON. Loading
 * replaces the lists with the file's content; a toggle changes them, announces it and saves. The
 * coroutines coordinate through flags: loading_ holds toggles back, saving_ queues saves, and
 * writeBlocked_ refuses saves while an unusable file is still in place. Waiters sleep on loadEnded
 * and saveEnded, so each flag must be cleared before its signal is emitted.
 */
#include "app/custom_code/actions/favorites/favorites_service.h"

#include "app/loomwork/custom_functions/text_helpers/code_points.h"

#include <QCoro/QCoroSignal>
#include <QDebug>

#include "common/json/json_nesting.h"

#include <nlohmann/json.hpp>

namespace quillon {

namespace {

// Reads one set; throws std::runtime_error when the value is neither null nor an array of texts.
void readSet(const nlohmann::json& map, const char* key, QStringList& into) {
    const auto it = map.find(key);
    // A missing key or a null counts as an empty set, so a file with only "zi" still loads.
    if (it == map.end() || it->is_null()) return;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    for (const auto& element : *it) {
        if (!element.is_string()) throw std::runtime_error(std::string("an entry of \"") + key + "\" is not a text");
        const QString text = QString::fromStdString(element.get<std::string>());
        // The first occurrence keeps its place: a, b, a is read as a, b.
        if (!into.contains(text)) into.append(text);
    }
}

}  // namespace

FavoritesService::FavoritesService(std::shared_ptr<FavoritesStorage> storage, QObject* parent)
    : QObject(parent), storage_(std::move(storage)) {}

FavoritesService& FavoritesService::instance() {
    // Never deleted, so the reference stays valid while other statics are destroyed at exit.
    static FavoritesService* service = new FavoritesService(std::make_shared<FavoritesFileStorage>());
    return *service;
}

bool FavoritesService::isCiPartiallyFavorite(const QString& ci) const {
    // By character: one outside the Basic Multilingual Plane is one favourite.
    for (const QString& character : codePointsOf(ci))
        if (zi_.contains(character)) return true;
    return false;
}

std::optional<QString> FavoritesService::takeDamagedNotice() {
    auto notice = std::move(damagedNotice_);
    // Moving out of an optional leaves it engaged, so without the reset a second call would report
    // a notice again.
    damagedNotice_.reset();
    return notice;
}

QByteArray FavoritesService::encode(const QStringList& zi, const QStringList& ci) {
    // The ordered type keeps "zi" ahead of "ci"; plain nlohmann::json would sort the keys.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // Both arrays are created up front so that an empty set is written as [] and its key is still
    // present.
    map["zi"] = nlohmann::ordered_json::array();
    map["ci"] = nlohmann::ordered_json::array();
    for (const QString& z : zi) map["zi"].push_back(z.toStdString());
    for (const QString& c : ci) map["ci"].push_back(c.toStdString());
    return QByteArray::fromStdString(map.dump());
}

FavoritesService::Decoded FavoritesService::decode(const QByteArray& bytes) {
    const nlohmann::json map = parseJsonCapped<nlohmann::json>(std::string_view(bytes.constData(), bytes.size()));
    if (!map.is_object()) throw std::runtime_error("the file does not hold a JSON object");
    Decoded decoded;
    readSet(map, "zi", decoded.zi);
    readSet(map, "ci", decoded.ci);
    return decoded;
}

QCoro::Task<void> FavoritesService::loadFavorites() {
    // A second caller starts no read of its own but waits for the running load and shares its
    // result.
    if (loading_) {
        co_await qCoro(this, &FavoritesService::loadEnded);
        co_return;
    }
    loading_ = true;
    const FavoritesFileRead read = co_await storage_->readFavoritesFile();
    zi_.clear();
    ci_.clear();
    if (read.status == FavoritesFileRead::Status::unreadable) {
        qWarning().noquote() << QStringLiteral("❌ readFavoritesFile error: ") + read.error;
        co_await handleDamaged(read.error);
    } else if (read.status == FavoritesFileRead::Status::ok) {
        // co_await is not allowed inside a catch handler, so the message is carried out of it and
        // handled below.
        std::optional<QString> problem;
        try {
            // Decoded into a local first: if "ci" turns out malformed, zi_ has not been filled
            // with half of the file.
            Decoded decoded = decode(read.bytes);
            zi_ = std::move(decoded.zi);
            ci_ = std::move(decoded.ci);
        } catch (const std::exception& e) {
            problem = QString::fromUtf8(e.what());
        }
        if (problem) {
            qWarning().noquote() << QStringLiteral("❌ Error loading favorites: ") + *problem;
            co_await handleDamaged(*problem);
        }
    }
    qDebug().noquote() << QStringLiteral("✅ Favorites loaded: %1 zi, %2 ci").arg(zi_.size()).arg(ci_.size());
    loading_ = false;
    // Also set when the file was missing or damaged; it says that a load has ended, not that it
    // found anything.
    loaded_ = true;
    emit changed();
    emit loadEnded();
}

QCoro::Task<void> FavoritesService::handleDamaged(const QString& reason) {
    // What a damaged file held is kept beside it for the pupil's teacher or
    // parent to recover; the sets start from nothing.
    zi_.clear();
    ci_.clear();
    const std::optional<QString> aside = co_await storage_->setFileAside();
    if (aside) {
        qWarning().noquote() << QStringLiteral("⚠️ Damaged favorites file kept as ") + *aside +
                                    QStringLiteral(" (") + reason + QLatin1Char(')');
        damagedNotice_ = *aside;
        writeBlocked_ = false;
    } else {
        qWarning().noquote() << QStringLiteral(
            "❌ Damaged favorites file could not be set aside; it will not be overwritten");
        // An empty path, unlike no value, still makes takeDamagedNotice() report the damage, but
        // with no new location to name.
        damagedNotice_ = QString();
        writeBlocked_ = true;
    }
}

// The texts are taken by value because the coroutine may suspend before using them. The wait is a
// loop, since another load may have begun by the time this one resumes.
QCoro::Task<void> FavoritesService::toggleZiFavorite(QString zi, QString ci) {
    while (loading_) co_await qCoro(this, &FavoritesService::loadEnded);
    if (zi_.contains(zi)) {
        zi_.removeAll(zi);
        // Relies on zi having been removed just above. With 你 and 好 both favourites, removing 你
        // keeps the word 你好 because 好 remains; removing 好 as well then drops it.
        if (!ci.isEmpty() && !isCiPartiallyFavorite(ci)) ci_.removeAll(ci);
    } else {
        zi_.append(zi);
        if (!ci.isEmpty() && !ci_.contains(ci)) ci_.append(ci);
    }
    // Sent before the save, so screens need not wait for the disk, and the change stays in memory
    // even if the write fails.
    emit changed();
    co_await saveFavorites();
}

// Checks saving_ again after every wake, because one saveEnded can wake several waiters and only
// one may go on.
QCoro::Task<bool> FavoritesService::saveFavorites() {
    while (saving_) co_await qCoro(this, &FavoritesService::saveEnded);
    if (writeBlocked_) {
        qWarning().noquote() << QStringLiteral(
            "❌ Error saving favorites: the unreadable file is still in place; not overwriting it");
        lastSaveSucceeded_ = false;
        co_return false;
    }
    saving_ = true;
    QString error;
    // Encoded only now, after the waiting, so a queued save includes toggles made in the meantime.
    const bool ok = co_await storage_->writeFavoritesFile(encode(zi_, ci_), &error);
    saving_ = false;
    lastSaveSucceeded_ = ok;
    if (ok)
        qDebug().noquote() << QStringLiteral("✅ Favorites saved: %1 zi, %2 ci").arg(zi_.size()).arg(ci_.size());
    else
        qWarning().noquote() << QStringLiteral("❌ Error saving favorites: ") + error;
    emit saveEnded();
    co_return ok;
}

}  // namespace quillon

#include "moc_favorites_service.cpp"
