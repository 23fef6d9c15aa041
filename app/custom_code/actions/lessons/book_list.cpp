/*
 * Loads the lesson books of the chosen syllabus into the app state and keeps the selected book and
 * lesson pointing at something that exists. Installing it loads the list once and registers a
 * reload for syllabus changes. Each reload replaces the list first and then checks the selection
 * against it, and the lesson choices are read from that stored list.
 */
#include "app/custom_code/actions/lessons/book_list.h"

#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"

#include <QDebug>
#include <QRegularExpression>

#include <optional>
#include <utility>

namespace quillon {

QList<BookStruct> lessonBooksForSyllabus(const QString& syllabus) {
    const QList<BookStruct> books2015 = parseBooks(AssetFiles::read(catalog::kLessons2015));
    // The 2015 books are read for either syllabus, since the 2024 list is merged with them; any
    // value other than 2024 yields them alone.
    if (syllabus != QLatin1String("2024")) return books2015;
    return merge2024With2015Fallback(parseBooks(AssetFiles::read(catalog::kLessons2024)), books2015);
}

void chooseLesson(LWAppState& state, const QString& bookName, const QString& lesson) {
    // The level is taken only from a whole code followed by a space or the end: "3A05 x" gives 3A,
    // while "3A055" gives none.
    static const QRegularExpression code(QStringLiteral("^([1-6][AB])[0-9]{2}(?: |$)"));
    const QRegularExpressionMatch m = code.match(lesson);
    // One write of the store: a first start chooses a lesson before its first
    // frame, and each write of the store waits for the disk.
    state.setSelection(bookName, lesson, m.hasMatch() ? std::optional<QString>(m.captured(1)) : std::nullopt);
}

bool refreshBookList(LWAppState& state) {
    QList<BookStruct> books;
    try {
        // Reading and parsing finish before the state is touched, so a failure leaves the earlier
        // list and selection in place.
        books = lessonBooksForSyllabus(state.selectedSyllabus());
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("⚠️ Book list not loaded for syllabus ") + state.selectedSyllabus() +
                                  QStringLiteral(": ") + QString::fromUtf8(e.what());
        return false;
    }
    state.bookList() = books;
    // An empty list counts as loaded, and the selection is left as it was.
    if (books.isEmpty()) return true;
    const std::optional<BookStruct> book = getSelectedBook(books, state.selectedBookName());
    if (book && getSelectedLesson(book, state.selectedLesson())) return true;
    const QList<LessonStruct> lessons = books.front().data();
    // The old selection is not in the new list, so the first book's first lesson replaces it; a
    // book without lessons gives an empty lesson name.
    chooseLesson(state, books.front().book(), lessons.isEmpty() ? QString() : lessons.front().lesson());
    return true;
}

QStringList lessonChoices(LWAppState& state) {
    const std::optional<BookStruct> book = getSelectedBook(state.bookList(), state.selectedBookName());
    if (!book) return {};
    QStringList all, ofLevel;
    for (const LessonStruct& lesson : book->data()) {
        if (lesson.lesson().isEmpty()) continue;
        all.append(lesson.lesson());
        if (!state.selectedLevel().isEmpty() && lesson.lesson().startsWith(state.selectedLevel()))
            ofLevel.append(lesson.lesson());
    }
    // A level that matches no lesson of this book is ignored, so the choices are empty only when
    // the book is not found or has no named lesson.
    return ofLevel.isEmpty() ? all : ofLevel;
}

// Keeps a valid selection, else takes the first choice of the selected book, else the first named
// lesson of any book. False means that no book in the list has a named lesson.
bool ensureLessonSelected(LWAppState& state) {
    const std::optional<BookStruct> book = getSelectedBook(state.bookList(), state.selectedBookName());
    if (!state.selectedLesson().isEmpty() && getSelectedLesson(book, state.selectedLesson())) return true;
    const QStringList choices = lessonChoices(state);
    if (!choices.isEmpty()) {
        chooseLesson(state, state.selectedBookName(), choices.front());
        return true;
    }
    for (const BookStruct& other : state.bookList()) {
        for (const LessonStruct& lesson : other.data()) {
            if (lesson.lesson().isEmpty()) continue;
            chooseLesson(state, other.book(), lesson.lesson());
            return true;
        }
    }
    return false;
}

void installBookList(LWAppState& state) {
    refreshBookList(state);
    // The handler refers to the state rather than copying it, so it must not run after the state
    // is gone.
    state.setSyllabusChangeHandler([&state] { refreshBookList(state); });
}

}  // namespace quillon
