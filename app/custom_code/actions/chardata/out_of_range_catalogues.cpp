/*
 * Hands out book lists as copies from four slots filled on demand. Both public calls go through
 * cached, which ties a slot to the asset given with it, so a slot must be passed with the same
 * path each time. The 2015 slots serve both syllabuses, and the merge works on copies, so the kept
 * lists stay as parsed.
 */
#include "app/custom_code/actions/chardata/out_of_range_catalogues.h"

#include "app/custom_code/actions/chardata/lesson_catalogues.h"

namespace quillon {

OutOfRangeCatalogues& OutOfRangeCatalogues::instance() {
    static OutOfRangeCatalogues catalogues;
    return catalogues;
}

QCoro::Task<QList<BookStruct>> OutOfRangeCatalogues::cached(std::optional<QList<BookStruct>>& slot, QString asset) {
    // The assignment runs only after the load has returned, so an exception passes to the caller
    // with the slot still empty.
    if (!slot) slot = co_await loadBooksFromAsset(asset);
    // An explicit copy: QCoro moves from an lvalue given to co_return, which
    // would empty the kept list.
    co_return QList<BookStruct>(*slot);
}

QCoro::Task<QList<BookStruct>> OutOfRangeCatalogues::effectiveBooks(bool syllabus2024) {
    if (!syllabus2024) co_return co_await cached(_books2015, catalog::kRange2015);
    const auto books2024 = co_await cached(_books2024, catalog::kRange2024);
    const auto books2015 = co_await cached(_books2015, catalog::kRange2015);
    co_return merge2024With2015Fallback(books2024, books2015);
}

QCoro::Task<QList<BookStruct>> OutOfRangeCatalogues::mainBooks(bool syllabus2024) {
    if (!syllabus2024) co_return co_await cached(_mainBooks2015, catalog::kLessons2015);
    const auto books2024 = co_await cached(_mainBooks2024, catalog::kLessons2024);
    const auto books2015 = co_await cached(_mainBooks2015, catalog::kLessons2015);
    co_return merge2024With2015Fallback(books2024, books2015);
}

}  // namespace quillon
