/*
 * Binds the range checker to the running app: the state and the word list builder come from their
 * singletons, the catalogues and the search from free functions. onBack is left empty, so a caller
 * that wants the back button sets it before building the control.
 */
#include "app/custom_code/widgets/search_range_control/search_range_context.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"

namespace quillon {

SearchRangeContext appSearchRangeContext() {
    SearchRangeContext c;
    c.appState = &LWAppState::instance();
    c.rangeBooks = [](QString syllabus) { return getEffectiveBooksForSyllabus(std::move(syllabus)); };
    c.lessonBooks = [](QString syllabus) { return getEffectiveCiBooksForSyllabus(std::move(syllabus)); };
    c.outOfRange = [](QString text, bool read, bool write, SyllabusSelection selection) {
        return searchOutOfRangeCharacters(std::move(text), read, write, std::move(selection));
    };
    c.updateCiList = []() -> QCoro::Task<void> { co_await LessonWordListBuilder::instance().updateCiList(); };
    return c;
}

}  // namespace quillon
