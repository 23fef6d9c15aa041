// Start-up's wiring of the process's lesson word list builder: the app
// state, the word database and the content packs.

#include "app/app_state/lw_app_state.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"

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

}  // namespace quillon
