#pragma once
// The syllabus range check: which Chinese characters of a text lie beyond the
// lessons taught up to the selected lesson of the selected book.

#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/zi_struct.h"
#include "app/custom_code/actions/chardata/out_of_range_catalogues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace quillon {

namespace syllabus_labels {
inline const QString kRead = QStringLiteral("Read / 读");
inline const QString kWrite = QStringLiteral("Write / 写");
inline const QString kMissing = QStringLiteral("-");
inline const QString kNotInSyllabus = QStringLiteral("Not in syllabus / 未收录");
inline const QString kArrow = QStringLiteral(" → ");
}  // namespace syllabus_labels

// The selection the search measures against (the app state's fields).
struct SyllabusSelection {
    QString syllabus;  // "2024" uses 2024 merged with 2015, anything else 2015
    QString bookName;
    QString lesson;
};

// One row per distinct out-of-range Chinese character (by code point, see
// isChineseCodePoint), in order of
// first appearance: the first lesson of the book whose enabled list has it
// ("Write / 写" when the writing list has it, else "Read / 读"), with " → " and
// its example words when the lesson catalogue has any, or "-" and
// "Not in syllabus / 未收录". Empty for an empty text or an unknown book. A
// catalogue that fails to load ends the search with its error.
QCoro::Task<QList<ZiStruct>> searchOutOfRangeCharacters(QString text, bool includeRead, bool includeWrite,
                                                        SyllabusSelection selection, OutOfRangeCatalogues& catalogues);

// The words of two or more characters that hold the character in the lesson's
// lists (reading, then writing), brackets removed, without repeats; empty when
// the book or the lesson is not there.
QStringList findCiForChar(const QList<BookStruct>& books, const QString& bookName, const QString& lesson,
                          const QString& zi);

}  // namespace quillon
