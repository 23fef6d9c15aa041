#pragma once
// The catalogues of the out-of-range search, each of the four assets parsed
// once per process on its first successful load and kept; the 2024/2015 merge
// is redone on every call. A failing load is not kept, so the next call tries
// again.

#include "app/backend/schema/structs/book_struct.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillon {

class OutOfRangeCatalogues {
public:
    static OutOfRangeCatalogues& instance();

    // The range catalogue (what the range is measured against) and the lesson
    // catalogue (which gives example words): 2024 merged with 2015 when the
    // flag is set, else 2015.
    QCoro::Task<QList<BookStruct>> effectiveBooks(bool syllabus2024);
    QCoro::Task<QList<BookStruct>> mainBooks(bool syllabus2024);

private:
    QCoro::Task<QList<BookStruct>> cached(std::optional<QList<BookStruct>>& slot, QString asset);

    std::optional<QList<BookStruct>> _books2024, _books2015, _mainBooks2024, _mainBooks2015;
};

}  // namespace quillon
