// The lead's room dashboard on offscreen windows with real room clients on
// the project's relay on 127.0.0.1: a room started from the dashboard (its
// code, its QR sheet decoded back, the pupils, the sync chips, "I join game"
// with and without a stored choice), a room reopened from the hub, the count
// row, the two menu questions, one lead page for a game the hub started and
// its final scores, the quiz page closing with the dashboard still open; the
// presentation side with the scripted add-in: attaching by its QR through
// the lead's scanner, the display bar steering the slides, the slide
// preview, and the room closed by the add-in; a pupil's avatar on its tile
// wearing its accessories, downloaded pictures in place of their drawings;
// why a room ended, a long name's ellipsis, and a teacher's program started
// again taking its room back.

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/lead_room_store.h"
#include "app/loomwork/controls/elided_label.h"
#include "app/custom_code/games/room/room_links.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_sheet.h"
#include "app/custom_code/widgets/room_qr/host_qr_scanner.h"
#include "app/custom_code/widgets/room_qr/qr_picture.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/card/game/game_hub/game_hub_widget.h"
#include "app/pages/card/game/game_hub/hub_room.h"
#include "app/pages/card/game/game_hub/hub_zone_card.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_host_control.h"
#include "app/pages/classroom/classroom_dashboard_widget.h"
#include "app/pages/classroom/display_control_bar.h"
#include "app/pages/classroom/leaderboard_overlay.h"
#include "app/pages/settings/settings_switch.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/support/fakes/fake_accessory_images.h"
#include "tests/support/fakes/fake_presentation_addin.h"

