#pragma once
// The lesson a room game is played on, as the lead sends it along: the app
// state's selected book name, lesson, level and syllabus at the moment of
// the call.

#include <nlohmann/json.hpp>

namespace quillon {

class LWAppState;

class MpLessonSync {
public:
    // {"bookName", "lesson", "level", "syllabus"}, a new map on every call.
    static nlohmann::ordered_json currentLessonPayload(const LWAppState& state);
};

}  // namespace quillon
