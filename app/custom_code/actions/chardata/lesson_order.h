#pragma once
// How lessons are ordered and compared with a range end. A lesson string
// starts with its code: a grade digit, the term letter A or B and a two-digit
// number (1A01); its order value is (grade - 1) * 1000 + (100 for term B) +
// number, taken from the first code found anywhere in the string.

#include "app/backend/schema/structs/lesson_struct.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace quillon {

// The order value, or -1 when the string holds no code.
int lessonOrder(const QString& lesson);

// Negative, zero or positive, a total order: lessons with a code by their
// order values, equal values by the whole strings; lessons without a code
// after every coded one, by their strings (UTF-16 code units). Comparing a
// coded and an uncoded lesson by their strings, as a plain string comparison
// would, makes the order cyclic ("z 1A01" < "y 2A01" by code, "y 2A01" < "yz"
// < "z 1A01" by text), so that the result of a sort depended on the input
// order.
int compareLessons(const QString& a, const QString& b);

// Sorts stably by compareLessons of each item's lesson string.
template <typename List, typename LessonOf>
void sortByLesson(List& items, LessonOf lessonOf) {
    std::stable_sort(items.begin(), items.end(), [&lessonOf](const auto& a, const auto& b) {
        return compareLessons(lessonOf(a), lessonOf(b)) < 0;
    });
}

void sortLessons(QList<LessonStruct>& lessons);

// Whether a lesson lies at or before the range end: by order values when both
// have one (a lesson with the range end's code is within it whatever its
// title), otherwise by the whole strings. The range end itself is within the
// range.
bool isLessonWithinRange(const QString& lesson, const QString& rangeEnd);

}  // namespace quillon