#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace quillon::test {
namespace {

using namespace std::chrono_literals;

// Puts a dashboard page on a test window's navigator and drives it through its named parts, with
// helpers for the steps the tests share: opening, starting a room, answering a question, counting
// game pages. Tests take one of two ways in. A fresh RoomDevice gives an idle dashboard whose room
// is then started or attached; the inherited lead device already has the room in code, with pupils
// ann and bo, so its dashboard opens active. Some tests feed onState or onGameEvent directly
// instead of going through the relay.
class DashboardTest : public ClassroomTest {
protected:
    // Outlives the pages, which go in TearDown.
    std::optional<SessionHubRoom> hubRoom;
    // The returned services borrow from the device: a raw room pointer, and closures that hold its
    // address and this fixture's. The device must therefore outlive the dashboard, which is why
    // the tests declare their RoomDevice before their GameWindow; locals are destroyed in reverse
    // order.
    ClassroomDashboardServices servicesFor(RoomDevice& device) {
        ClassroomDashboardServices s;
        s.room = device.room.get();
        s.progress = env.context.progress;
        const QString folder = env.dir.path();
        // Opens the same folder as prefs() below, so a choice stored by a test is seen by the
        // dashboard and the other way round. The path is copied into the closure.
        s.preferences = [folder] { return Preferences::open(folder); };
        s.roomPlan = QStringLiteral("free");
        RoomDevice* d = &device;
        s.gamePages = [this, d] { return contextFor(*d); };
        // No real camera is opened; the scanner test hands its frame over with offerFrame instead.
        s.camera = QrCameraView::Camera::none;
        return s;
    }
    // Settles before returning, so callers can look up parts and read the face at once. The
    // navigator is given the page, and the pointer returned is good for as long as that page stays
    // open.
    ClassroomDashboardWidget* openDashboard(GameWindow& window, RoomDevice& device) {
        auto* dashboard = new ClassroomDashboardWidget(servicesFor(device));
        window.navigator->push(QStringLiteral("ClassroomDashboard"), dashboard);
        window.show();
        GameWindow::settle();
        return dashboard;
    }
    std::shared_ptr<Preferences> prefs() { return Preferences::open(env.dir.path()); }
    // Returns the visible question or null. The visibility check matters because a dialog already
    // answered can still be a child of the window until its deletion is handled, and one test asks
    // several questions on the same window.
    static QDialog* question(QWidget* window) {
        for (QDialog* d : window->findChildren<QDialog*>(QStringLiteral("roomQuestion")))
            if (d->isVisible()) return d;
        return nullptr;
    }
    static void answer(QWidget* window, bool yes) {
        QDialog* d = nullptr;
        // The predicate stores what it finds in d, so d is not null once the wait has succeeded.
        // The helper returns void because gtest's fatal assertions need that.
        ASSERT_TRUE(waitUntil([&] { return (d = question(window)) != nullptr; }));
        d->findChild<QPushButton*>(yes ? QStringLiteral("questionConfirm") : QStringLiteral("questionCancel"))->click();
        GameWindow::settle();
    }
    // Waits with deferred deletions handled too (a closed page's end is awaited).
    static bool settledUntil(const std::function<bool()>& done) {
        return waitUntil([&] {
            GameWindow::settle();
            return done();
        });
    }
    static int pagesOf(GameWindow& window) {
        int n = 0;
        // Looks at the whole route stack and not just the top, so a second game page hidden under
        // the first is counted too. That is what lets a test say that one start made one page.
        for (const LWRouteInfo& r : window.navigator->routes()) n += qobject_cast<MultiplayerGamePage*>(r.page) ? 1 : 0;
        return n;
    }
    static QWidget* topOf(GameWindow& window) {
        return window.navigator->top() ? window.navigator->top()->page : nullptr;
    }
    // A QR picture as a camera sees it: dark modules on white paper.
    static QImage onPaper(const QImage& qr, int pad = 40) {
        // A QR reader needs a light margin around the code. With the default pad a 300 x 300
        // picture becomes 380 x 380, the code starting at (40, 40). The format has no alpha, so
        // the white fill shows wherever the code's picture is transparent.
        QImage paper(qr.width() + 2 * pad, qr.height() + 2 * pad, QImage::Format_RGB32);
        paper.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the image is no longer
        // being painted on when it is returned.
        QPainter(&paper).drawImage(pad, pad, qr);
        return paper;
    }
    void startRoom(ClassroomDashboardWidget* dashboard) {
        dashboard->part<QPushButton>(QStringLiteral("startRoom"))->click();
        // Waits for either outcome, so a refused start fails at once with its reason and not by
        // running out of time. An error shown from an earlier room must be cleared by the click,
        // or this wait would end on the old text; the test of ended rooms starts its second room
        // in that state.
        ASSERT_TRUE(waitUntil([&] { return dashboard->roomCode().has_value() || dashboard->errorText(); }));
        // Without a code the wait above can have ended only on an error text, so the message has
        // one to read.
        ASSERT_TRUE(dashboard->roomCode()) << dashboard->errorText()->toStdString();
    }
};

// A push that only brings, takes or changes players keeps every other tile
// (the same widget, in the relay's order) and makes only the changed ones.
TEST_F(DashboardTest, PushesThatOnlyChangePlayersKeepTheOtherTiles) {
    RoomDevice teacher{deployment};
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    startRoom(dashboard);
    ASSERT_TRUE(waitUntil([&] { return dashboard->lastState().has_value(); }));
    // Finds a tile by the text of its name label, or gives null. A test can thereby ask whether
    // the widget behind a name is still the same one.
    auto tileOf = [&](const QString& name) -> QWidget* {
        for (QWidget* t : dashboard->findChildren<QWidget*>(QStringLiteral("studentTile")))
            if (QLabel* l = t->findChild<QLabel*>(QStringLiteral("tileName")); l && l->text() == name) return t;
        return nullptr;
    };
    auto pupil = [](const char* name, const char* pack) {
        ClassroomStudent s;
        s.name = QString::fromLatin1(name);
        s.packId = QString::fromLatin1(pack);
        return s;
    };
    // Starts from a copy of the state the relay sent, so the code and the other fields stay as
    // they were and just the players differ. The pushes then go straight into onState, which
    // leaves no network timing in the comparison.
    ClassroomState state = *dashboard->lastState();
    state.students = {pupil("Ann", "fox"), pupil("Bo", "panda"), pupil("Cy", "panda")};
    dashboard->onState(state);
    GameWindow::settle();
    // A QPointer turns null when its widget is destroyed. That tells a kept tile from a remade one
    // even if the new widget were to get the old address.
    const QPointer<QWidget> ann(tileOf(QStringLiteral("Ann"))), cy(tileOf(QStringLiteral("Cy")));
    ASSERT_TRUE(ann && cy);
    // One push with every kind of change: Dan is new and comes first, Bo is gone, Ann is unchanged
    // but moves from place 0 to place 1, and Cy keeps the name while the pack goes from panda to
    // owl.
    state.students = {pupil("Dan", "panda"), pupil("Ann", "fox"), pupil("Cy", "owl")};
    dashboard->onState(state);
    GameWindow::settle();
    EXPECT_EQ(dashboard->tileNames(), (QStringList{QStringLiteral("Dan"), QStringLiteral("Ann"), QStringLiteral("Cy")}));
    EXPECT_EQ(dashboard->playerCountText(), QStringLiteral("3 players"));
    EXPECT_EQ(tileOf(QStringLiteral("Ann")), ann.data());  // kept
    EXPECT_TRUE(cy.isNull());                               // its pack changed: made anew
    EXPECT_EQ(tileOf(QStringLiteral("Bo")), nullptr);
    // Three tiles for three players: Bo's tile and Cy's former one were really deleted and not
    // just hidden or taken out of the name list.
    EXPECT_EQ(dashboard->findChildren<QWidget*>(QStringLiteral("studentTile")).size(), 3);
    // Down to none and back: the section changes its kind.
    state.students.clear();
    dashboard->onState(state);
    GameWindow::settle();
    // With no players the tiles give way to a placeholder. The push after this one must build the
    // tiles again from nothing, with no earlier tile to keep.
    EXPECT_TRUE(dashboard->part<QWidget>(QStringLiteral("waitingPlaceholder")));
    state.students = {pupil("Eve", "panda")};
    dashboard->onState(state);
    GameWindow::settle();
    EXPECT_EQ(dashboard->tileNames(), QStringList{QStringLiteral("Eve")});
}

TEST_F(DashboardTest, AStartedRoomShowsItsCodeAndQrAndFollowsItsPupilsChipsAndSwitch) {
    RoomDevice teacher{deployment};
    RoomDevice pupil{deployment};
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    EXPECT_TRUE(dashboard->part<QWidget>(QStringLiteral("idleFace")));
    EXPECT_FALSE(dashboard->menuButton()->isVisible());
    // No stored choice: the switch starts off and the lead does not play.
    EXPECT_FALSE(dashboard->leadJoins());
    startRoom(dashboard);
    const QString roomCode = *dashboard->roomCode();
    EXPECT_EQ(dashboard->part<QLabel>(QStringLiteral("roomCode"))->text(), roomCode);
    EXPECT_TRUE(dashboard->menuButton()->isVisible());
    // The room's code can be there before its first state push, so the state is awaited before it
    // is dereferenced.
    ASSERT_TRUE(waitUntil([&] { return teacher.room->lastState().has_value(); }));
    EXPECT_FALSE(teacher.room->lastState()->leadIsPlayer);
    EXPECT_EQ(dashboard->playerCountText(), QStringLiteral("0 players"));
    EXPECT_TRUE(dashboard->part<QWidget>(QStringLiteral("waitingPlaceholder")));

    // The QR sheet holds the room-code link, and reads back to the code.
    dashboard->part<QToolButton>(QStringLiteral("showQr"))->click();
    GameWindow::settle();
    auto* sheet = window.findChild<ClassroomQrSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->card()->isVisible());
    EXPECT_TRUE(window.rect().contains(sheet->card()->geometry())) << sheet->card()->geometry().y();
    // Takes the way a real scan takes, from picture to text. The checks below look first at the
    // exact link and then at the code parsed from it, so a fault in the writer cannot be hidden by
    // a matching one in the parser.
    const QStringList read = readQrTexts(onPaper(sheet->qrPicture()));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first(), QStringLiteral("quillon://classroom/") + roomCode);
    EXPECT_EQ(readRoomCodeQr(read.first()), roomCode);
    sheet->doneButton()->click();
    GameWindow::settle();
    EXPECT_EQ(window.findChild<ClassroomQrSheet*>(), nullptr);

    // A pupil appears as a tile; one player in the singular.
    auto joined = pupil.room->joinClassroom(std::nullopt, roomCode, QStringLiteral("Cai"), QStringLiteral("fox"));
    // finish tells that the call has come to an end and isReady that it ended well, so both are
    // needed. The pupil joins without an avatar here, the first argument being empty; the
    // accessories test passes one.
    ASSERT_TRUE(finish(joined) && joined.isReady());
    ASSERT_TRUE(waitUntil([&] { return dashboard->tileNames() == QStringList{QStringLiteral("Cai")}; }));
    EXPECT_EQ(dashboard->playerCountText(), QStringLiteral("1 player"));

    // The chips reach the relay; the selected chip sends its mode again.
    const int sentBefore = logged(QStringLiteral("→ action=set_sync_mode"));
    dashboard->setSyncMode(SyncMode::active);
    // Awaited on the pupil's device, which shows that the relay passed the mode on and that the
    // chip did not merely light up locally.
    ASSERT_TRUE(waitUntil([&] { return pupil.room->syncMode.value() == SyncMode::active; }));
    EXPECT_EQ(dashboard->selectedSyncMode(), SyncMode::active);
    dashboard->setSyncMode(SyncMode::active);
    // One line for the change and one for the repeated choice of the same chip. The count is
    // relative to sentBefore, and it is read without a wait, so the second send must be logged by
    // the time setSyncMode returns.
    EXPECT_EQ(logged(QStringLiteral("→ action=set_sync_mode")), sentBefore + 2);

    // "I join game": the lead's tile at once, the relay's state, the stored choice.
    dashboard->part<SettingsSwitch>(QStringLiteral("leadJoinSwitch"))->click();
    // Two players are Cai and the lead. The next wait reads the pupil's copy of the state, so the
    // relay must know of the choice as well as the lead's own page.
    ASSERT_TRUE(waitUntil([&] { return dashboard->leadJoins() && dashboard->playerCount() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return pupil.room->lastState() && pupil.room->lastState()->leadIsPlayer; }));
    EXPECT_EQ(prefs()->getBool(ClassroomDashboardWidget::kLeadJoinsKey), true);
    EXPECT_TRUE(dashboard->part<QWidget>(QStringLiteral("leadTile")));
    EXPECT_EQ(dashboard->playerCountText(), QStringLiteral("2 players"));

    // The display PIN shows only after a tap, and no secret reached a log line.
    auto* pin = dashboard->part<QPushButton>(QStringLiteral("displayPinChip"));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->text(), QStringLiteral("Show Display PIN"));
    pin->click();
    GameWindow::settle();
    // The chip is looked up again and not read through pin, because the dashboard may have built a
    // new one in answer to the tap.
    EXPECT_EQ(dashboard->part<QPushButton>(QStringLiteral("displayPinChip"))->text(),
              QStringLiteral("Display PIN: ") + *teacher.room->displayToken());
    // Counted at the end, after the start, the join, the mode changes and the reveal of the PIN
    // have had their chance to log. Both secrets exist by now, since the dereferences need them,
    // so a count of zero says something.
    EXPECT_EQ(logged(*teacher.room->displayToken()), 0);
    EXPECT_EQ(logged(*teacher.room->hostToken()), 0);
}

