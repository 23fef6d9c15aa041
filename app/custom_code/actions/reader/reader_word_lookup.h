#pragma once
// Where the reader finds the pinyin and English of a character or word: the
// word database's HanZiWord rows. The app's lookup reads the word database;
// tests give a table.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

class SQLiteManager;

struct ReaderWordEntry {
    QString pinyin;  // tone digits, syllables separated by spaces
    QString translation;
};

class ReaderWordLookup {
public:
    virtual ~ReaderWordLookup() = default;
    // The key's row, none when the database has none; may throw on a failing lookup.
    virtual QCoro::Task<std::optional<ReaderWordEntry>> lookup(QString key) = 0;
};

// The word database's HanZiWord lookup (SQLiteManager::getTranslation).
class DatabaseWordLookup : public ReaderWordLookup {
public:
    explicit DatabaseWordLookup(SQLiteManager& database) : database_(database) {}
    QCoro::Task<std::optional<ReaderWordEntry>> lookup(QString key) override;

private:
    SQLiteManager& database_;
};

}  // namespace quillon
