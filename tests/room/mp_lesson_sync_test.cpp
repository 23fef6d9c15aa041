// The lesson sync on a scripted room session and the real app state: maps
// applied only where they name this device's catalogue, the character list
// rebuilt when an enter changed the selection (and the enter completing only
// then), "lesson_sync" while a session is entered, and nested sessions.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/room/mp_lesson_sync.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/room/scripted_room_session.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QFuture>
#include <QPromise>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// This book is in the lists of both syllabuses with different lessons, while kOldBook is only in
// that of 2015. A map naming kOldBook can therefore apply only if its syllabus is applied first.
const QString kBook = QStringLiteral("小学华文");
const QString kOldBook = QStringLiteral("旧版华文");

BookStruct book(const QString& name, const QStringList& lessons) {
    QList<LessonStruct> list;
    for (const QString& l : lessons) list.append(LessonStruct({.lesson = l}));
    return BookStruct({.book = name, .data = list});
}

// This device's selection, in the map's order.
struct Selection {
    QString bookName, lesson, level, syllabus;
    bool operator==(const Selection&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Selection's namespace;
// a failed comparison then prints the four texts.
void PrintTo(const Selection& s, std::ostream* os) {
    *os << (s.bookName + u'|' + s.lesson + u'|' + s.level + u'|' + s.syllabus).toStdString();
}

// Puts an MpLessonSync between a scripted session, which delivers frames on demand, and the app
// state singleton. The callback that would rebuild the character list only counts, and can be made
// to wait or fail. Tests judge the sync by the selection, the rebuild count and the log.
class MpLessonSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // QTemporaryDir creates only the last folder of its path, so the parent must exist.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        dir_.emplace(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                     QStringLiteral("/lesson-sync-XXXXXX"));
        ASSERT_TRUE(dir_->isValid());
        // The preferences are moved to the new folder before the app state loads, so that it reads
        // nothing stored by another test.
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_->path());
        LWAppState::resetForTests();
        QCoro::waitFor(state().initializePersistedState());
        // Each syllabus has its own book list, as start-up's book list handler gives it.
        state().setSyllabusChangeHandler([this] {
            if (state().selectedSyllabus() == QLatin1String("2015")) {
                state().bookList() = {book(kBook, {QStringLiteral("1A01 这个")}),
                                      book(kOldBook, {QStringLiteral("3A01 老师")})};
            } else {
                state().bookList() = {book(kBook, {QStringLiteral("1A01 这个"), QStringLiteral("2B03 看书")})};
            }
        });
        state().setSelectedSyllabus(QStringLiteral("2024"));
        // Set directly as well, so the starting catalogue does not depend on the handler having
        // run: a reset state already has the syllabus 2024, as the last test shows.
        state().bookList() = {book(kBook, {QStringLiteral("1A01 这个"), QStringLiteral("2B03 看书")})};
        state().setSelectedBookName(kBook);
        state().setSelectedLesson(QStringLiteral("1A01 这个"));
        state().setSelectedLevel(QStringLiteral("1A"));
        log_.emplace();
        // The call is counted before any wait, so a test can see that a rebuild has begun while
        // the gate still holds it. Without a gate the callback runs through without suspending.
        sync = std::make_unique<MpLessonSync>(session, state(), [this]() -> QCoro::Task<void> {
            ++rebuilds;
            if (gate) {
                QFuture<void> opened = gate->future();
                co_await opened;
            }
            if (failRebuild) throw std::runtime_error("database locked");
        });
    }
    void TearDown() override {
        // The sync goes first, since it works on the session and the app state. The folder itself
        // is removed later, with the fixture's members, when the preferences no longer point to
        // it.
        sync.reset();
        log_.reset();
        LWAppState::resetForTests();
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder({});
    }

    static LWAppState& state() { return LWAppState::instance(); }
    static Selection selection() {
        return {state().selectedBookName(), state().selectedLesson(), state().selectedLevel(),
                state().selectedSyllabus()};
    }
    // Enters and waits for the enter to complete.
    void enter(const Json& map) {
        // The task is kept in a local while the event loop turns. A failed ASSERT here leaves only
        // this helper, not the calling test.
        QCoro::Task<void> entered = sync->enterMpSession(map);
        ASSERT_TRUE(waitUntil([&] { return entered.isReady(); }));
    }
    void leave() {
        QCoro::Task<void> left = sync->leaveMpSession();
        ASSERT_TRUE(waitUntil([&] { return left.isReady(); }));
    }
    void lessonSync(const Json& data, bool fromHost = true) {
        session.deliver(ScriptedRoomSession::gameFrame("lesson_sync", data, "Ms Chen", fromHost));
    }
    QStringList logs() const { return log_->lines(); }

    ScriptedRoomSession session;
    std::unique_ptr<MpLessonSync> sync;
    int rebuilds = 0;
    // While set, a rebuild waits until the test calls finish() on it.
    std::optional<QPromise<void>> gate;
    bool failRebuild = false;

