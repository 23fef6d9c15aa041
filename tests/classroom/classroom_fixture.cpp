/*
 * Builds one live classroom per test: app state is filled, the relay is started, the lead creates
 * the room, and both pupils join with the code it returned. Relay answers arrive later, so the
 * steps wait on finish or waitUntil, and setup ends only once all three clients list both pupils.
 * The page helpers hand each room game page its own device's client and timers plus the shared
 * env, so a test moves time by hand per device. Teardown removes the pages before the sync,
 * clients and app state they work with.
 */
#include "tests/classroom/classroom_fixture.h"

#include "app/app_root/room_games.h"
#include "app/loomwork/prefs/preferences.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QStandardPaths>

namespace quillon::test {

void ClassroomTest::SetUp() {
    RoomClientTest::SetUp();
    // QTemporaryDir replaces the XXXXXX with random characters, so runs do not share preferences.
    // The optional keeps the folder alive past TearDown, until the fixture itself is destroyed.
    prefsDir_.emplace(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                      QStringLiteral("/classroom-XXXXXX"));
    Preferences::setDefaultFolder(prefsDir_->path());
    LWAppState::resetForTests();
    LWAppState& s = LWAppState::instance();
    QList<LessonStruct> lessons;
    for (const char* l : {"1A01 上学歌", "1A02 我爱妈妈"}) lessons.append(LessonStruct({.lesson = QString::fromUtf8(l)}));
    s.setSelectedSyllabus(QStringLiteral("2024"));
    s.bookList() = {BookStruct({.book = QStringLiteral("小学华文"), .data = lessons})};
    s.setSelectedBookName(QStringLiteral("小学华文"));
    s.setSelectedLevel(QStringLiteral("1A"));
    s.setSelectedLesson(QStringLiteral("1A01 上学歌"));
    // The registry outlives a single test, so it is emptied before the room games are registered
    // again.
    GameRegistry::clearForTests();
    registerRoomGames();

    startRelay();
    auto created = lead.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, leadJoins(), QStringLiteral("panda"),
                                              QStringLiteral("free"));
    const auto result = finish(created);
    ASSERT_TRUE(result && result->ok());
    // join reads this member, so it must be set before Ann and Bo join.
    code = result->value->classroomCode;
    displayPin = result->value->displayToken;
    join(ann, "Ann");
    join(bo, "Bo");
    // A pupil's own join answer does not mean the other clients have heard of it, hence the wait
    // on all three lists.
    ASSERT_TRUE(waitUntil([&] {
        return lead.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")}) &&
               ann.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")}) &&
               bo.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")});
    }));
    annSync = std::make_unique<MpLessonSync>(*ann.room, LWAppState::instance(), [this]() -> QCoro::Task<void> {
        // Counted before the gate, so a test can see that a rebuild has begun while it is still
        // held.
        ++annRebuilds;
        if (annGate) {
            QFuture<void> opened = annGate->future();
            co_await opened;
        }
    });
    for (GameWindow* w : {&leadWindow, &annWindow, &boWindow}) {
        // A plain widget lies at the bottom of each stack, so pageOn gives null until a game page
        // is pushed over it.
        w->navigator->push(QStringLiteral("below"), new QWidget);
        w->show();
    }
}

void ClassroomTest::TearDown() {
    // Pages hold raw pointers to the rooms, timers and Ann's sync, so they leave the stacks, and
    // settle runs, before any of those are torn down.
    for (GameWindow* w : {&leadWindow, &annWindow, &boWindow}) w->navigator->replaceAll(QStringLiteral("end"), new QWidget);
    GameWindow::settle();
    annSync.reset();
    GameRegistry::clearForTests();
    LWAppState::resetForTests();
    RoomClientTest::TearDown();
    Preferences::setDefaultFolder({});
}

// The ASSERT leaves only this helper, not its caller; in SetUp, the wait for the student lists is
// what then stops a failed join. The name is read as Latin-1, so it cannot be Chinese.
void ClassroomTest::join(RoomDevice& device, const char* name) {
    auto joined = device.room->joinClassroom(std::nullopt, code, QString::fromLatin1(name), QStringLiteral("fox"));
    const auto r = finish(joined);
    ASSERT_TRUE(r && r->ok()) << (r ? r->error.toStdString() : "no answer");
}

RoomPageContext ClassroomTest::contextFor(RoomDevice& device, MpLessonSync* sync) {
    RoomPageContext c;
    c.timers = &device.timers;
    c.game = env.context;
    c.lessonSync = sync;
    ManualTimerSource* timers = &device.timers;
    // Captures the timers' address rather than a reading, so each call gives the device's current
    // manual time. The device must outlive the page.
    c.nowMs = [timers] { return qint64(timers->now().count()); };
    return c;
}

ClassroomPupilServices ClassroomTest::pupilServices(RoomDevice& device) {
    ClassroomPupilServices s;
    s.room = device.room.get();
    s.progress = env.context.progress;
    s.camera = QrCameraView::Camera::none;
    RoomDevice* d = &device;
    // Builds a fresh context on each call and passes no sync, so pages opened this way apply no
    // lesson, even on Ann's device.
    s.gamePages = [this, d] { return contextFor(*d); };
    return s;
}

MultiplayerGamePage* ClassroomTest::openPage(GameWindow& window, RoomDevice& device, GameRole role,
                                             const QString& gameId, MpLessonSync* sync) {
    auto* page = new MultiplayerGamePage(GameRegistry::byId(gameId), role, device.room.get(), contextFor(device, sync));
    window.navigator->push(page->objectName(), page);
    GameWindow::settle();
    return page;
}

void ClassroomTest::startGame(const QString& gameId, const Json& config) {
    ASSERT_TRUE(lead.room->startGame(config, gameId));
    ASSERT_TRUE(waitUntil([&] {
        // A client may not have a state yet, so that is tested before its game type is read.
        for (RoomDevice* d : {&lead, &ann, &bo})
            if (!d->room->lastState() || d->room->lastState()->currentGame.type != gameId) return false;
        return true;
    }));
}

MultiplayerGamePage* ClassroomTest::pageOn(GameWindow& window) {
    // Null for an empty stack as well as for another kind of page; standInOf accepts that null, so
    // the two can be chained.
    const LWRouteInfo* top = window.navigator->top();
    return top ? qobject_cast<MultiplayerGamePage*>(top->page) : nullptr;
}

StandInRoomRound* ClassroomTest::standInOf(MultiplayerGamePage* page) {
    return page ? qobject_cast<StandInRoomRound*>(page->gameLayer()) : nullptr;
}

int ClassroomTest::countEvents(const RoomDevice& device, const std::string& type) {
    int n = 0;
    // An event without a type reads as an empty string and so does not match a named type.
    for (const Json& e : device.events) n += e.value("type", "") == type ? 1 : 0;
    return n;
}

}  // namespace quillon::test
