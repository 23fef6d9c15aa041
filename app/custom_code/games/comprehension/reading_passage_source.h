#pragma once
// Where the reading comprehension game takes its downloaded passages from:
// the program's repository (reading_comprehension_repository.h), or a fake
// in tests and the gallery.

#include "app/custom_code/games/comprehension/reading_passage_records.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace quillon {

class ReadingPassageSource {
public:
    virtual ~ReadingPassageSource() = default;
    // The valid passages in index order, possibly none; never fails.
    virtual QCoro::Task<QList<ReadingPassageData>> fetchPassages() = 0;
    // Whether a content server is set up to download passages from.
    virtual bool isConfigured() const = 0;
};

}  // namespace quillon
