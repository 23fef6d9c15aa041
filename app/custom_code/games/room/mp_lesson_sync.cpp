#include "app/custom_code/games/room/mp_lesson_sync.h"

#include "app/app_state/lw_app_state.h"

namespace quillon {

nlohmann::ordered_json MpLessonSync::currentLessonPayload(const LWAppState& state) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["bookName"] = state.selectedBookName().toStdString();
    payload["lesson"] = state.selectedLesson().toStdString();
    payload["level"] = state.selectedLevel().toStdString();
    payload["syllabus"] = state.selectedSyllabus().toStdString();
    return payload;
}

}  // namespace quillon
