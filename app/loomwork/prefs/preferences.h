#pragma once
// The app's typed key-value store (the platform preferences facility).
//
// Keeps bool, int, double, string and string-list values apart: a value
// stored as one type reads back as unset through the getter of another type.
// Every change is written at once and atomically (QSaveFile) to one JSON file
// in the store's folder, so a crash mid-write leaves the previous file intact;
// commit() writes a whole batch of changes in one such write.
//
// Entries the loader does not understand (a type name from a newer version,
// a value not in the form its type is written in) are kept as they stand on
// disk and written back unchanged; they read as unset until a setter replaces
// them. A file that does not decode whole (cut short, broken, a value nested
// past the JSON cap, not a store at all) is copied aside as it stands, and the
// store keeps every value that can still be read from it, written back at
// once as a sound file; the damage is kept for the app to tell the user
// (damage(), takeDamageNotice()). When the copy cannot be made, the store
// keeps what it read in memory but is read-only, so the file is never
// overwritten.
//
// The app's store lives under the app's data folder; tests point the default
// folder at a temporary one (setDefaultFolder) and drop the cached instance
// (resetDefaultInstance) to simulate a restart.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quillon {

// Opening the store failed: its folder cannot be made or its file cannot be read.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferencesBatch;

// What was found when a damaged preferences file was opened.
struct PreferencesDamage {
    QString file;  // the store's file
    // The damaged file as it stood, kept beside the store; empty when it
    // could not be copied (the store is then read-only).
    QString copy;
    int valuesKept = 0;  // values read from the damaged file and kept
    int valuesLost = 0;  // values met in it that could not be read
    // The file broke off (cut short, or not a store past some point): what
    // followed is lost too, uncounted.
    bool brokenOff = false;
};

class Preferences {
public:
    enum class ValueType { Bool, Int, Double, String, StringList };

    // Opens (and caches) the store of a folder; throws PreferencesError.
    static std::shared_ptr<Preferences> open(const QString& folder);
    // The app's store, opened on first use; throws PreferencesError.
    static std::shared_ptr<Preferences> openDefault();
    // Awaitable form of openDefault(); the error is raised to the awaiter.
    static QCoro::Task<std::shared_ptr<Preferences>> getInstance();

    // The default folder: the app's data folder unless overridden (tests).
    static QString defaultFolder();
    static void setDefaultFolder(const QString& folder);
    // Forgets every cached store, so the next open reads its file again.
    static void resetDefaultInstance();

    QString filePath() const { return path_; }
    // False when a damaged file could not be moved aside: every write then
    // fails and leaves the file as it is.
    bool isWritable() const { return writable_; }
    // The damage found when the file was opened; none for a sound file.
    const std::optional<PreferencesDamage>& damage() const { return damage_; }
    // The damage, answered once: the user is told of it once, however many
    // screens ask.
    std::optional<PreferencesDamage> takeDamageNotice();

    bool containsKey(const QString& key) const { return values_.contains(key); }
    QStringList getKeys() const { return values_.keys(); }
    // The type of a readable value; none for an absent or unreadable entry.
    std::optional<ValueType> typeOf(const QString& key) const;

    // Unset when absent or stored with another type.
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    // Each setter changes the value in memory and writes the file; the answer
    // says whether the write reached the disk (the in-memory value changes anyway).
    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);
    bool clear();
    // Applies the batch's changes in order and writes the file once; the
    // answer and the in-memory values behave as for a single setter.
    bool commit(const PreferencesBatch& batch);

private:
    struct Entry {
        std::optional<ValueType> type;  // none: kept as read, not understood
        QVariant value;
        QJsonValue raw;  // the entry as it stood on disk, for one not understood
    };
    explicit Preferences(QString path);
    static Entry readEntry(const QJsonValue& stored);
    static QJsonValue writeEntry(const Entry& entry);
    void load();
    void loadEntries(const QJsonObject& values);
    void salvage(const QByteArray& data);
    QString keepDamagedCopy();
    bool set(const QString& key, ValueType type, QVariant value);
    bool write() const;

    QString path_;
    QHash<QString, Entry> values_;
    // The file's top level as read, less its values: members a newer version
    // wrote are written back as they were.
    QJsonObject otherMembers_;
    bool writable_ = true;
    std::optional<PreferencesDamage> damage_;
    bool damageTold_ = false;
};

}  // namespace quillon
