/*
 * Applies another device's lesson selection to the app state and then has the lists rebuilt
 * through the callback given at construction. Entering applies a map and, for the first session,
 * connects to the room session's events; lessons arriving that way pass through the same checks in
 * applyHostLesson. The count in sessions_ ties the paths together: it decides when the connection
 * is made, when it is dropped and whether a frame is acted on. Rebuilding goes through one
 * coroutine, which turns a std::exception from the callback into a log line.
 */
#include "app/custom_code/games/room/mp_lesson_sync.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/room/room_game_session.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

namespace quillon {

namespace {

void syncLog(const QString& line) { qDebug().noquote() << QStringLiteral("[MpLessonSync] ") + line; }

QString mapText(const nlohmann::ordered_json& value) { return QString::fromStdString(value.dump()); }

void keptSelection(const char* what, const QString& value) {
    syncLog(QStringLiteral("Kept the selection: the host's ") + QString::fromLatin1(what) + QStringLiteral(" \"") +
            value + QStringLiteral("\" is not one of this device's"));
}

}  // namespace

MpLessonSync::MpLessonSync(RoomGameSession& session, LWAppState& state, RebuildList rebuild, QObject* parent)
    : QObject(parent), session_(session), state_(state), rebuild_(std::move(rebuild)) {}

MpLessonSync::~MpLessonSync() { disconnect(subscription_); }

MpLessonSync::Json MpLessonSync::currentLessonPayload(const LWAppState& state) {
    Json payload = Json::object();
    payload["bookName"] = state.selectedBookName().toStdString();
    payload["lesson"] = state.selectedLesson().toStdString();
    payload["level"] = state.selectedLevel().toStdString();
    payload["syllabus"] = state.selectedSyllabus().toStdString();
    return payload;
}

bool MpLessonSync::applyHostLesson(const Json& lessonMap) {
    const LessonMap map = readLessonMap(lessonMap);
    if (!map.notTexts.isEmpty())
        syncLog(QStringLiteral("Ignored values that are not texts: ") + map.notTexts.join(QStringLiteral(", ")));
    // All four values are kept so that the answer rests on the net result and not on which setters
    // ran: a map that repeats the current selection gives false, and entering with it needs no
    // rebuild.
    const QString before[] = {state_.selectedBookName(), state_.selectedLesson(), state_.selectedLevel(),
                              state_.selectedSyllabus()};

    // The syllabus first: it picks the book list the book is looked up in.
    if (map.syllabus) {
        if (isCatalogueSyllabus(*map.syllabus)) {
            state_.setSelectedSyllabus(*map.syllabus);
        } else {
            keptSelection("syllabus", *map.syllabus);
        }
    }
    if (map.bookName) {
        if (getSelectedBook(state_.bookList(), *map.bookName)) {
            state_.setSelectedBookName(*map.bookName);
        } else {
            keptSelection("book", *map.bookName);
        }
    }
    if (map.lesson) {
        // The lookup uses the book selected by now, not the one named in the map. If the host's
        // book was refused above, the lesson is sought in the book the pupil already had, and is
        // applied if that book has it.
        if (getSelectedLesson(getSelectedBook(state_.bookList(), state_.selectedBookName()), *map.lesson)) {
            state_.setSelectedLesson(*map.lesson);
        } else {
            keptSelection("lesson", *map.lesson);
        }
    }
    if (map.level) {
        if (isCatalogueLevel(*map.level)) {
            state_.setSelectedLevel(*map.level);
        } else {
            keptSelection("level", *map.level);
        }
    }
    const QString after[] = {state_.selectedBookName(), state_.selectedLesson(), state_.selectedLevel(),
                             state_.selectedSyllabus()};
    return !std::equal(std::begin(before), std::end(before), std::begin(after));
}

QCoro::Task<void> MpLessonSync::enterMpSession(Json lessonMap) {
    // Counted before anything can suspend, so active() is already true while the rebuild is
    // awaited.
    ++sessions_;
    const bool changed = applyHostLesson(lessonMap);
    // Only the step from 0 to 1 connects. A second page's enter finds the connection in place;
    // connecting again would handle each lesson_sync twice.
    if (sessions_ == 1) {
        disconnect(subscription_);
        subscription_ = connect(&session_, &RoomGameSession::events, this, &MpLessonSync::onGameEvent);
    }
    syncLog(QStringLiteral("Entered MP session — synced to host lesson: ") + mapText(lessonMap));
    if (!changed) co_return;
    QCoro::Task<void> rebuilt = rebuild(QStringLiteral("entering"));
    co_await rebuilt;
}

QCoro::Task<void> MpLessonSync::leaveMpSession() {
    // An unmatched leave must not take the count to -1: the next enter would then bring it to 0
    // instead of 1 and never connect.
    if (sessions_ == 0) co_return;
    if (--sessions_ > 0) co_return;
    disconnect(subscription_);
    subscription_ = {};
    QCoro::Task<void> rebuilt = rebuild(QStringLiteral("leaving"));
    co_await rebuilt;
}

void MpLessonSync::onGameEvent(const Json& frame) {
    if (sessions_ == 0) return;
    const auto game = readRoomGameFrame(frame);
    if (!game || game->event != "lesson_sync") return;
    if (!game->fromHost) return;  // the room client drops these already; a lesson comes from the lead alone
    applyHostLesson(game->data);
    rebuild(QStringLiteral("lesson_sync"));  // not awaited: the game goes on meanwhile
    syncLog(QStringLiteral("Received lesson_sync from host: ") + mapText(game->data));
}

// A failed rebuild is logged and leaves the lists as they were; it never reaches the caller.
QCoro::Task<void> MpLessonSync::rebuild(QString why) {
    // Calling an empty std::function would throw, so a missing callback counts as nothing to
    // rebuild.
    if (!rebuild_) co_return;
    try {
        QCoro::Task<void> rebuilt = rebuild_();
        co_await rebuilt;
    } catch (const std::exception& e) {
        // This may run after a suspension, when a caller that did not wait has moved on, which is
        // why the coroutine takes its text by value.
        syncLog(QStringLiteral("Character list not rebuilt after ") + why + QStringLiteral(": ") +
                QString::fromUtf8(e.what()));
    }
}

}  // namespace quillon

#include "moc_mp_lesson_sync.cpp"