TEST_F(DashboardTest, APupilsTileWearsItsAccessoriesAndTheDownloadedPicturesInPlaceOfTheirDrawings) {
    // A crown picture of one colour no drawing uses, as the content server
    // places it once the image service has loaded.
    FakeAccessoryImages pictures;
    pictures.initialized = true;
    QImage crown(64, 32, QImage::Format_ARGB32);
    crown.fill(QColor(0xFF, 0x00, 0xFF));
    pictures.images.insert(QStringLiteral("crown_hat"), crown);
    AccessoryImageMeta place;
    place.image = QStringLiteral("hats/crown.png");
    // The box spans 40 to 160 across and 0 to 50 down in design units, so design point (100, 20),
    // probed further down, lies on its centre line and well inside it.
    place.x = 40;
    place.y = 0;
    place.w = 120;
    place.h = 50;
    place.layer = QStringLiteral("front");
    pictures.metas.put(QStringLiteral("crown_hat"), place);

    // The choice covers two things at once: crown_hat has a picture in the fake and must replace
    // its drawing, while the unicorn and the wand both bring a sparkle that must be drawn a single
    // time. The companion slot holds two pets in one comma-separated value.
    const AvatarConfig look(std::nullopt, QStringLiteral("char_robot"),
                            {{QStringLiteral("hat"), QStringLiteral("crown_hat")},
                             {QStringLiteral("wings"), QStringLiteral("angel_wings")},
                             {QStringLiteral("weapon"), QStringLiteral("princess_wand")},
                             {QStringLiteral("aura"), QStringLiteral("fire_aura")},
                             {QStringLiteral("companion"), QStringLiteral("pet_unicorn,pet_dragon")}});
    RoomDevice teacher{deployment};
    RoomDevice pupil{deployment};
    GameWindow window;
    ClassroomDashboardServices services = servicesFor(teacher);
    // The dashboard gets the fake's address. The fake is declared before the window and so
    // outlives the page that draws from it.
    services.avatarImages = &pictures;
    auto* dashboard = new ClassroomDashboardWidget(services);
    window.navigator->push(QStringLiteral("ClassroomDashboard"), dashboard);
    window.show();
    GameWindow::settle();
    startRoom(dashboard);
    auto joined = pupil.room->joinClassroom(look.toJson(), *dashboard->roomCode(), QStringLiteral("Cai"), QStringLiteral("fox"));
    ASSERT_TRUE(finish(joined) && joined.isReady());
    ASSERT_TRUE(waitUntil([&] { return dashboard->tileNames() == QStringList{QStringLiteral("Cai")}; }));
    GameWindow::settle();

    // The lead does not play here and Cai is the one pupil, so the first avatar found is the one
    // on Cai's tile.
    auto* avatar = dashboard->findChild<AvatarCharacterWidget*>();
    ASSERT_NE(avatar, nullptr);
    // The record as sent, without its downloaded character.
    EXPECT_FALSE(avatar->config().characterId());
    AvatarConfig::Changes noCharacter;
    noCharacter.clearCharacter = true;
    // Comparing the JSON covers the whole record, accessories included, and not just the fields a
    // test would think of. The expected side is the look that was sent with its character cleared.
    EXPECT_EQ(avatar->config().toJson().toStdString(), look.copyWith(noCharacter).toJson().toStdString());
    // The tile shows the crown's picture over the head, and each effect once.
    const QImage shown = avatar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const AvatarConfig drawn = avatar->config();
    // Design (100, 20) in a 42 x 42 view: scale 0.15, the box 6 in from the left.
    const QPoint crownSpot(6 + 15, 3);
    EXPECT_EQ(shown.pixelColor(crownSpot), QColor(0xFF, 0x00, 0xFF));
    // The counter-check: the same record at the same size, painted without the image service. If
    // this pixel were magenta too, the match above would not prove that the downloaded picture was
    // used.
    const QImage vector = paintAvatarImage(drawn, shown.size(), false);
    EXPECT_NE(vector.pixelColor(crownSpot), QColor(0xFF, 0x00, 0xFF)) << "the drawn crown without the picture";
    QStringList trace;
    {
        // A throwaway target. The image's pixels start uninitialised, which does not matter
        // because the trace is the one result read from this paint.
        QImage scratch(shown.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&scratch);
        ChibiPainter(drawn, false, &pictures).paint(p, QSizeF(shown.size()), &trace);
    }
    // Takes the trace from the effects step to its end, so the comparison also fails if a second
    // sparkle or another traced step follows the first.
    EXPECT_EQ(trace.mid(trace.indexOf(QStringLiteral("_drawAllEffects"))),
              (QStringList{QStringLiteral("_drawAllEffects"), QStringLiteral("_drawSparkleEffect")}))
        << "the unicorn's and the wand's sparkle once";
}

