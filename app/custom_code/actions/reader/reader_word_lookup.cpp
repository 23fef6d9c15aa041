/*
 * Answers a word lookup from the database's first matching row, and with an empty optional when
 * the query returns no rows.
 */
#include "app/custom_code/actions/reader/reader_word_lookup.h"

#include "app/backend/sqlite/sqlite_manager.h"

namespace quillon {

QCoro::Task<std::optional<ReaderWordEntry>> DatabaseWordLookup::lookup(QString key) {
    const std::vector<GetTranslationRow> rows = co_await database_.getTranslation(key);
    if (rows.empty()) co_return std::nullopt;
    co_return ReaderWordEntry{rows.front().pinYin(), rows.front().translation()};
}

}  // namespace quillon
