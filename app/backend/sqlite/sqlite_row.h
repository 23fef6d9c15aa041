#pragma once
// Rows of the word database queries: the row's map from column name to value,
// with typed accessors for the columns the app reads.

#include <QString>
#include <QVariantMap>

#include <optional>

namespace quillon {

class SqliteRow {
public:
    SqliteRow() = default;
    explicit SqliteRow(QVariantMap row) : data(std::move(row)) {}
    QVariantMap data;

protected:
    // The column as text; the empty text when it is NULL or missing.
    QString text(const char* column) const;
    // The column as text; none when it is NULL or missing.
    std::optional<QString> optionalText(const char* column) const;
};

// A row of HanZiStroke.
class GetStrokeRow : public SqliteRow {
public:
    using SqliteRow::SqliteRow;
    QString strokes() const { return text("Strokes"); }
    std::optional<QString> radical() const { return optionalText("radical"); }
    std::optional<QString> medians() const { return optionalText("Medians"); }
    std::optional<QString> strokeNames() const { return optionalText("StrokeNames"); }
    std::optional<QString> radStrokes() const { return optionalText("RadStrokes"); }
};

// A row of HanZiWord.
class GetTranslationRow : public SqliteRow {
public:
    using SqliteRow::SqliteRow;
    QString pinYin() const { return text("PinYin"); }
    QString translation() const { return text("Translation"); }
};

}  // namespace quillon
