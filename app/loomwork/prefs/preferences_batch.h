#pragma once
// A set of changes to the preferences store that reach the disk together:
// Preferences::commit applies them in order and writes the file once, so a
// crash leaves either every change of the batch on disk or none of them.

#include "app/loomwork/prefs/preferences.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace quillon {

class PreferencesBatch {
public:
    PreferencesBatch& setBool(const QString& key, bool value) { return add(key, Preferences::ValueType::Bool, value); }
    PreferencesBatch& setInt(const QString& key, qint64 value) { return add(key, Preferences::ValueType::Int, value); }
    PreferencesBatch& setDouble(const QString& key, double value) {
        return add(key, Preferences::ValueType::Double, value);
    }
    PreferencesBatch& setString(const QString& key, const QString& value) {
        return add(key, Preferences::ValueType::String, value);
    }
    PreferencesBatch& setStringList(const QString& key, const QStringList& value) {
        return add(key, Preferences::ValueType::StringList, value);
    }
    PreferencesBatch& remove(const QString& key) {
        changes_.append({key, std::nullopt, {}});
        return *this;
    }

    bool isEmpty() const { return changes_.isEmpty(); }
    // The keys the batch changes, in the order they were added.
    QStringList keys() const {
        QStringList k;
        for (const Change& c : changes_) k << c.key;
        return k;
    }

private:
    friend class Preferences;
    struct Change {
        QString key;
        std::optional<Preferences::ValueType> type;  // none: remove the key
        QVariant value;
    };
    PreferencesBatch& add(const QString& key, Preferences::ValueType type, QVariant value) {
        changes_.append({key, type, std::move(value)});
        return *this;
    }
    QList<Change> changes_;
};

}  // namespace quillon