private:
    std::optional<QTemporaryDir> dir_;
    std::optional<LogCapture> log_;
};

struct MapCase {
    const char* name;
    Json map;
    Selection after;
    // Rebuilds caused by the enter alone; the leave after it adds one more.
    int rebuilds;
};

// Copies kBook, so it has to be defined below it in this file. It must match the selection made in
// SetUp.
const Selection kStart{kBook, QStringLiteral("1A01 这个"), QStringLiteral("1A"), QStringLiteral("2024")};

TEST_F(MpLessonSyncTest, AppliesWhatNamesThisDevicesCatalogueAndRebuildsWhenTheSelectionChanged) {
    // Each value is judged by itself: an unknown one is passed over. The lesson 3A01 exists, but
    // only in a book that is not selected, so it is refused. The payload in "the same selection"
    // is taken here, while the state still holds SetUp's selection. The last case changes all four
    // values and still costs one rebuild.
    const MapCase cases[] = {
        {"only a lesson", {{"lesson", "2B03 看书"}}, {kBook, QStringLiteral("2B03 看书"), QStringLiteral("1A"), QStringLiteral("2024")}, 1},
        {"empty", Json::object(), kStart, 0},
        {"not an object", "1A01", kStart, 0},
        {"the same selection", MpLessonSync::currentLessonPayload(state()), kStart, 0},
        {"empty texts", {{"bookName", ""}, {"lesson", ""}, {"level", ""}, {"syllabus", ""}}, kStart, 0},
        {"nothing this device has",
         {{"bookName", "Nope"}, {"lesson", "9Z99 无"}, {"level", "P7"}, {"syllabus", "1999"}}, kStart, 0},
        {"values that are not texts", {{"bookName", 3}, {"lesson", {"2B03 看书"}}, {"level", nullptr}}, kStart, 0},
        {"a lesson of another book", {{"lesson", "3A01 老师"}}, kStart, 0},
        {"a level alone", {{"level", "4B"}}, {kBook, QStringLiteral("1A01 这个"), QStringLiteral("4B"), QStringLiteral("2024")}, 1},
        {"another syllabus picks the book list the book is found in",
         {{"bookName", "旧版华文"}, {"lesson", "3A01 老师"}, {"level", "3A"}, {"syllabus", "2015"}},
         {kOldBook, QStringLiteral("3A01 老师"), QStringLiteral("3A"), QStringLiteral("2015")}, 1},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaving does not restore the selection, so each case puts it back itself. The syllabus
        // comes first because its handler replaces the book list. The counter is cleared after
        // these setters, just before the enter.
        state().setSelectedSyllabus(kStart.syllabus);
        state().setSelectedBookName(kStart.bookName);
        state().setSelectedLesson(kStart.lesson);
        state().setSelectedLevel(kStart.level);
        rebuilds = 0;
        enter(c.map);
        EXPECT_EQ(selection(), c.after);
        EXPECT_EQ(rebuilds, c.rebuilds);
        leave();  // the last leave rebuilds the list for the selection
        EXPECT_EQ(rebuilds, c.rebuilds + 1);
        EXPECT_EQ(selection(), c.after);  // the pupil's own selection is not restored
    }
    // The capture runs across all the cases, so their messages are looked up together at the end.
    const QString all = logs().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("[MpLessonSync] Kept the selection: the host's book \"Nope\"")));
    EXPECT_TRUE(all.contains(QStringLiteral("[MpLessonSync] Kept the selection: the host's level \"P7\"")));
    EXPECT_TRUE(all.contains(QStringLiteral("[MpLessonSync] Ignored values that are not texts: bookName, lesson")));
    EXPECT_TRUE(all.contains(QStringLiteral("[MpLessonSync] Entered MP session — synced to host lesson: {\"lesson\":\"2B03 看书\"}")));
}

TEST_F(MpLessonSyncTest, TheStoredSelectionIsTheOneApplied) {
    enter(Json{{"lesson", "2B03 看书"}, {"level", "2B"}});
    // Dropping the shared instance makes the open below load what was stored, not what was held in
    // memory.
    Preferences::resetDefaultInstance();  // read back from the file
    auto prefs = Preferences::open(Preferences::defaultFolder());
    EXPECT_EQ(prefs->getString(QStringLiteral("lw_selectedLesson")), QStringLiteral("2B03 看书"));
    EXPECT_EQ(prefs->getString(QStringLiteral("lw_selectedLevel")), QStringLiteral("2B"));
}