TEST_F(DashboardTest, AStoredChoiceStartsTheSwitchOnAndMakesTheLeadPlay) {
    // Stored before the dashboard is opened, so that the page finds the choice when it first reads
    // its preferences.
    prefs()->setBool(ClassroomDashboardWidget::kLeadJoinsKey, true);
    RoomDevice teacher{deployment};
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    // The choice is awaited before the start, because the start is what tells the relay whether
    // the lead plays.
    ASSERT_TRUE(waitUntil([&] { return dashboard->leadJoins(); }));
    startRoom(dashboard);
    ASSERT_TRUE(waitUntil([&] { return teacher.room->lastState() && teacher.room->lastState()->leadIsPlayer; }));
    // With an empty nickname the lead is "Lead".
    EXPECT_EQ(teacher.room->lastState()->lead->nickname, QStringLiteral("Lead"));
    EXPECT_EQ(dashboard->tileNames(), QStringList{QStringLiteral("Lead")});
    EXPECT_EQ(dashboard->playerCountText(), QStringLiteral("1 player"));
}

TEST_F(DashboardTest, ARefusedStartStaysIdleWithTheReason) {
    RoomDevice teacher{deployment};
    // Stopped after the device was made and before the button is pressed, so the start itself is
    // what meets a relay that does not answer.
    stopRelay();
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    dashboard->part<QPushButton>(QStringLiteral("startRoom"))->click();
    // The client tries again within its time limit, then says so.
    ASSERT_TRUE(waitUntil([&] {
        // Moves the device's timers on by 500 in each round of the wait, so the retries and the
        // time limit run out without being waited for in real time.
        teacher.advance(500);
        return dashboard->errorText().has_value();
    }));
    EXPECT_EQ(*dashboard->errorText(), QStringLiteral("The classroom relay could not be reached"));
    EXPECT_FALSE(dashboard->busy());
    EXPECT_FALSE(dashboard->roomCode());
    EXPECT_TRUE(dashboard->part<QLabel>(QStringLiteral("errorText")));
    // The button must be usable again, or a teacher could not try once more after the relay
    // returns.
    EXPECT_TRUE(dashboard->part<QPushButton>(QStringLiteral("startRoom"))->isEnabled());
}

TEST_F(DashboardTest, ARoomThatEndsSaysWhyOnTheIdleFace) {
    // A relay that keeps idle sockets, so that only the room's own idle time ends it.
    stopRelay();
    // One day is 86,400,000 ms. It has to be longer than the jump of idleRoomMs + 1000 made below,
    // or the sockets could be dropped first and the room would end for another reason. It is
    // changed while the relay is stopped, so the relay started next runs with it.
    relaySettings.pingTimeoutMs = 24 * 3600'000LL;
    startRelay();
    RoomDevice teacher{deployment};
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    startRoom(dashboard);
    // The extra second puts the clock past the idle limit and not exactly on it.
    relayClock.advance(relaySettings.idleRoomMs + 1000);
    ASSERT_TRUE(settledUntil([&] { return !dashboard->roomCode().has_value(); }));
    EXPECT_EQ(dashboard->errorText(), QStringLiteral("The room closed after a long time without activity"));
    EXPECT_EQ(dashboard->part<QLabel>(QStringLiteral("errorText"))->text(), *dashboard->errorText());

    // The relay comes back from a restart without the room: the lead's re-join says so.
    startRoom(dashboard);
    stopRelay();
    // The client must have noticed the loss before the relay returns; otherwise the restart could
    // come first and the check would not be about a re-join.
    ASSERT_TRUE(waitUntil([&] { return !teacher.room->isConnected(); }));
    startRelay();
    // Moves the client's timers far enough for its reconnect to run. The new relay knows nothing
    // of the old room, so the answer is a refusal and the dashboard falls back to idle.
    teacher.advance(1500);
    ASSERT_TRUE(settledUntil([&] { return !dashboard->roomCode().has_value(); }));
    EXPECT_EQ(dashboard->errorText(), QStringLiteral("No room with this code"));
}

TEST_F(DashboardTest, ATeachersProgramStartedAgainTakesItsRoomBackFromTheDashboard) {
    // Stands for what stays on the teacher's disk. The folder and the store are declared outside
    // the inner block, so they live on while the first device and its window are destroyed.
    QTemporaryDir folder;
    LeadRoomStore store(folder.path());
    QString kept;
    RoomDevice cai{deployment};
    {
        auto teacher = std::make_unique<RoomDevice>(deployment);
        // Set before the dashboard opens, because the page offers the room to take back as soon as
        // it is shown. The store is still empty here, so the next check finds no such button; the
        // second device gets the same store and does show one.
        teacher->room->setLeadRoomStore(&store);
        GameWindow window;
        ClassroomDashboardWidget* dashboard = openDashboard(window, *teacher);
        EXPECT_EQ(dashboard->part<QPushButton>(QStringLiteral("resumeRoom")), nullptr);
        startRoom(dashboard);
        kept = *dashboard->roomCode();
        auto joined = cai.room->joinClassroom(std::nullopt, kept, QStringLiteral("Cai"), QStringLiteral("fox"));
        ASSERT_TRUE(finish(joined));
        ASSERT_TRUE(waitUntil([&] { return dashboard->tileNames().contains(QStringLiteral("Cai")); }));
        // Replaces the dashboard with a blank page and settles, so the page is gone before the
        // device it borrows from. The room is neither left nor closed, so it stays open on the
        // relay with Cai in it.
        window.navigator->replaceAll(QStringLiteral("end"), new QWidget);
        GameWindow::settle();
        // The program dies: its socket goes without a word.
    }
    RoomDevice again{deployment};
    again.room->setLeadRoomStore(&store);
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, again);
    auto* resume = dashboard->part<QPushButton>(QStringLiteral("resumeRoom"));
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->text(), QStringLiteral("Take back room ") + kept);
    resume->click();
    // An empty code does not compare equal to kept, so this waits for the very same room and would
    // not accept a new one.
    ASSERT_TRUE(settledUntil([&] { return dashboard->roomCode() == kept; }));
    EXPECT_TRUE(dashboard->part<QWidget>(QStringLiteral("activeFace")));
    ASSERT_TRUE(waitUntil([&] { return dashboard->tileNames().contains(QStringLiteral("Cai")); }));
    EXPECT_EQ(again.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::teacher, kept}));
    // The lead steers the room again.
    dashboard->setSyncMode(SyncMode::active);
    // The mode arriving on Cai's device shows that the relay accepts the new connection as the
    // lead's, not merely that the dashboard remembered the code.
    ASSERT_TRUE(waitUntil([&] { return cai.room->syncMode.value() == SyncMode::active; }));
}

