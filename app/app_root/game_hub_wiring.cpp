// Start-up's wiring of the game hub: a lesson chosen in its picker is
// rebuilt by the process's lesson word list builder.

#include "app/app_root/game_hub_wiring.h"

#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/pages/card/game/game_hub/game_hub_services.h"

namespace quillon {

namespace {
QCoro::Task<void> rebuildSelectedLesson() { co_await LessonWordListBuilder::instance().updateCiList(); }
}  // namespace

void installGameHubWiring() { setAppLessonRebuild(rebuildSelectedLesson); }

}  // namespace quillon
