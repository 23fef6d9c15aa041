#pragma once
// The app state's book list: the textbooks of the selected syllabus's
// lesson catalogue, in which the word list builder, the game question data
// and the lesson pickers look for the selected book. Under the "2024"
// syllabus the 2024 catalogue is completed with the 2015 lessons it lacks;
// any other value gives the 2015 catalogue as stored.
//
// It is filled at start-up once the word database is ready, and again
// whenever the syllabus changes. A remembered book or lesson that the new
// list lacks gives way to its first book and that book's first lesson.

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/book_struct.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

// Throws std::exception when a catalogue asset is missing or malformed.
QList<BookStruct> lessonBooksForSyllabus(const QString& syllabus);

// Refills the book list from the catalogue of the state's syllabus and
// mends the selection. A catalogue that cannot be read is logged and leaves
// the list and the selection as they were; answers whether it was read.
bool refreshBookList(LWAppState& state);

// Fills the list now and on every later change of the syllabus.
void installBookList(LWAppState& state);

// The pupil's choice of a book and lesson; a lesson named by its lesson code
// also sets the level to that code's grade and term ("3A" for 3A05).
void chooseLesson(LWAppState& state, const QString& bookName, const QString& lesson);

// The lessons a lesson picker offers: the selected book's lessons of the
// pupil's level in catalogue order, or all of the book's lessons when none
// is of that level; none without a selected book.
QStringList lessonChoices(LWAppState& state);

// For a page that needs a lesson: with none selected (or one its book lacks),
// the first of lessonChoices, else the first lesson of the first book, is
// chosen. Answers whether a lesson is selected afterwards.
bool ensureLessonSelected(LWAppState& state);

}  // namespace quillon