TEST_F(DashboardTest, ANameWiderThanItsTileEndsInAnEllipsis) {
    RoomDevice teacher{deployment}, pupil{deployment};
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    startRoom(dashboard);
    const QString longName = QStringLiteral("Alexandra Konstantinopoulou");
    auto joined = pupil.room->joinClassroom(std::nullopt, *dashboard->roomCode(), longName, QStringLiteral("panda"));
    ASSERT_TRUE(finish(joined));
    ASSERT_TRUE(settledUntil([&] { return dashboard->tileNames().contains(longName); }));
    ElidedLabel* name = nullptr;
    // text() still holds the full name and shownText() what fits on the tile. The search therefore
    // goes by text(), and the checks below look at the shortened form.
    for (ElidedLabel* l : dashboard->findChildren<ElidedLabel*>(QStringLiteral("tileName")))
        if (l->text() == longName) name = l;
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->shownText().endsWith(QStringLiteral("…"))) << name->shownText().toStdString();
    EXPECT_LT(name->shownText().size(), longName.size());
}

TEST_F(DashboardTest, ReopenedOnTheClientsRoomItShowsTheRoomAtOnceWithoutThePin) {
    // No start is needed: the inherited lead device is in its room already, and the dashboard
    // takes over the client's room as it opens.
    ClassroomDashboardWidget* dashboard = openDashboard(leadWindow, lead);
    ASSERT_EQ(dashboard->roomCode(), code);
    EXPECT_TRUE(dashboard->part<QWidget>(QStringLiteral("activeFace")));
    EXPECT_EQ(dashboard->part<QPushButton>(QStringLiteral("displayPinChip")), nullptr);
    // The switch shows the stored choice (none: off) until the next state push.
    EXPECT_FALSE(dashboard->leadJoins());
    EXPECT_EQ(dashboard->tileNames(), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}));
    EXPECT_EQ(dashboard->playerCountText(), QStringLiteral("2 players"));
    // Used here for its side effect: the relay answers a mode change with a fresh state. That
    // state says the lead plays, so the lead's tile appears in front of the pupils and the count
    // goes from 2 to 3.
    dashboard->setSyncMode(SyncMode::locked);
    ASSERT_TRUE(waitUntil([&] { return dashboard->leadJoins(); }));
    EXPECT_EQ(dashboard->tileNames(), (QStringList{QStringLiteral("Ms Chen"), QStringLiteral("Ann"), QStringLiteral("Bo")}));
    EXPECT_EQ(dashboard->playerCountText(), QStringLiteral("3 players"));
    EXPECT_TRUE(dashboard->part<QLabel>(QStringLiteral("seatLimit")));
    // The room is the client's: leaving the dashboard by its arrow leaves it running.
    dashboard->part<QToolButton>(QStringLiteral("backButton"))->click();
    GameWindow::settle();
    EXPECT_EQ(lead.room->classroomCode(), code);
}

TEST_F(DashboardTest, TheCountRowFollowsThePupilsAndTheLead) {
    ClassroomDashboardWidget* dashboard = openDashboard(leadWindow, lead);
    struct Case {
        int students;
        bool leadPlays;
        std::optional<qint64> seats;
        const char* text;
        bool waiting;
    };
    // The text counts pupils plus a playing lead: 2 pupils and the lead give "3 players", while no
    // pupil and a playing lead give "1 player" in the singular. The placeholder stands for nobody
    // at all, so a lead playing alone already removes it.
    for (const Case& c : {Case{1, false, std::nullopt, "1 player", false}, Case{0, true, 30, "1 player", false},
                          Case{0, false, std::nullopt, "0 players", true}, Case{2, true, 40, "3 players", false}}) {
        ClassroomState state;
        state.classroomCode = code;
        for (int i = 0; i < c.students; ++i) {
            ClassroomStudent student;
            student.name = QStringLiteral("P%1").arg(i);
            state.students.append(student);
        }
        state.leadIsPlayer = c.leadPlays;
        ClassroomLead leadRecord;
        leadRecord.nickname = QStringLiteral("Ms Chen");
        // The lead's record is filled in even when the lead does not play. The tile must follow
        // leadIsPlayer and not the mere presence of a record.
        state.lead = leadRecord;
        state.maxSeats = c.seats;
        dashboard->onState(state);
        GameWindow::settle();
        EXPECT_EQ(dashboard->playerCountText(), QString::fromLatin1(c.text)) << c.students << c.leadPlays;
        EXPECT_EQ(dashboard->part<QWidget>(QStringLiteral("waitingPlaceholder")) != nullptr, c.waiting);
        EXPECT_EQ(dashboard->part<QWidget>(QStringLiteral("leadTile")) != nullptr, c.leadPlays);
        EXPECT_EQ(dashboard->part<QLabel>(QStringLiteral("seatLimit")) != nullptr, c.seats.has_value());
        if (c.seats) {
            // The family emoji is three characters held together by zero-width joiners, written as
            // escapes because they cannot be seen in the source. For 40 seats the label ends in
            // "max 40".
            EXPECT_EQ(dashboard->part<QLabel>(QStringLiteral("seatLimit"))->text(),
                      QStringLiteral("👨\u200D👩\u200D👧 max ") + QString::number(*c.seats));
        }
    }
}

TEST_F(DashboardTest, LeaveRoomKeepsTheRoomAndCloseRoomEndsItForEveryone) {
    ClassroomDashboardWidget* dashboard = openDashboard(leadWindow, lead);
    // Cancel changes nothing.
    dashboard->leaveClassroom();
    answer(&leadWindow, false);
    EXPECT_EQ(topOf(leadWindow), dashboard);
    EXPECT_TRUE(lead.room->classroomCode());
    dashboard->leaveClassroom();
    answer(&leadWindow, true);
    ASSERT_TRUE(waitUntil([&] { return topOf(leadWindow) != dashboard; }));
    EXPECT_FALSE(lead.room->classroomCode());
    // Asks the relay's own table of rooms, since the client has already forgotten the code and
    // could not tell a left room from a closed one.
    EXPECT_NE(rooms->room(code.toStdString()), nullptr);  // the room stays open on the relay

    // Back as the lead, then closing the room for everyone.
    auto attach = lead.room->attachHostSession(code, QString::fromStdString(rooms->room(code.toStdString())->hostToken()));
    // Leaving dropped the lead's place in the room, so it is regained with the host token read
    // from the relay. Without it the close below would have no room to act on.
    ASSERT_TRUE(finish(attach));
    dashboard = openDashboard(leadWindow, lead);
    ASSERT_TRUE(dashboard->roomCode());
    dashboard->stopClassroom();
    // Leaving and closing share one dialog name, so the title is what tells them apart. It is
    // checked before the answer, which takes the dialog away.
    auto* title = question(&leadWindow) ? question(&leadWindow)->findChild<QLabel*>(QStringLiteral("questionTitle")) : nullptr;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("End room?"));
    answer(&leadWindow, true);
    ASSERT_TRUE(waitUntil([&] { return ann.lastEvent("classroom_closed") && bo.lastEvent("classroom_closed"); }));
    EXPECT_EQ(rooms->room(code.toStdString()), nullptr);
    // dashboard may point to a page already deleted; just its address is compared, and it must not
    // be dereferenced from here on.
    EXPECT_NE(topOf(leadWindow), dashboard);
}

