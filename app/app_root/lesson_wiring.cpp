// Start-up's wiring of the process's lesson word list builder (the app
// state, the word database and the content packs) and of the watch that
// keeps its card list built for the selection.

#include "app/app_root/lesson_wiring.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"

#include "app/pages/card/game/game_hub/lesson_picker_sheet.h"

#include <memory>

namespace quillon {

LessonWordListBuilder& LessonWordListBuilder::instance() {
    static std::unique_ptr<LessonWordListBuilder> builder;
    // A new app state (a test's restart) gets a builder of its own.
    if (!builder || &builder->state() != &LWAppState::instance())
        builder = std::make_unique<LessonWordListBuilder>(LWAppState::instance(), SQLiteManager::instance(),
                                                          &BookContentManager::instance());
    return *builder;
}

namespace {

std::unique_ptr<LessonSelectionWatch>& watchSlot() {
    static std::unique_ptr<LessonSelectionWatch> watch;
    return watch;
}

std::unique_ptr<LessonSelectionWatch> makeWatch() {
    return std::make_unique<LessonSelectionWatch>(LWAppState::instance(), []() -> QCoro::Task<void> {
        QCoro::Task<QStringList> build = LessonWordListBuilder::instance().updateCiList();
        co_await std::move(build);
    });
}

}  // namespace

LessonSelectionWatch& LessonSelectionWatch::instance() {
    std::unique_ptr<LessonSelectionWatch>& watch = watchSlot();
    if (!watch || &watch->state() != &LWAppState::instance()) watch = makeWatch();
    return *watch;
}

void startLessonWatch() {
    // A watch of its own for every start (a test's restart has a new app state).
    watchSlot() = makeWatch();
    LessonSelectionWatch& watch = *watchSlot();
    watch.state().setSelectionChangeHandler([&watch] { watch.selectionMayHaveChanged(); });
    watch.start();
}

QCoro::Task<void> chooseLessonFrom(QWidget* from) {
    if (!from) co_return;
    LWAppState& state = LWAppState::instance();
    const QStringList lessons = lessonChoices(state);
    if (lessons.isEmpty()) co_return;
    const QString current = state.selectedLesson();
    auto* picker = new LessonPickerSheet(from, lessons, current, state.selectedLevel());
    QCoro::Task<int> closed = waitForOverlay(picker);
    const int chosen = co_await std::move(closed);
    if (chosen < 0 || chosen >= lessons.size() || lessons.at(chosen) == current) co_return;
    chooseLesson(state, state.selectedBookName(), lessons.at(chosen));
    QCoro::Task<void> build = LessonSelectionWatch::instance().rebuild();
    co_await std::move(build);
}

}  // namespace quillon
