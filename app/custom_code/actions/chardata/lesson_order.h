#pragma once
// How lessons are ordered and compared with a range end. A lesson string
// starts with its code: a grade digit, the term letter A or B and a two-digit
// number (1A01); its order value is (grade - 1) * 1000 + (100 for term B) +
// number, taken from the first code found anywhere in the string.

#include "app/backend/schema/structs/lesson_struct.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace quillon {

// The order value, or -1 when the string holds no code.
int lessonOrder(const QString& lesson);

// Negative, zero or positive: by order values when both strings have one,
// otherwise by the whole strings' UTF-16 code units.
int compareLessons(const QString& a, const QString& b);

// Sorts by compareLessons of each item's lesson string. The comparison mixes
// two orders and need not be transitive (coded and uncoded strings
// together), so this is a plain merge sort: it only ever takes the next item
// of two runs and cannot misbehave on an inconsistent comparison.
template <typename List, typename LessonOf>
void sortByLesson(List& items, LessonOf lessonOf) {
    List buffer = items;
    const auto n = static_cast<qsizetype>(items.size());
    for (qsizetype width = 1; width < n; width *= 2) {
        for (qsizetype lo = 0; lo < n; lo += 2 * width) {
            const qsizetype mid = std::min(lo + width, n);
            const qsizetype hi = std::min(lo + 2 * width, n);
            qsizetype i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = compareLessons(lessonOf(items[j]), lessonOf(items[i])) < 0 ? items[j++] : items[i++];
            while (i < mid) buffer[k++] = items[i++];
            while (j < hi) buffer[k++] = items[j++];
        }
        std::swap(items, buffer);
    }
}

void sortLessons(QList<LessonStruct>& lessons);

// Whether a lesson lies at or before the range end (same rule as the
// comparison; the range end itself is within the range).
bool isLessonWithinRange(const QString& lesson, const QString& rangeEnd);

}  // namespace quillon