TEST_F(DashboardTest, AGameTheHubStartsHasOneLeadPageThatEndsOnFinalScores) {
    hubRoom.emplace(*lead.room);
    ClassroomDashboardServices services = servicesFor(lead);
    // Called when the dashboard opens its hub, which is later than this scope suggests. The hub
    // keeps the address of hubRoom, so that object is a fixture member and not a local of the
    // test, whose locals are gone before TearDown closes the pages.
    services.makeGameHub = [this]() -> QWidget* {
        GameHubServices hub;
        hub.appState = &LWAppState::instance();
        hub.game = env.context;
        hub.room = &*hubRoom;
        hub.roomTimers = &lead.timers;
        const QString folder = env.dir.path();
        hub.preferences = [folder] { return Preferences::open(folder); };
        return new GameHubWidget(hub);
    };
    auto* dashboard = new ClassroomDashboardWidget(services);
    leadWindow.navigator->push(QStringLiteral("ClassroomDashboard"), dashboard);
    GameWindow::settle();
    dashboard->openGameHub();
    GameWindow::settle();
    auto* hub = qobject_cast<GameHubWidget*>(topOf(leadWindow));
    ASSERT_NE(hub, nullptr);
    // The hub's delays and frames run on the environment's own clocks, which are moved by hand.
    // The cards must have come to rest before one is looked up and clicked by position.
    env.delays.advance(1500);
    env.frames.advance(1200);
    HubZoneCard* card = hub->cardWithGame(QStringLiteral("pinyin_rain"));
    ASSERT_NE(card, nullptr);
    // A badge has no widget of its own to click, so its place is worked out: the game's index
    // among the zone's keys picks the rectangle, and the click goes to its centre.
    clickAt(card, card->badgeRect(int(card->zone().gameKeys.indexOf(QStringLiteral("pinyin_rain")))).center());
    env.frames.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return lead.lastEvent("game_started").has_value(); }));
    GameWindow::settle();
    // The hub starts the game while the dashboard beneath it hears the same game_started event. If
    // both opened a page the count would be 2.
    EXPECT_EQ(pagesOf(leadWindow), 1);
    MultiplayerGamePage* page = pageOn(leadWindow);
    ASSERT_NE(page, nullptr);

    // The end of the game closes nothing: the page shows the final scores over the dashboard.
    lead.room->endGame();
    ASSERT_TRUE(waitUntil([&] { return page->leaderboard().has_value(); }));
    GameWindow::settle();
    EXPECT_EQ(topOf(leadWindow), page);
    EXPECT_TRUE(leadWindow.navigator->routeOf(dashboard));

    // A game the room starts while no room game page is open gets its lead page.
    leadWindow.navigator->popUntil([dashboard](const LWRouteInfo& r) { return r.page == dashboard; });
    // Lets the closed game page go first, so the count of 1 awaited below belongs to the page of
    // the newly started game.
    GameWindow::settle();
    ASSERT_TRUE(lead.room->startGame(Json::object(), QStringLiteral("pinyin_rain")));
    ASSERT_TRUE(waitUntil([&] { return pagesOf(leadWindow) == 1; }));
    // "quiz" and unknown games open nothing.
    leadWindow.navigator->popUntil([dashboard](const LWRouteInfo& r) { return r.page == dashboard; });
    GameWindow::settle();
    for (const char* game : {"quiz", "no_such_game"}) {
        // Given straight to the dashboard, so nothing can still be on its way when the count is
        // read. That makes the absence of a page a real answer and not an early one.
        dashboard->onGameEvent(Json{{"type", "game_started"}, {"game_type", game}});
        GameWindow::settle();
        EXPECT_EQ(pagesOf(leadWindow), 0) << game;
    }
}

TEST_F(DashboardTest, TheQuizPageEndsTheRoomGameWhenItClosesAndTheDashboardStays) {
    ClassroomDashboardWidget* dashboard = openDashboard(leadWindow, lead);
    dashboard->startQuiz();
    GameWindow::settle();
    QWidget* quiz = topOf(leadWindow);
    ASSERT_NE(quiz, dashboard);
    EXPECT_EQ(quiz->objectName(), QStringLiteral("RoomQuizPage"));
    ClassroomHostControl* host = quiz->findChild<ClassroomHostControl*>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->phase(), ClassroomHostControl::Phase::building);
    // Started through the room client, without building a quiz in the page first. The page then
    // has a running game to end when it closes.
    ASSERT_TRUE(lead.room->startGame(Json{{"session_code", "Q1"}}, QStringLiteral("quiz")));
    ASSERT_TRUE(waitUntil([&] { return ann.lastEvent("game_started").has_value(); }));
    leadWindow.navigator->pop();
    // pop may leave the page to a deferred deletion, so this wait handles those as well. Ann's
    // event shows that the relay ended the game for the pupils and that the page did not just
    // disappear from the lead's window.
    ASSERT_TRUE(settledUntil([&] { return ann.lastEvent("game_ended").has_value(); }));
    GameWindow::settle();
    EXPECT_EQ(topOf(leadWindow), dashboard);
}

// ---- the presentation display ---------------------------------------------------

class DisplayTest : public DashboardTest {
protected:
    void SetUp() override {
        // The base comes first because it brings up the relay and sets relayPort, which the add-in
        // needs to connect.
        DashboardTest::SetUp();
        addin = std::make_unique<FakePresentationAddin>(
            QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(relayPort)));
        addin->open();
        ASSERT_TRUE(waitUntil([&] { return addin->isOpen(); }));
    }
    void TearDown() override {
        // The reverse order of SetUp: the add-in's connection ends while the relay is still there.
        addin.reset();
        DashboardTest::TearDown();
    }
    std::unique_ptr<FakePresentationAddin> addin;
};

