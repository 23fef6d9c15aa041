/*
 * Keeps typed settings in memory and mirrors them to one JSON file per folder. Opening a folder
 * loads its file and caches the store by absolute path, so callers naming the same folder share
 * one object. Loading turns JSON members into entries, with a salvage path for text that does not
 * decode, and saving runs the same conversion backwards over the whole map. Setters, removal,
 * clearing and batches change the map first and then end in the same write, whose result they
 * return. Getters consult memory alone, so an outside edit to the file stays unseen until the
 * cache is dropped and the store reopened.
 */
#include "app/loomwork/prefs/preferences.h"

#include "common/json/json_nesting.h"

#include "app/loomwork/prefs/preferences_batch.h"
#include "app/loomwork/prefs/preferences_salvage.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include "common/json/json_document.h"

namespace quillon {

namespace {

constexpr auto kFileName = "preferences.json";

QString& defaultFolderOverride() {
    static QString folder;
    return folder;
}

// Keyed by absolute folder path. The map shares ownership, so a store outlives its last caller
// until the map is cleared.
QMap<QString, std::shared_ptr<Preferences>>& openStores() {
    static QMap<QString, std::shared_ptr<Preferences>> stores;
    return stores;
}

// These names go into the file and must mirror typeFromName(). If one is changed, entries already
// on disk under the old name load as raw and read as unset.
const char* typeName(Preferences::ValueType t) {
    switch (t) {
    case Preferences::ValueType::Bool: return "bool";
    case Preferences::ValueType::Int: return "int";
    case Preferences::ValueType::Double: return "double";
    case Preferences::ValueType::String: return "string";
    case Preferences::ValueType::StringList: return "stringList";
    }
    return "";
}

std::optional<Preferences::ValueType> typeFromName(const QString& n) {
    if (n == QLatin1String("bool")) return Preferences::ValueType::Bool;
    if (n == QLatin1String("int")) return Preferences::ValueType::Int;
    if (n == QLatin1String("double")) return Preferences::ValueType::Double;
    if (n == QLatin1String("string")) return Preferences::ValueType::String;
    if (n == QLatin1String("stringList")) return Preferences::ValueType::StringList;
    return std::nullopt;
}

// Largest magnitude up to which every integer is exact in a JSON number.
constexpr double kExactIntegerLimit = 9007199254740992.0;

}  // namespace

// An entry as read from disk: its type and value when both are in the form
// write() gives them (or an exact whole JSON number for an int), else the raw
// JSON kept as it stood.
Preferences::Entry Preferences::readEntry(const QJsonValue& stored) {
    // Returned from every path that fails below, so writeEntry() can put the member back exactly
    // as it was.
    Entry unread{std::nullopt, {}, stored};
    // A stored value that is not an object gives an empty one here, so the lookup is harmless and
    // the check can follow it.
    const QJsonObject e = stored.toObject();
    const auto type = typeFromName(e.value(QLatin1String("type")).toString());
    if (!stored.isObject() || !type) return unread;
    const QJsonValue v = e.value(QLatin1String("value"));
    switch (*type) {
    case ValueType::Bool:
        if (v.isBool()) return {type, v.toBool(), {}};
        break;
    case ValueType::Int: {
        // Integers are written as decimal text so 64-bit values survive exactly.
        bool ok = false;
        // Out-of-range text fails here: "9223372036854775808", one past the largest qint64, leaves
        // ok false and the entry ends up raw.
        const qint64 n = v.toString().toLongLong(&ok);
        if (v.isString() && ok) return {type, n, {}};
        const double d = v.toDouble();
        // 42.0 is taken as 42, while 42.5 stays raw. The magnitude is tested before the cast
        // because converting a double outside the qint64 range is undefined.
        if (v.isDouble() && std::trunc(d) == d && std::fabs(d) <= kExactIntegerLimit)
            return {type, static_cast<qint64>(d), {}};
        break;
    }
    case ValueType::Double:
        if (v.isDouble()) return {type, v.toDouble(), {}};
        if (v.isString()) {  // non-finite values
            bool ok = false;
            // Reads back the "inf" and "nan" that writeEntry() produces. Ordinary numeric text
            // such as "1.5" passes too and becomes a JSON number at the next write.
            const double d = v.toString().toDouble(&ok);
            if (ok) return {type, d, {}};
        }
        break;
    case ValueType::String:
        if (v.isString()) return {type, v.toString(), {}};
        break;
    case ValueType::StringList:
        if (v.isArray()) {
            QStringList list;
            for (const QJsonValue& s : v.toArray()) {
                // One element that is not a string makes the whole list raw. Skipping just that
                // element would erase it from the file at the next write.
                if (!s.isString()) return unread;
                list << s.toString();
            }
            return {type, list, {}};
        }
        break;
    }
    return unread;
}

QJsonValue Preferences::writeEntry(const Entry& entry) {
    if (!entry.type) return entry.raw;
    QJsonObject e;
    e.insert(QLatin1String("type"), QLatin1String(typeName(*entry.type)));
    switch (*entry.type) {
    case ValueType::Bool: e.insert(QLatin1String("value"), entry.value.toBool()); break;
    case ValueType::Int: e.insert(QLatin1String("value"), QString::number(entry.value.toLongLong())); break;
    case ValueType::Double: {
        const double d = entry.value.toDouble();
        // JSON has no infinity or NaN, and Qt would write null in their place, which readEntry()
        // does not accept as a double. Text keeps them readable.
        if (std::isfinite(d))
            e.insert(QLatin1String("value"), d);
        else
            e.insert(QLatin1String("value"), QString::number(d));
        break;
    }
    case ValueType::String: e.insert(QLatin1String("value"), entry.value.toString()); break;
    case ValueType::StringList:
        e.insert(QLatin1String("value"), QJsonArray::fromStringList(entry.value.toStringList()));
        break;
    }
    return e;
}

Preferences::Preferences(QString path) : path_(std::move(path)) {}

QString Preferences::defaultFolder() {
    if (!defaultFolderOverride().isEmpty()) return defaultFolderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Affects later openDefault() calls, not stores already open. An empty string brings back the
// platform location.
void Preferences::setDefaultFolder(const QString& folder) { defaultFolderOverride() = folder; }

// A store still held by a caller lives on, and the next open of its folder creates a separate
// object for the same file.
void Preferences::resetDefaultInstance() { openStores().clear(); }

std::shared_ptr<Preferences> Preferences::open(const QString& folder) {
    // QDir treats an empty path as the current directory, so without this check the file would
    // land wherever the process was started.
    if (folder.isEmpty()) throw PreferencesError("no folder for the preferences store");
    const QString abs = QDir(folder).absolutePath();
    auto& stores = openStores();
    if (auto it = stores.find(abs); it != stores.end()) return it.value();
    if (!QDir().mkpath(abs) || !QFileInfo(abs).isDir())
        throw PreferencesError((QStringLiteral("cannot make the folder ") + abs +
                                QStringLiteral(" for the preferences file ") +
                                QDir(abs).filePath(QLatin1String(kFileName)))
                                   .toStdString());
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<Preferences> store(new Preferences(QDir(abs).filePath(QLatin1String(kFileName))));
    // Loading comes before caching: if it throws, nothing is remembered and the next open tries
    // again.
    store->load();
    stores.insert(abs, store);
    return store;
}

std::shared_ptr<Preferences> Preferences::openDefault() { return open(defaultFolder()); }

// The body awaits nothing, so the file is read in one go on the thread that runs it.
QCoro::Task<std::shared_ptr<Preferences>> Preferences::getInstance() { co_return openDefault(); }

void Preferences::load() {
    const QFileInfo info(path_);
    // A missing file is simply an empty store; the file first appears with the first write.
    if (!info.exists()) return;
    if (info.isDir())
        throw PreferencesError((QStringLiteral("the preferences file ") + path_ +
                                QStringLiteral(" is a folder, not a file"))
                                   .toStdString());
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        throw PreferencesError(
            (QStringLiteral("cannot read the preferences file ") + path_ + QStringLiteral(": ") + f.errorString())
                .toStdString());
    const QByteArray data = f.readAll();
    f.close();
    QJsonParseError err{};
    const QJsonDocument doc = parseJsonDocumentCapped(data, &err);
    // A missing "values" member counts as an empty store, but one of another kind, such as null or
    // an array, sends the file to salvage.
    const QJsonValue valuesMember = doc.object().value(QLatin1String("values"));
    if (err.error != QJsonParseError::NoError || !doc.isObject() ||
        !(valuesMember.isObject() || valuesMember.isUndefined())) {
        salvage(data);
        return;
    }
    otherMembers_ = doc.object();
    // values_ alone holds the entries from here on; write() puts a fresh "values" member back.
    otherMembers_.remove(QLatin1String("values"));
    loadEntries(valuesMember.toObject());
}

void Preferences::loadEntries(const QJsonObject& values) {
    for (auto it = values.begin(); it != values.end(); ++it) values_.insert(it.key(), readEntry(it.value()));
}

// The file does not decode whole: every value that can still be read is kept,
// and the file itself is kept beside the store before anything replaces it.
void Preferences::salvage(const QByteArray& data) {
    const SalvagedPreferences found = salvagePreferences(data);
    otherMembers_ = found.otherMembers;
    // A repeated key overwrites the earlier one, so the last wins and valuesKept counts distinct
    // keys: a, a, b gives 2.
    for (const auto& [key, value] : found.values) values_.insert(key, readEntry(value));
    PreferencesDamage damage;
    damage.file = path_;
    damage.valuesKept = int(values_.size());
    damage.valuesLost = found.unreadable;
    damage.brokenOff = found.brokenOff;
    // The copy must be made before write() below, which replaces the damaged file.
    damage.copy = keepDamagedCopy();
    if (damage.copy.isEmpty()) {
        writable_ = false;
        qWarning().noquote() << "Preferences: the damaged store" << path_
                             << "could not be copied aside; it is read as far as it can be and never written";
    } else {
        qWarning().noquote() << "Preferences: the damaged store" << path_ << "is kept as" << damage.copy << "("
                             << damage.valuesKept << "values kept," << damage.valuesLost << "lost"
                             << (damage.brokenOff ? ", broken off before its end)" : ")");
        // The values read are the store from now on, on disk too: the next
        // start reads a sound file.
        if (!write()) qWarning().noquote() << "Preferences: the mended store could not be written to" << path_;
    }
    damage_ = damage;
}

QString Preferences::keepDamagedCopy() {
    const QString stem = path_ + QStringLiteral(".damaged-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    QString aside = stem;
    // Tries the plain name, then "-1" up to "-99". If all are taken, QFile::copy refuses to
    // overwrite and the empty result makes the store read-only.
    for (int n = 1; QFileInfo::exists(aside) && n < 100; ++n) aside = stem + QLatin1Char('-') + QString::number(n);
    return QFile::copy(path_, aside) ? aside : QString();
}

std::optional<PreferencesDamage> Preferences::takeDamageNotice() {
    // The flag leaves damage_ itself in place, so damage() still answers after the notice has been
    // taken.
    if (!damage_ || damageTold_) return std::nullopt;
    damageTold_ = true;
    return damage_;
}

bool Preferences::write() const {
    if (!writable_) return false;
    QJsonObject values;
    for (auto it = values_.begin(); it != values_.end(); ++it) values.insert(it.key(), writeEntry(*it));
    // Starting from the members read at load preserves them, including an existing "version"; 1 is
    // added only where there was none.
    QJsonObject root = otherMembers_;
    if (!root.contains(QLatin1String("version"))) root.insert(QLatin1String("version"), 1);
    root.insert(QLatin1String("values"), values);
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The result is not tested here because QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old file in place.
    f.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return f.commit();
}

std::optional<Preferences::ValueType> Preferences::typeOf(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->type;
}

std::optional<bool> Preferences::getBool(const QString& key) const {
    auto it = values_.find(key);
    // An entry kept raw has no type, and an empty optional equals no type, so this test rejects it
    // too.
    if (it == values_.end() || it->type != ValueType::Bool) return std::nullopt;
    return it->value.toBool();
}

std::optional<qint64> Preferences::getInt(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->type != ValueType::Int) return std::nullopt;
    return it->value.toLongLong();
}

std::optional<double> Preferences::getDouble(const QString& key) const {
    auto it = values_.find(key);
    // Nothing is converted between types: after setInt() with 3, getDouble() on that key is unset.
    if (it == values_.end() || it->type != ValueType::Double) return std::nullopt;
    return it->value.toDouble();
}

std::optional<QString> Preferences::getString(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->type != ValueType::String) return std::nullopt;
    return it->value.toString();
}

std::optional<QStringList> Preferences::getStringList(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->type != ValueType::StringList) return std::nullopt;
    return it->value.toStringList();
}

