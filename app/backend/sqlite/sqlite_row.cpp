/*
 * Looks a column up in the row's value map and folds a missing column and an SQL NULL into the
 * same no-value result.
 */
#include "app/backend/sqlite/sqlite_row.h"

namespace quillon {

QString SqliteRow::text(const char* column) const { return optionalText(column).value_or(QString()); }

std::optional<QString> SqliteRow::optionalText(const char* column) const {
    const auto it = data.constFind(QString::fromLatin1(column));
    if (it == data.constEnd() || !it->isValid() || it->isNull()) return std::nullopt;
    return it->toString();
}

}  // namespace quillon