TEST_F(DisplayTest, TheLeadAttachesByTheAddinsQrAndDrivesItsSlides) {
    RoomDevice teacher{deployment};
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    // The task pane's link carries the controller code, not the host token.
    EXPECT_FALSE(addin->taskPaneLink().contains(addin->hostToken()));
    dashboard->part<QPushButton>(QStringLiteral("scanPptQr"))->click();
    GameWindow::settle();
    auto* scanner = qobject_cast<HostQrScanner*>(topOf(window));
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->titleText(), QStringLiteral("Scan PPT QR"));
    // A picture of the add-in's QR, as the camera would give it.
    scanner->cameraView()->offerFrame(onPaper(renderQrPicture(addin->taskPaneLink(), Qt::black, 300, 12)));
    // The room and its PIN come from the scanned link, with nothing typed. The scanner page has to
    // close as well, which is why this wait handles deferred deletions and the next check expects
    // the dashboard on top.
    ASSERT_TRUE(settledUntil([&] { return dashboard->roomCode().has_value(); }));
    EXPECT_EQ(topOf(window), dashboard);
    EXPECT_EQ(*dashboard->roomCode(), addin->roomCode());
    EXPECT_EQ(dashboard->displayPin(), addin->displayPin());
    ASSERT_TRUE(waitUntil([&] { return dashboard->displayBar() != nullptr; }));
    // Slides sent before the lead attached are not seen; the next one is.
    EXPECT_FALSE(dashboard->hasSlide());
    addin->sendSlide();
    ASSERT_TRUE(waitUntil([&] { return dashboard->hasSlide() && dashboard->slidePreview(); }));
    EXPECT_EQ(dashboard->slideNumber(), 1);
    // With a display attached, the control bar takes the place of the quick launch part.
    EXPECT_EQ(dashboard->part<QWidget>(QStringLiteral("quickLaunch")), nullptr);
    DisplayControlBar* bar = dashboard->displayBar();
    EXPECT_EQ(bar->headerText(), QStringLiteral("Lesson 3: My School"));
    EXPECT_EQ(bar->counterText(), QStringLiteral("1 / 5"));
    // The deck is on slide 1 of 5, so there is nothing to go back to and the button has no action.
    EXPECT_FALSE(bar->button(QStringLiteral("← Prev"))->hasAction());

    // Next: the display moves, reports its slide and sends its picture.
    bar->button(QStringLiteral("Next →"))->press();
    // The preview's number comes with the slide event and the bar's counter with the room's state.
    // These are separate messages that may arrive in either order, so both are awaited. The bar is
    // fetched anew because a state push may replace it; the pointer taken above is not used after
    // this.
    ASSERT_TRUE(waitUntil([&] { return dashboard->slideNumber() == 2 && dashboard->displayBar() &&
                                       dashboard->displayBar()->counterText() == QStringLiteral("2 / 5"); }));
    ASSERT_NE(dashboard->slidePreview(), nullptr);
    EXPECT_TRUE(dashboard->slidePreview()->pictureShown());
    EXPECT_EQ(dashboard->slidePreview()->captionNumber(), QStringLiteral("Slide 2"));
    dashboard->displayBar()->button(QStringLiteral("Start"))->press();
    ASSERT_TRUE(waitUntil([&] { return dashboard->displayBar() && dashboard->displayBar()->liveText().contains(QStringLiteral("Live")); }));
    EXPECT_FALSE(dashboard->displayBar()->button(QStringLiteral("Show"))->hasAction());
    QList<QWidget*> chips = dashboard->displayBar()->chips();
    ASSERT_EQ(chips.size(), 4);
    qobject_cast<QPushButton*>(chips.at(3))->click();
    // Waits for at least three and then compares the whole list, so a command sent too often fails
    // the comparison and does not stall the wait.
    ASSERT_TRUE(waitUntil([&] { return addin->commands().size() >= 3; }));
    EXPECT_EQ(addin->commands(), (QStringList{QStringLiteral("slide.next"), QStringLiteral("slideshow.start"),
                                              QStringLiteral("game.start:{\"gameType\":\"pinyin_rain\"}")}));

    // The add-in closes its room: the idle face says why and the slide is gone.
    addin->closeRoom();
    ASSERT_TRUE(waitUntil([&] { return !dashboard->roomCode().has_value(); }));
    // The closing shows its own reason, different from the one for a room that ran out of idle
    // time.
    EXPECT_EQ(dashboard->errorText(), QStringLiteral("Classroom ended by PPT"));
    EXPECT_FALSE(dashboard->hasSlide());
    EXPECT_TRUE(dashboard->part<QWidget>(QStringLiteral("idleFace")));
}

TEST_F(DisplayTest, AWrongTypedKeyLeavesTheIdleFaceWithTheRelaysAnswer) {
    RoomDevice teacher{deployment};
    GameWindow window;
    ClassroomDashboardWidget* dashboard = openDashboard(window, teacher);
    // The room exists and the key alone is wrong, so the refusal comes from the relay and its
    // words are shown. The failed try must leave the page able to attach with the right key right
    // after.
    dashboard->joinAsPptController(addin->roomCode(), std::nullopt, QStringLiteral("not-the-code"));
    ASSERT_TRUE(waitUntil([&] { return dashboard->errorText().has_value(); }));
    EXPECT_FALSE(dashboard->roomCode());
    EXPECT_EQ(*dashboard->errorText(), QStringLiteral("Wrong host token"));
    // Typed without a PIN: attached, and no PIN chip.
    dashboard->joinAsPptController(addin->roomCode(), QString(), addin->controllerCode());
    ASSERT_TRUE(waitUntil([&] { return dashboard->roomCode().has_value(); }));
    // An attach without a PIN gives the dashboard none to show, so the chip is left out altogether
    // and not shown empty.
    EXPECT_EQ(dashboard->part<QPushButton>(QStringLiteral("displayPinChip")), nullptr);
}