TEST_F(MpLessonSyncTest, EnteringCompletesOnlyOnceTheListIsRebuilt) {
    gate.emplace();
    gate->start();
    // A QCoro task starts running at the call, so the callback has already been counted and stands
    // at the gate when this returns. The session is active from then on, before the enter
    // completes.
    QCoro::Task<void> entered = sync->enterMpSession(Json{{"lesson", "2B03 看书"}});
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(sync->active());
    QCoreApplication::processEvents();
    EXPECT_FALSE(entered.isReady());
    // The waiting coroutine resumes through the event loop, hence the wait instead of a direct
    // check.
    gate->finish();
    EXPECT_TRUE(waitUntil([&] { return entered.isReady(); }));

    // A failed rebuild is logged and still lets the page go on.
    gate.reset();
    // The next enter must name a different lesson: with an unchanged selection there would be no
    // rebuild and so nothing to fail.
    failRebuild = true;
    enter(Json{{"lesson", "1A01 这个"}});
    EXPECT_TRUE(logs().join(u'\n').contains(
        QStringLiteral("[MpLessonSync] Character list not rebuilt after entering: database locked")));
}

TEST_F(MpLessonSyncTest, LessonSyncCountsWhileASessionIsEnteredAndOnlyFromTheHost) {
    lessonSync(Json{{"lesson", "2B03 看书"}});  // inactive: not seen
    EXPECT_EQ(selection(), kStart);
    EXPECT_EQ(rebuilds, 0);

    // An empty map opens the session without a rebuild, so the counts that follow come from the
    // frames alone. They are read without waiting, as the ungated callback finishes within
    // deliver().
    enter(Json::object());
    lessonSync(Json{{"lesson", "2B03 看书"}}, false);  // a pupil's
    EXPECT_EQ(selection(), kStart);
    EXPECT_EQ(rebuilds, 0);
    lessonSync(Json{{"lesson", "2B03 看书"}, {"level", "2B"}});
    EXPECT_EQ(selection(), (Selection{kBook, QStringLiteral("2B03 看书"), QStringLiteral("2B"), QStringLiteral("2024")}));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(logs().join(u'\n').contains(QStringLiteral(
        "[MpLessonSync] Received lesson_sync from host: {\"lesson\":\"2B03 看书\",\"level\":\"2B\"}")));
    // Empty data changes nothing but still rebuilds; so does data that is not an object.
    lessonSync(Json::object());
    // Written out by hand to carry a text as data. With the empty object before it, the count goes
    // from 1 to 3.
    session.deliver(Json{{"type", "classroom_game_event"}, {"event", "lesson_sync"}, {"data", "x"}, {"from_host", true}});
    EXPECT_EQ(rebuilds, 3);
    // Other game events are not lessons.
    session.deliver(ScriptedRoomSession::gameFrame("round_data", Json{{"lesson", "1A01 这个"}}, "Ms Chen", true));
    EXPECT_EQ(rebuilds, 3);

    leave();
    EXPECT_EQ(rebuilds, 4);
    lessonSync(Json{{"lesson", "1A01 这个"}});
    EXPECT_EQ(state().selectedLesson(), QStringLiteral("2B03 看书"));
    EXPECT_EQ(rebuilds, 4);
}

TEST_F(MpLessonSyncTest, APageReplacingAnotherKeepsTheSessionAndAppliesItsMap) {
    // A leave too many must not take the count below zero, or the two enters below would not give
    // 2. Only the leave that brings the count from 1 to 0 rebuilds: the rebuilds run 1, 2 for the
    // enters, 3 for the frame and 4 for the last page's leave.
    leave();  // without a session: nothing rebuilt
    EXPECT_EQ(rebuilds, 0);
    EXPECT_FALSE(sync->active());

    enter(Json{{"lesson", "2B03 看书"}});
    enter(Json{{"level", "2B"}});  // the new page enters before the old one leaves
    EXPECT_EQ(sync->sessionCount(), 2);
    EXPECT_EQ(state().selectedLevel(), QStringLiteral("2B"));
    EXPECT_EQ(rebuilds, 2);
    leave();  // the old page
    EXPECT_TRUE(sync->active());
    EXPECT_EQ(rebuilds, 2);
    lessonSync(Json{{"lesson", "1A01 这个"}});
    EXPECT_EQ(state().selectedLesson(), QStringLiteral("1A01 这个"));
    EXPECT_EQ(rebuilds, 3);
    leave();  // the new page: the session ends here
    EXPECT_FALSE(sync->active());
    EXPECT_EQ(rebuilds, 4);
    leave();
    EXPECT_EQ(rebuilds, 4);
}

TEST(MpLessonSyncPayload, CarriesTheCurrentSelection) {
    // This test has no fixture, so it resets the singleton itself before and after. All four keys
    // are sent even when empty, and the receiving side ignores empty texts. ordered_json compares
    // members in sequence, so the order of the keys is checked too.
    LWAppState::resetForTests();
    const Json payload = MpLessonSync::currentLessonPayload(LWAppState::instance());
    EXPECT_EQ(payload, (Json{{"bookName", ""}, {"lesson", ""}, {"level", ""}, {"syllabus", "2024"}}));
    LWAppState::resetForTests();
}

}  // namespace
}  // namespace quillon::test
