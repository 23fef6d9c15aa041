// Start-up's wiring of the range checker: the "searchRange" page hosts a
// SearchRangeControl on the app state, the shipped catalogues and the
// process's lesson word list builder. Its back button leaves the page, or
// goes to "/" when there is no page to go back to.

#include "app/app_root/range_checker_wiring.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/custom_code/widgets/search_range_control/search_range_control.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/pages/shells/page_shells.h"

#include <QPointer>

#include <memory>

namespace quillon {

SearchRangeContext appSearchRangeContext() {
    SearchRangeContext c;
    c.appState = &LWAppState::instance();
    c.rangeBooks = [](QString syllabus) { return getEffectiveBooksForSyllabus(std::move(syllabus)); };
    c.lessonBooks = [](QString syllabus) { return getEffectiveCiBooksForSyllabus(std::move(syllabus)); };
    c.outOfRange = [](QString text, bool read, bool write, SyllabusSelection selection) {
        return searchOutOfRangeCharacters(std::move(text), read, write, std::move(selection),
                                          OutOfRangeCatalogues::instance());
    };
    c.updateCiList = []() -> QCoro::Task<void> {
        QCoro::Task<void> build = LessonSelectionWatch::instance().rebuild();
        co_await std::move(build);
    };
    return c;
}

void installRangeChecker() {
    setShellControl(QStringLiteral("SearchRangeWidget"), [](QWidget* parent, QSize size, std::function<void()>) {
        SearchRangeContext context = appSearchRangeContext();
        auto holder = std::make_shared<QPointer<QWidget>>();
        context.onBack = [holder] {
            if (*holder) safePop(holder->data());
        };
        auto* control = new SearchRangeControl(std::move(context), parent);
        *holder = control;
        control->resize(size);
        return control;
    });
}

}  // namespace quillon