bool Preferences::set(const QString& key, ValueType type, QVariant value) {
    // Replaces the whole entry, including its type and any raw JSON. If the write fails, the
    // change stays in memory and goes out with the next one that succeeds.
    values_.insert(key, {type, std::move(value), {}});
    return write();
}

bool Preferences::setBool(const QString& key, bool value) { return set(key, ValueType::Bool, value); }
bool Preferences::setInt(const QString& key, qint64 value) { return set(key, ValueType::Int, value); }
bool Preferences::setDouble(const QString& key, double value) { return set(key, ValueType::Double, value); }
bool Preferences::setString(const QString& key, const QString& value) { return set(key, ValueType::String, value); }
bool Preferences::setStringList(const QString& key, const QStringList& value) {
    return set(key, ValueType::StringList, value);
}

bool Preferences::remove(const QString& key) {
    values_.remove(key);
    return write();
}

bool Preferences::clear() {
    // Raw entries go as well, but otherMembers_ stays, so the file keeps its other top-level
    // members.
    values_.clear();
    return write();
}

bool Preferences::commit(const PreferencesBatch& batch) {
    // Later changes win: setting a key and then removing it leaves it absent. An empty batch still
    // rewrites the file.
    for (const PreferencesBatch::Change& c : batch.changes_) {
        if (c.type)
            values_.insert(c.key, {c.type, c.value, {}});
        else
            values_.remove(c.key);
    }
    return write();
}

}  // namespace quillon
