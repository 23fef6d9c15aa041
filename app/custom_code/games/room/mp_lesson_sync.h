#pragma once
// A pupil's device takes over the lead's lesson selection (book, lesson,
// level, syllabus) for a room game. The lead's selection travels in the
// game's start configuration under "hostLesson"; each pupil's room game page
// enters a session with it when it opens and leaves when it closes. While a
// session is entered the lead may send a new lesson as "lesson_sync".
//
// Sessions are counted, so that a room game page replacing another (the new
// one enters before the old one leaves) keeps the lesson: every enter
// applies its map and counts one, every leave takes one away, and only when
// the count is back at 0 does listening stop and the character list get
// rebuilt for the selection. The selection the pupil had before the game is
// not restored.
//
// The map comes from another device and is stored, so each value is applied
// only when it names what this device has: a syllabus and a level of the
// catalogues' forms, a book of the app state's book list (after the
// syllabus, which picks the list), and a lesson of the selected book. Any
// other value leaves that selection as it was and is logged. "lesson_sync"
// counts only when the relay marked it as the host's.

#include "app/custom_code/games/room/lesson_map.h"

#include <QMetaObject>
#include <QObject>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <functional>

namespace quillon {

class LWAppState;
class RoomGameSession;

class MpLessonSync : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    // Rebuilds the app state's card and word lists for the current selection.
    using RebuildList = std::function<QCoro::Task<void>()>;

    // The program's lesson sync on its room client and word list builder (defined by start-up's wiring).
    static MpLessonSync& instance();
    // `session` and `state` must outlive it.
    MpLessonSync(RoomGameSession& session, LWAppState& state, RebuildList rebuild, QObject* parent = nullptr);
    ~MpLessonSync() override;

    // {"bookName", "lesson", "level", "syllabus"} of the selection, a new map on every call.
    static Json currentLessonPayload(const LWAppState& state);

    // Applies the map and counts a session; completes once the character
    // list is rebuilt when the map changed the selection, at once otherwise.
    QCoro::Task<void> enterMpSession(Json lessonMap);
    // Takes one session away; the last one stops listening and completes
    // when the character list is rebuilt. Without a session it does nothing.
    QCoro::Task<void> leaveMpSession();

    bool active() const { return sessions_ > 0; }
    int sessionCount() const { return sessions_; }

private:
    // Answers whether the selection changed.
    bool applyHostLesson(const Json& lessonMap);
    void onGameEvent(const Json& frame);
    QCoro::Task<void> rebuild(QString why);

    RoomGameSession& session_;
    LWAppState& state_;
    RebuildList rebuild_;
    int sessions_ = 0;
    QMetaObject::Connection subscription_;
};

}  // namespace quillon
