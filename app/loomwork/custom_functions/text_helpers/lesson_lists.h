#pragma once
// Picking the selected book and lesson from a catalogue, a lesson's word
// list, and the position text of a flash card.

#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/lesson_struct.h"
#include "app/backend/schema/structs/zi_card_struct.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// The first book whose name equals the given name (an unset name counts as "").
std::optional<BookStruct> getSelectedBook(const QList<BookStruct>& books, const QString& bookName);

// The first lesson of the book whose name equals the given name.
std::optional<LessonStruct> getSelectedLesson(const std::optional<BookStruct>& book, const QString& lessonName);

// The lesson's words to read and write (both lists, split at blanks) when
// `both` is true, otherwise its words to write: split at blanks when the list
// holds a blank, else one character (code point) each. Blank items and repeats are dropped
// (first occurrence kept). None for an absent lesson, for an unset or empty
// list to write, and when both lists give nothing.
std::optional<QStringList> getReadList(const std::optional<LessonStruct>& lesson, bool both);

// "<position> / <count>" of the first card equal to the given one; position 0
// when the card is not in the list.
QString getCardIndexString(const QList<ZiCardStruct>& cards, const ZiCardStruct& card);

}  // namespace quillon
