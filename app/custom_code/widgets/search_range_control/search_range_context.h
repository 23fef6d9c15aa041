#pragma once
// What the range checker takes from the rest of the app: the global app
// state that holds the syllabus, book and lesson; the two catalogue loaders
// of a syllabus (the range catalogue and the lesson catalogue); the
// out-of-range search; the rebuild of the app's lesson word list; and the
// back action. Start-up's wiring (range_checker_wiring.h) gives the
// program's; tests give fakes.

#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/zi_struct.h"
#include "app/custom_code/actions/chardata/search_out_of_range_characters.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace quillon {

class LWAppState;

struct SearchRangeContext {
    // Must be given, and outlive the control.
    LWAppState* appState = nullptr;
    // Each may end with an exception (a catalogue asset that does not load).
    std::function<QCoro::Task<QList<BookStruct>>(QString syllabus)> rangeBooks;
    std::function<QCoro::Task<QList<BookStruct>>(QString syllabus)> lessonBooks;
    std::function<QCoro::Task<QList<ZiStruct>>(QString text, bool read, bool write, SyllabusSelection selection)>
        outOfRange;
    std::function<QCoro::Task<void>()> updateCiList;  // may be empty
    std::function<void()> onBack;                     // may be empty: no back button
};

}  // namespace quillon
