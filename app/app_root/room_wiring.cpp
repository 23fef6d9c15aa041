// Start-up's wiring of the room game's lesson sync: the program's room
// client, the global app state, and the word list builder's rebuild.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/mp_lesson_sync.h"

#include <QCoreApplication>
#include <QPointer>

namespace quillon {

namespace {
QCoro::Task<void> rebuildLessonList() {
    QCoro::Task<QStringList> built = LessonWordListBuilder::instance().updateCiList();
    co_await built;
}
}  // namespace

MpLessonSync& MpLessonSync::instance() {
    // Owned by the application object like the room client, so it never outlives it.
    static QPointer<MpLessonSync> sync;
    if (!sync)
        sync = new MpLessonSync(ClassroomSessionService::instance(), LWAppState::instance(), rebuildLessonList,
                                QCoreApplication::instance());
    return *sync;
}

}  // namespace quillon
