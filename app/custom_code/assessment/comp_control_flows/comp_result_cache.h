#pragma once
// Results of typed evaluations, kept in memory by composition text and level.
// The key is the SHA-256 of the text exactly as typed (not trimmed) with the
// level's enumeration text, so two different texts never share an entry.

#include "app/app_state/app_enums.h"
#include "app/backend/schema/structs/student_result_struct.h"

#include <QHash>
#include <QString>

#include <optional>

namespace quillon {

class CompResultCache {
public:
    static QString cacheKey(const QString& text, StudentLevel level);

    // The entry for the pair, none when there is none.
    std::optional<StudentResultStruct> find(const QString& text, StudentLevel level) const;
    void store(const QString& text, StudentLevel level, const StudentResultStruct& result);
    void clear() { entries_.clear(); }
    int size() const { return static_cast<int>(entries_.size()); }

private:
    QHash<QString, StudentResultStruct> entries_;
};

}  // namespace quillon