// Tests the bar alone, with no relay or dashboard: a state goes in, and the commands it would send
// are collected in sent.
TEST(DisplayBar, ItsButtonsAndChipsFollowThePresentation) {
    struct Sent {
        QString type;
        std::optional<nlohmann::ordered_json> data;
    };
    std::vector<Sent> sent;
    // Builds a bar for a bound display with the given presentation. The callback writes to sent by
    // reference, so sent is declared before the bars and outlives them.
    auto barFor = [&](std::optional<PresentationState> pres) {
        ClassroomState state;
        state.displayBound = true;
        state.presentation = std::move(pres);
        return std::make_unique<DisplayControlBar>(
            state, [&](const QString& t, const std::optional<nlohmann::ordered_json>& d) { sent.push_back({t, d}); });
    };
    // No presentation state: the default name, "Edit", no counter, Prev dimmed.
    auto bar = barFor(std::nullopt);
    EXPECT_EQ(bar->headerText(), QStringLiteral("PPT Display Connected"));
    EXPECT_TRUE(bar->liveText().contains(QStringLiteral("Edit")));
    EXPECT_TRUE(bar->counterText().isEmpty());
    EXPECT_FALSE(bar->button(QStringLiteral("← Prev"))->hasAction());
    EXPECT_TRUE(bar->chips().isEmpty());

    PresentationState pres;
    pres.name = QStringLiteral("Deck");
    pres.slideNumber = 2;
    // A total of 0 means the length is not known, so the counter stays empty although the slide
    // number is 2.
    pres.totalSlides = 0;
    pres.slideshowRunning = true;
    pres.gameTypes = {QStringLiteral("snake"), QStringLiteral("mystery_game")};
    bar = barFor(pres);
    EXPECT_TRUE(bar->counterText().isEmpty());
    bar->button(QStringLiteral("← Prev"))->press();
    ASSERT_EQ(bar->button(QStringLiteral("Start")), nullptr);
    EXPECT_FALSE(bar->button(QStringLiteral("Show"))->hasAction());
    // Pressed on purpose while it has no action. It must add nothing to sent: the count of 3 below
    // is Prev, End and the game chip.
    bar->button(QStringLiteral("Show"))->press();
    bar->button(QStringLiteral("End"))->press();
    EXPECT_EQ(bar->closeAnswersButton(), nullptr);
    ASSERT_EQ(bar->chips().size(), 2);
    // A game the bar does not know is still offered, under its raw key, and the command carries
    // that key unchanged.
    EXPECT_EQ(qobject_cast<QPushButton*>(bar->chips().at(1))->text(), QStringLiteral("🎮 mystery_game"));
    qobject_cast<QPushButton*>(bar->chips().at(1))->click();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, QStringLiteral("slide.previous"));
    EXPECT_EQ(sent[1].type, QStringLiteral("slideshow.end"));
    EXPECT_EQ(sent[2].type, QStringLiteral("game.start"));
    EXPECT_EQ(sent[2].data->dump(), R"({"gameType":"mystery_game"})");

    sent.clear();
    // Back on the first slide, so Prev loses its action even though the slideshow is still
    // running.
    pres.slideNumber = 1;
    pres.activityTypes = {QStringLiteral("multiple_choice"), QStringLiteral("game_launch")};
    // Emptied so that the two chips counted below can come from the activities alone.
    pres.gameTypes.clear();
    bar = barFor(pres);
    EXPECT_FALSE(bar->button(QStringLiteral("← Prev"))->hasAction());
    ASSERT_EQ(bar->chips().size(), 2);
    EXPECT_EQ(qobject_cast<QPushButton*>(bar->chips().at(0))->text(), QStringLiteral("📝 Quiz"));
    // The same rule as for games: multiple_choice has a label of its own, while game_launch falls
    // back to a pin and its raw key. Activities also bring the button that closes the answers,
    // which the bar with just games did not have.
    EXPECT_EQ(qobject_cast<QPushButton*>(bar->chips().at(1))->text(), QStringLiteral("📌 game_launch"));
    qobject_cast<QPushButton*>(bar->chips().at(1))->click();
    ASSERT_NE(bar->closeAnswersButton(), nullptr);
    qobject_cast<QPushButton*>(bar->closeAnswersButton())->click();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, QStringLiteral("activity.activate"));
    EXPECT_EQ(sent[0].data->dump(), R"({"type":"game_launch"})");
    EXPECT_EQ(sent[1].type, QStringLiteral("activity.close"));
    // The close command carries no data at all, which is not the same as carrying an empty object.
    EXPECT_FALSE(sent[1].data);
}

TEST_F(DashboardTest, SlideEventsSetThePreviewAndBadOnesAreIgnored) {
    ClassroomDashboardWidget* dashboard = openDashboard(leadWindow, lead);
    // Wraps the data as the relay would and hands it to the dashboard directly. The calls build on
    // each other, as a later slide may keep what an earlier one set, so their order matters.
    auto slide = [&](Json data) {
        dashboard->onGameEvent(Json{{"type", "classroom_game_event"}, {"event", "presentation_slide"}, {"data", data}});
    };
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A real PNG written through the buffer into png, so the good events below pass the
        // decoding that the bad ones fail.
        FakePresentationAddin::slidePicture(4, QSize(320, 180)).save(&buffer, "PNG");
    }
    const std::string b64 = png.toBase64().toStdString();
    slide({{"slideNumber", 3}});                       // no picture
    slide({{"imageBase64", "***not base64***"}});     // bad Base64
    slide({{"imageBase64", ""}});
    // Checked once after the three bad events: a number without a picture, text that is not Base64
    // and an empty picture. None of them may leave a slide behind, not even the number 3 from the
    // first.
    EXPECT_FALSE(dashboard->hasSlide());
    slide({{"imageBase64", b64}, {"slideNumber", "7"}, {"presentationName", "Deck"}});
    // The number was sent as the text "7" and is read as 7, so a sender may use either form.
    EXPECT_EQ(dashboard->slideNumber(), 7);
    EXPECT_EQ(dashboard->presentationName(), QStringLiteral("Deck"));
    slide({{"imageBase64", b64}});  // keeps the number, clears the name
    EXPECT_EQ(dashboard->slideNumber(), 7);
    EXPECT_FALSE(dashboard->presentationName());
    slide({{"imageBase64", b64}, {"slideNumber", "seven"}});
    // A number that is there but cannot be read clears the old one, while an absent number keeps
    // it: the event before this had none and left 7 in place.
    EXPECT_FALSE(dashboard->slideNumber());
    // Bytes that are no picture: the broken-picture placeholder; the caption reads "Slide".
    SlidePreview broken(QByteArray("not a picture"), 5, std::nullopt);
    EXPECT_FALSE(broken.pictureShown());
    // Without a presentation name the caption falls back to this word. The widget is still built
    // for bytes it cannot decode, and pictureShown is what tells the two cases apart.
    EXPECT_EQ(broken.captionName(), QStringLiteral("Slide"));
    SlidePreview good(png, std::nullopt, QStringLiteral("Deck"));
    EXPECT_TRUE(good.pictureShown());
    // The other half of the caption: with no slide number this part stays empty, and no number is
    // made up.
    EXPECT_TRUE(good.captionNumber().isEmpty());
}

}  // namespace
}  // namespace quillon::test
