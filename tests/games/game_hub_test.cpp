// The game hub on an offscreen window with the real progress service on a
// store in a temporary folder, manual timers and frames, a fake room client
// and a fake mascot: its layouts, the entrance, stars and level chip, the
// lesson indicator and picker with the switching guard, solo and room
// launches with what the hub shows on return, the one-time hint and the
// mascot corner.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/frame/game_keys.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/card/game/game_hub/game_hub_widget.h"
#include "app/pages/card/game/game_hub/hub_decoration_strip.h"
#include "app/pages/card/game/game_hub/hub_header.h"
#include "app/pages/card/game/game_hub/hub_lesson_control.h"
#include "app/pages/card/game/game_hub/hub_level_up_overlay.h"
#include "app/pages/card/game/game_hub/hub_mascot_corner.h"
#include "app/pages/card/game/game_hub/hub_reward_toast.h"
#include "app/pages/card/game/game_hub/hub_room_banner.h"
#include "app/pages/card/game/game_hub/hub_zone_card.h"
#include "app/pages/card/game/game_hub/lesson_picker_sheet.h"
#include "app/pages/classroom/classroom_dashboard_widget.h"
#include "app/pages/classroom/multiplayer_game_page.h"
#include "tests/games/game_env.h"
#include "tests/games/hub_fakes.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <coroutine>
#include <stdexcept>

namespace quillon {
namespace {

using test::clickAt;
using test::FakeHubMascot;
using test::FakeHubRoom;
using test::GameEnv;
using test::GameWindow;

// Holds the lesson rebuild until the test lets it finish (or fail).
struct Gate {
    // The suspended rebuild, empty when nothing waits. There is room for one handle only, so a
    // second rebuild must not start waiting before the first is released.
    std::coroutine_handle<> waiting;
    // Stays true after the first release, so later rebuilds in the same test run through without
    // stopping.
    bool open = false;
    // Read after the wait is over, so a test may set it while the rebuild is already suspended,
    // but before release().
    bool fail = false;
    // Counts the rebuilds begun, whether or not they have finished.
    int calls = 0;
    // Opens the gate and resumes the waiting rebuild, which runs inside this call until it ends or
    // suspends again. The handle is taken out of the field first, so a second release() cannot
    // resume a coroutine that has already gone on. With nothing waiting it only opens the gate.
    void release() {
        open = true;
        if (auto h = std::exchange(waiting, {})) h.resume();
    }
};

// Connects co_await with the gate: an open gate lets the coroutine continue without suspending, a
// closed one stores its handle for release(). It keeps only a pointer, so the gate must outlive
// the wait.
struct GateAwaiter {
    Gate* gate;
    bool await_ready() const { return gate->open; }
    void await_suspend(std::coroutine_handle<> h) { gate->waiting = h; }
    void await_resume() const {}
};

// A click where a person would press: on the innermost child under the point.
void clickInside(QWidget* widget, QPointF at) {
    // The test click goes to the very widget it is given, so the child has to be looked up first
    // and the point mapped into its coordinates. childAt gives null where no child lies; the
    // widget itself is clicked then.
    QWidget* target = widget->childAt(at.toPoint());
    if (!target) return clickAt(widget, at);
    clickAt(target, target->mapFrom(widget, at.toPoint()));
}

// Stands in for the rebuild of the lesson's cards. The task starts running when called, so the
// count rises at once, even while the gate is closed. An exception thrown after the wait reaches
// whoever awaits the task.
QCoro::Task<void> rebuildThrough(Gate* gate) {
    ++gate->calls;
    co_await GateAwaiter{gate};
    if (gate->fail) throw std::runtime_error("word database locked");
}

// Makes one record per QChar, which suits the characters used here, as each is a single UTF-16
// unit. 上学歌 gives three records and the empty one, so four in the list but three to be counted.
ZiCardStruct cardOf(const QString& chars) {
    QList<ZiDataStruct> zis;
    for (const QChar c : chars) zis.append(ZiDataStruct({.zi = QString(c)}));
    zis.append(ZiDataStruct({.zi = QString()}));  // an empty record does not count
    return ZiCardStruct({.word = chars, .ziData = zis});
}

// Sets up a known book, level and lesson for each test and hands the hub its fakes. The hub's
// services point into this fixture's members; the windows are locals of the test bodies, so they
// and their hubs are gone before the members are.
class GameHubTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app state and the game registry are shared by the whole process, so whatever an
        // earlier test left is cleared before this one fills them.
        LWAppState::resetForTests();
        GameRegistry::clearForTests();
        LWAppState& s = LWAppState::instance();
        QList<LessonStruct> lessons;
        // The 1B lesson stands between 1A lessons on purpose: the picker test expects it to be
        // left out and the remaining three to keep their order.
        for (const char* l : {"1A01 上学歌", "1A02 我爱妈妈", "1B01 小小的船", "1A03 大小多少"})
            lessons.append(LessonStruct({.lesson = QString::fromUtf8(l)}));
        // The selected book comes second, after one without lessons, so a lookup that ignored the
        // book's name and took the first would find nothing to list.
        s.bookList() = {BookStruct({.book = QStringLiteral("其他"), .data = {}}),
                        BookStruct({.book = QStringLiteral("小学华文"), .data = lessons})};
        s.setSelectedBookName(QStringLiteral("小学华文"));
        s.setSelectedLevel(QStringLiteral("1A"));
        s.setSelectedLesson(QStringLiteral("1A01 上学歌"));
        // Three and two characters: the lesson indicator must count 5, although the two cards hold
        // 7 records with their empty ones.
        s.setZiCardList({cardOf(QStringLiteral("上学歌")), cardOf(QStringLiteral("我们"))});
        // A static switch that outlives a single test; the mascot corner test turns it off, so it
        // is set again here.
        HubMascotCorner::setBuiltInPictureAvailable(true);
    }
    void TearDown() override {
        // Runs the events and deferred deletions the test left behind before the shared state they
        // might read is reset.
        GameWindow::settle();
        LWAppState::resetForTests();
        GameRegistry::clearForTests();
    }

    // Collects what a hub needs: the shared app state, the manual clocks inside the game context,
    // the fake room and mascot, and callbacks that count or record. The callbacks capture the
    // fixture, so no hub may outlive it.
    GameHubServices services() {
        GameHubServices s;
        s.appState = &LWAppState::instance();
        s.game = env.context;
        s.room = &room;
        s.mascot = &mascot;
        s.rebuildLesson = [this] { return rebuildThrough(&gate); };
        // The folder is captured by value and opened at each call. It is the folder of the
        // progress service's store too, so a test can remove it to make saving fail.
        const QString folder = env.dir.path();
        s.preferences = [folder] { return Preferences::open(folder); };
        s.tapSound = [this] { ++taps; };
        s.haptic = [this](HubHaptic h) { haptics.push_back(h); };
        return s;
    }

    // A hub on a window of the size, above a first page; entrances finished.
    GameHubWidget* openHub(GameWindow& window, bool settleEntrance = true) {
        // The navigator puts a plain page below the hub, so the depth is 2 with the hub on top and
        // 1 once it has closed. The pointer returned is good only until the page is closed.
        auto* hub = window.open(new GameHubWidget(services()));
        if (settleEntrance) finishEntrance();
        return hub;
    }
    void finishEntrance() {
        // The delays go first because they start the later entrances; frames passed before that
        // would not move a card that has not started. Both clocks stand still otherwise, so no
        // test waits in real time.
        env.delays.advance(1500);
        env.frames.advance(1200);
    }
    // Finds the game's card and clicks the middle of its tile, whose index is the key's place in
    // the zone's list. A failed ASSERT leaves only this helper; the test that called it runs on.
    static void tapTile(GameHubWidget* hub, const QString& key) {
        HubZoneCard* card = hub->cardWithGame(key);
        ASSERT_NE(card, nullptr);
        const int i = int(card->zone().gameKeys.indexOf(key));
        clickAt(card, card->tileRect(i).center());
    }
    // As tapTile, but on the tile's badge, which starts a game for the room. The badge shows only
    // to a teacher, so the room must be in that state first.
    static void tapBadge(GameHubWidget* hub, const QString& key) {
        HubZoneCard* card = hub->cardWithGame(key);
        ASSERT_NE(card, nullptr);
        const int i = int(card->zone().gameKeys.indexOf(key));
        clickAt(card, card->badgeRect(i).center());
    }
    // Null when the navigator is empty, so a comparison with the hub fails cleanly instead of
    // following a null entry.
    static QWidget* top(GameWindow& w) { return w.navigator->top() ? w.navigator->top()->page : nullptr; }
    // Closes the page on top and lets the hub's return handling run.
    static void closeTop(GameWindow& w) {
        w.navigator->pop();
        GameWindow::settle();
    }
    // Records results straight in the progress service, in place of playing. They go under flip
    // whichever tile was opened, so only the XP, the coins and the flip star can be expected from
    // it. Two stars bring 20 XP and three bring 25.
    void award(int times, int stars = 2) {
        for (int i = 0; i < times; ++i)
            QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("flip"), 5, stars));
    }

    GameEnv env;
    FakeHubRoom room;
    FakeHubMascot mascot;
    Gate gate;
    int taps = 0;
    std::vector<HubHaptic> haptics;
};

TEST_F(GameHubTest, LaysItselfOutByTheScreenSize) {
    struct Case {
        QSize size;
        HubLayout layout;
        bool floating;  // mascot corner and decoration strip
    };
    // The sizes lie on both sides of the 600 threshold, once for the width and once for the
    // height. 700x599 is wider than high, but 599 times 1.2 is 718.8, so it still counts as
    // portrait; 1000x599 is well past that and is landscape.
    for (const Case c :
         {Case{{599, 1000}, HubLayout::portraitPhone, true}, Case{{600, 1000}, HubLayout::tablet, false},
          Case{{1000, 599}, HubLayout::landscapePhone, true}, Case{{700, 599}, HubLayout::portraitPhone, true}}) {
        GameWindow window(c.size);
        GameHubWidget* hub = openHub(window);
        const std::string at = std::to_string(c.size.width()) + "x" + std::to_string(c.size.height());
        EXPECT_EQ(hub->layoutClass(), c.layout) << at;
        EXPECT_EQ(hub->mascotCorner()->isVisible(), c.floating) << at;
        EXPECT_EQ(hub->decorationStrip()->isVisible(), c.floating) << at;
        HubLessonControl* lesson = hub->lessonControl();
        switch (c.layout) {
        // The tablet layout has no lesson control at all, so null is the expected answer there,
        // while the phone cases must have one before its form is read.
        case HubLayout::tablet: EXPECT_EQ(lesson, nullptr) << at; break;
        case HubLayout::portraitPhone:
            ASSERT_NE(lesson, nullptr);
            EXPECT_EQ(lesson->form(), HubLessonControl::Form::bar) << at;
            EXPECT_TRUE(lesson->isVisible()) << at;
            break;
        case HubLayout::landscapePhone:
            ASSERT_NE(lesson, nullptr);
            EXPECT_EQ(lesson->form(), HubLessonControl::Form::chip) << at;
            // In landscape the chip is a child of the header, while in portrait the control is a
            // bar of its own.
            EXPECT_EQ(lesson->parentWidget(), hub->header()) << at;
            EXPECT_TRUE(hub->header()->landscape());
            break;
        }
        ASSERT_EQ(hub->zoneCards().size(), 6u);
        for (HubZoneCard* card : hub->zoneCards()) {
            EXPECT_EQ(card->compact(), c.layout == HubLayout::tablet);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(QRectF(card->rect()).contains(card->tileRect(i))) << at << " zone " << card->index();
        }
        // The greeting and the hub's page context come on every layout.
        EXPECT_GE(mascot.count(QStringLiteral("appOpen")), 1) << at;
        EXPECT_EQ(mascot.page, PandaPageContext::gameHub);
    }
    // A window turned from portrait to tablet lays the hub out again.
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    window.resize(1280, 800);
    // The new size reaches the hub through events, so they must be settled before the layout is
    // read. The cards are asked for again afterwards, not kept from before the resize.
    GameWindow::settle();
    EXPECT_EQ(hub->layoutClass(), HubLayout::tablet);
    EXPECT_TRUE(hub->zoneCards().front()->compact());
}

TEST_F(GameHubTest, CardsPopInOneAfterAnotherOnceTheProgressHasLoaded) {
    GameWindow window({560, 900});
    // Leaves out finishEntrance, so neither manual clock has moved and each card is still at 0.
    GameHubWidget* hub = openHub(window, false);
    ASSERT_TRUE(hub->progressLoaded());
    EXPECT_TRUE(hub->header()->showsLevelChip());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(hub->entranceValue(k), 0.0) << "card " << k << " not drawn before its start";
    // The first card overshoots its full size early in its entrance and is drawn whole, past its own box.
    env.frames.advance(112);
    HubZoneCard* first = hub->zoneCards()[0];
    ASSERT_GT(first->entrance(), 1.1);
    const QImage overshoot = hub->grab().toImage();
    // A point three pixels above the middle of the card's top edge, in the hub's coordinates. It
    // can show the card's colour only if the overshoot is painted beyond the card's own box. The
    // grabbed image is in device pixels, hence the factor in the next line.
    const QPoint above = first->mapTo(hub, QPoint(first->width() / 2, -3));
    const QColor c = overshoot.pixelColor(above * overshoot.devicePixelRatio());
    EXPECT_GT(c.green(), c.red() + 20) << "the Action Zone's green above the card's box";
    // Only frames had been advanced until here, so the first card's animation began without
    // waiting for a delay; the later ones need the delay clock. Moving one clock at a time
    // separates an animation's start from its progress.
    env.delays.advance(250);  // animations 0, 1 and 2 have started
    EXPECT_TRUE(hub->entranceStarted(2));
    EXPECT_FALSE(hub->entranceStarted(3));
    env.frames.advance(192);
    // Card 0 has now had 112 + 192 = 304 ms of frames, while card 5 is still waiting for its delay
    // and must not have moved.
    EXPECT_GT(hub->zoneCards()[0]->entrance(), 0.9);
    EXPECT_EQ(hub->zoneCards()[5]->entrance(), 0.0);
    finishEntrance();
    for (int i = 0; i < GameHubWidget::kEntranceCount; ++i) EXPECT_TRUE(hub->entranceStarted(i));
    for (HubZoneCard* card : hub->zoneCards()) EXPECT_NEAR(card->entrance(), 1.0, 1e-6);
    // One light pulse for each entrance, counted over the cards and the other animated parts
    // together.
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HubHaptic::light), GameHubWidget::kEntranceCount);
}

TEST_F(GameHubTest, StarsAndLevelChipFollowTheRecordedGames) {
    // Results stored under the games' reward keys light their zones' stars.
    for (const char* key :
         {"whack_bunny", "flappy_bird", "space_shooter", "sentence_builder", "egg_catch", "pinyin_builder"})
        QCoro::waitFor(env.progress->awardGameCompletion(GameKeys::rewardKey(QString::fromLatin1(key)), 7, 2));
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    // One entry per zone index. Six awards light seven stars: three in the first zone, two in the
    // last, and the one stored under bird in two zones.
    const std::vector<int> expected = {3, 1, 0, 0, 1, 2};  // bird counts for adventure and memory
    for (HubZoneCard* card : hub->zoneCards()) EXPECT_EQ(card->stars(), expected[card->index()]) << card->index();
    EXPECT_EQ(hub->header()->levelChipText(),
              QStringLiteral("⚡ Lv %1  🪙 %2").arg(env.progress->level()).arg(env.progress->coins()));
    // Six awards of two stars at 20 XP each.
    EXPECT_EQ(env.progress->level(), 2);  // 120 XP
}

TEST_F(GameHubTest, MusicSwitchTurnsTheMusicOffAndOnAgain) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    ASSERT_TRUE(hub->header()->musicOn());
    clickAt(hub->header(), hub->header()->musicRect().center());
    EXPECT_FALSE(env.progress->bgmEnabled());
    EXPECT_FALSE(hub->header()->musicOn());
    // The second click goes through the same switch, so the test covers both directions, and the
    // stored setting is read as well as what the header shows.
    clickAt(hub->header(), hub->header()->musicRect().center());
    EXPECT_TRUE(env.progress->bgmEnabled());
}

TEST_F(GameHubTest, LessonIndicatorShowsTheLessonAndItsCharacters) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    HubLessonControl* bar = hub->lessonControl();
    EXPECT_EQ(bar->labelText(), QStringLiteral("1A01 上学歌"));
    EXPECT_EQ(bar->badgeText(), QStringLiteral("5 chars"));
    EXPECT_EQ(bar->arrowKind(), QStringLiteral("down"));

    GameWindow zh({560, 900}, false, QStringLiteral("zh_Hans"));
    // A second hub on a Chinese window while the English one is still open: the language comes
    // from the window around the hub, not from a setting for the whole app. The entrance need not
    // finish for the texts to be read.
    GameHubWidget* zhHub = zh.open(new GameHubWidget(services()));
    EXPECT_EQ(zhHub->lessonControl()->badgeText(), QStringLiteral("5 字"));
    EXPECT_TRUE(zhHub->isZh());
}

TEST_F(GameHubTest, WithoutALessonTheIndicatorLeavesTheHub) {
    // Must come before the hub is opened, since SetUp has already selected a lesson.
    LWAppState::instance().setSelectedLesson(QString());
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    HubLessonControl* bar = hub->lessonControl();
    EXPECT_EQ(bar->labelText(), QStringLiteral("No lesson selected"));
    EXPECT_EQ(bar->arrowKind(), QStringLiteral("back"));
    EXPECT_TRUE(bar->badgeText().isEmpty());
    clickAt(bar, bar->rect().center());
    // The click has closed the hub, so bar and hub may no longer be used; only the navigator is
    // asked. The one page left is the plain one below.
    EXPECT_EQ(window.navigator->depth(), 1) << "the hub has been closed";
}

TEST_F(GameHubTest, PickerListsTheLevelsLessonsAndGuardsLaunchesWhileTheNewOneLoads) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    clickAt(hub->lessonControl(), hub->lessonControl()->rect().center());
    LessonPickerSheet* sheet = hub->lessonPicker();
    ASSERT_NE(sheet, nullptr);
    // Only lessons of the selected level 1A, in the book's order; 1B01 is left out.
    EXPECT_EQ(sheet->lessons(), (QStringList{QStringLiteral("1A01 上学歌"), QStringLiteral("1A02 我爱妈妈"),
                                             QStringLiteral("1A03 大小多少")}));
    // The panel takes at most 60 percent of the sheet's height; the extra pixel allows for
    // rounding.
    EXPECT_LE(sheet->panelRect().height(), int(sheet->height() * 0.6) + 1);
    window.grab().save(test::picturePath(QStringLiteral("game_hub/lesson_picker_560x900.png")));

    // The current lesson only closes the sheet.
    sheet->chooseRow(0);
    GameWindow::settle();
    EXPECT_EQ(hub->lessonPicker(), nullptr);
    EXPECT_FALSE(hub->isSwitchingLesson());
    EXPECT_EQ(gate.calls, 0);

    // Another lesson is stored and blocks every launch until its cards are built.
    clickAt(hub->lessonControl(), hub->lessonControl()->rect().center());
    // Opening the picker again makes another sheet, so the pointer from the first one must not be
    // used any more.
    sheet = hub->lessonPicker();
    ASSERT_NE(sheet, nullptr);
    // Row 2 is the third lesson of the filtered list, 1A03. The choice is stored at once, while
    // the rebuild has begun and stands at the closed gate, so the hub stays in its switching state
    // until release().
    clickInside(sheet, sheet->rowRect(2).center());
    EXPECT_TRUE(hub->isSwitchingLesson());
    EXPECT_EQ(LWAppState::instance().selectedLesson(), QStringLiteral("1A03 大小多少"));
    EXPECT_EQ(gate.calls, 1);
    // The depth is read while the switch is under way; taps on the tile and on the badge must
    // leave it as it is.
    const int depth = window.navigator->depth();
    tapTile(hub, QStringLiteral("flip"));
    EXPECT_EQ(window.navigator->depth(), depth);
    EXPECT_EQ(taps, 0) << "not even the tap sound";
    EXPECT_TRUE(mascot.calls.filter(QStringLiteral("gameStart")).isEmpty());
    // Nor is a room game started for a page that would not open.
    room.becomeTeacher(QStringLiteral("K7P2QD"));
    tapBadge(hub, QStringLiteral("flip"));
    EXPECT_TRUE(room.starts.empty());
    EXPECT_EQ(window.navigator->depth(), depth);

    gate.fail = true;  // a failing rebuild is logged and the hub becomes usable again
    gate.release();
    GameWindow::settle();
    EXPECT_FALSE(hub->isSwitchingLesson());
    EXPECT_EQ(haptics.back(), HubHaptic::medium);
    // A failed rebuild does not bring the old lesson back: the new choice stays selected.
    EXPECT_EQ(LWAppState::instance().selectedLesson(), QStringLiteral("1A03 大小多少"));
    tapTile(hub, QStringLiteral("flip"));
    EXPECT_EQ(window.navigator->depth(), depth + 1);
}

TEST_F(GameHubTest, PickerDoesNotOpenWithoutTheBookOrItsLessons) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    LWAppState::instance().setSelectedLevel(QStringLiteral("2A"));
    // Waiting for the task works here because it ends without a sheet that would need an answer.
    QCoro::waitFor(hub->showLessonPicker());
    EXPECT_EQ(hub->lessonPicker(), nullptr);
    // Restores the level first, so that the second check fails to open for the missing book alone.
    LWAppState::instance().setSelectedLevel(QStringLiteral("1A"));
    LWAppState::instance().setSelectedBookName(QStringLiteral("missing"));
    QCoro::waitFor(hub->showLessonPicker());
    EXPECT_EQ(hub->lessonPicker(), nullptr);
}

TEST_F(GameHubTest, SoloGameReturnsToTheRewardToastAndTheMascotsLine) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    tapTile(hub, QStringLiteral("flip"));
    ASSERT_NE(top(window), hub);
    EXPECT_EQ(top(window)->objectName(), QStringLiteral("FlipGameWidget"));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(mascot.count(QStringLiteral("gameStart:flipgame")), 1);
    // Read after the launch and before the award, so the difference below is exactly what this one
    // game earned.
    const int coins = env.progress->coins();
    award(1, 2);  // 20 XP: one of the lines for fewer than three stars
    closeTop(window);
    ASSERT_EQ(top(window), hub);
    EXPECT_TRUE(hub->showsRewardToast());
    EXPECT_EQ(hub->rewardToast()->text(), QStringLiteral("✨ +20 XP   🪙 +%1").arg(env.progress->coins() - coins));
    EXPECT_EQ(mascot.count(QStringLiteral("gameComplete:1")), 1);
    EXPECT_FALSE(hub->showsLevelUp());
    EXPECT_EQ(hub->header()->levelChipText(), QStringLiteral("⚡ Lv 1  🪙 %1").arg(env.progress->coins()));
    EXPECT_EQ(hub->cardWithGame(QStringLiteral("flip"))->stars(), 1);

    // A second game within the 3 s replaces the numbers; the first return's timer still hides the toast.
    env.delays.advance(2000);
    tapTile(hub, QStringLiteral("flappy_bird"));
    EXPECT_EQ(top(window)->objectName(), QStringLiteral("FlappyBirdControl"));
    award(1, 3);  // 25 XP: a three-star line
    closeTop(window);
    // 25 and not 45: the toast shows the gain of the latest game, not the sum of both.
    EXPECT_EQ(hub->xpGained(), 25);
    EXPECT_EQ(mascot.count(QStringLiteral("gameComplete:3")), 1);
    env.delays.advance(1000);
    EXPECT_FALSE(hub->showsRewardToast());
    EXPECT_FALSE(hub->rewardToast()->isVisible());
}

// A game whose award could not be written: the toast says so and shows no gains.
TEST_F(GameHubTest, AGameWhoseAwardWasNotSavedReturnsToProgressNotSaved) {
    for (const char* language : {"en", "zh_Hans"}) {
        SCOPED_TRACE(language);
        GameWindow window({560, 900}, false, QString::fromLatin1(language));
        GameHubWidget* hub = openHub(window);
        tapTile(hub, QStringLiteral("flip"));
        // Without its folder the store cannot be written, so the award is lost. The folder is made
        // again only after the hub has returned, and the next language then starts with a place to
        // save in.
        ASSERT_TRUE(QDir(env.dir.path()).removeRecursively());
        award(1, 2);
        closeTop(window);
        ASSERT_TRUE(QDir().mkpath(env.dir.path()));
        EXPECT_TRUE(hub->showsRewardToast());
        // The gain must read 0, so that the toast does not promise XP that was never stored.
        EXPECT_EQ(hub->xpGained(), 0);
        EXPECT_EQ(hub->rewardToast()->text(), QString::fromLatin1(language) == QLatin1String("en")
                                                   ? QStringLiteral("Progress not saved")
                                                   : QStringLiteral("进度未保存"));
    }
}

TEST_F(GameHubTest, LevelUpShowsTheOverlayUnderTheToastUntilItsButton) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    tapTile(hub, QStringLiteral("snake"));
    award(3);  // 60 XP: past level 1
    closeTop(window);
    EXPECT_TRUE(hub->showsLevelUp());
    HubLevelUpOverlay* overlay = hub->levelUpOverlay();
    EXPECT_EQ(overlay->level(), 2);
    EXPECT_EQ(overlay->levelText(), QStringLiteral("Level 2"));
    EXPECT_EQ(mascot.count(QStringLiteral("levelUp")), 1);
    // A level-up has its own mascot line, which takes the place of the line for a completed game.
    EXPECT_FALSE(mascot.calledStartingWith(QStringLiteral("gameComplete")));
    EXPECT_TRUE(hub->showsRewardToast());
    // Sibling widgets are stacked in the order of their parent's child list, later ones on top, so
    // the toast's index must be the higher one.
    const QList<QObject*> order = hub->children();
    EXPECT_GT(order.indexOf(hub->rewardToast()), order.indexOf(overlay)) << "the toast stays above the overlay";
    env.frames.advance(700);
    EXPECT_NEAR(overlay->value(), 1.0, 1e-6);
    window.grab().save(test::picturePath(QStringLiteral("game_hub/level_up_560x900.png")));
    // Only the button hides it; the toast's end does not.
    clickAt(overlay, QPointF(10, 10));
    // 3000 ms is the toast's time, so this lets its timer run out while the overlay is open.
    env.delays.advance(3000);
    EXPECT_TRUE(hub->showsLevelUp());
    clickAt(overlay, overlay->buttonRect().center());
    EXPECT_FALSE(hub->showsLevelUp());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(GameHubTest, AGameLeftWithoutAResultShowsNothing) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    tapTile(hub, QStringLiteral("tetris"));
    // Looked up below the page on top, since the navigator's page is the widget around the game
    // and not the control itself.
    auto* control = top(window)->findChild<TetrisGameControl*>();
    ASSERT_NE(control, nullptr);
    control->confirmExit();  // the game runs from the start: it asks, and the pupil quits
    GameWindow::settle();
    // The dialog is searched from the window down, so the test does not depend on which widget it
    // was put in.
    auto* question = window.findChild<GameExitDialog*>();
    ASSERT_NE(question, nullptr);
    clickAt(question, question->currentLayout().confirmButton.center());
    GameWindow::settle();
    // No award was recorded, so there is no gain for the hub to show on return.
    ASSERT_EQ(top(window), hub);
    EXPECT_FALSE(hub->showsRewardToast());
    EXPECT_FALSE(hub->showsLevelUp());
    EXPECT_FALSE(mascot.calledStartingWith(QStringLiteral("gameComplete")));
}

TEST_F(GameHubTest, RoomBadgesAndBannerFollowTheRoomInformation) {
    GameWindow window({1280, 800});
    GameHubWidget* hub = openHub(window);
    // Asks for the cards anew at each call, so the answer is the current one after each change of
    // the room. No events are settled between the changes and the checks: the hub must follow at
    // once.
    const auto badges = [hub] { return hub->zoneCards().front()->showsBadges(); };
    EXPECT_FALSE(badges());
    EXPECT_FALSE(hub->roomBanner()->isVisible());
    // A pupil sees neither badges nor banner, even with a room code.
    room.becomePupil(QStringLiteral("ABC123"));
    EXPECT_FALSE(badges());
    EXPECT_FALSE(hub->roomBanner()->isVisible());
    room.becomeTeacher(QString());  // badges before the code is known; the banner only with it
    EXPECT_TRUE(badges());
    EXPECT_FALSE(hub->roomBanner()->isVisible());
    room.becomeTeacher(QStringLiteral("K7P2QD"));
    EXPECT_TRUE(hub->roomBanner()->isVisible());
    EXPECT_EQ(hub->roomBanner()->code(), QStringLiteral("K7P2QD"));
    clickAt(hub->roomBanner(), hub->roomBanner()->rect().center());
    EXPECT_NE(qobject_cast<ClassroomDashboardWidget*>(top(window)), nullptr);
}

TEST_F(GameHubTest, RoomStartSendsTheGameWithTheLessonAndEndsItWhenThePageCloses) {
    GameWindow window({1280, 800});
    GameHubWidget* hub = openHub(window);
    room.becomeTeacher(QStringLiteral("K7P2QD"));
    tapBadge(hub, QStringLiteral("reading_comprehension"));
    ASSERT_EQ(room.starts.size(), 1u);
    EXPECT_EQ(room.starts[0].gameType, QStringLiteral("comprehension"));
    // ordered_json keeps the order in which keys were written and dump() turns it into text, so
    // the comparison also fixes the order of the keys that are sent. The reading game carries a
    // grade level; the flip game further down must be sent without one.
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(
        R"({"gradeLevel":3,"hostLesson":{"bookName":"小学华文","lesson":"1A01 上学歌","level":"1A","syllabus":"2024"}})");
    EXPECT_EQ(room.starts[0].config.dump(), expected.dump());
    auto* page = qobject_cast<MultiplayerGamePage*>(top(window));
    ASSERT_NE(page, nullptr);
    env.frames.advance(500);
    window.grab().save(test::picturePath(QStringLiteral("game_hub/room_game_page_1280x800.png")));
    EXPECT_EQ(page->game()->id(), QStringLiteral("comprehension"));
    EXPECT_EQ(page->role(), GameRole::lead);
    // SetUp emptied the registry, so finding the game here shows that it was registered in the
    // course of this test.
    ASSERT_NE(GameRegistry::byId(QStringLiteral("comprehension")), nullptr);
    // The room game must go on while its page is open; the end is sent only on closing.
    EXPECT_EQ(room.ends, 0);
    // Closing it ends the room game.
    closeTop(window);
    EXPECT_EQ(room.ends, 1);
    EXPECT_EQ(top(window), hub);

    tapBadge(hub, QStringLiteral("flip"));
    EXPECT_EQ(room.starts.back().gameType, QStringLiteral("flip_game"));
    EXPECT_EQ(room.starts.back().config.dump(),
              nlohmann::ordered_json::parse(
                  R"({"hostLesson":{"bookName":"小学华文","lesson":"1A01 上学歌","level":"1A","syllabus":"2024"}})")
                  .dump());
}

TEST_F(GameHubTest, RoomStartThatWasNotSentReportsTheFailureAndOpensNothing) {
    GameWindow window({1280, 800});
    // The window owns the host as its parent. It is there before the hub opens, so messages have a
    // place to appear.
    new MessageBarHost(&window);
    GameHubWidget* hub = openHub(window);
    room.becomeTeacher(QStringLiteral("K7P2QD"));
    // Lets the casting hint, which a room code brings up, appear first, so the error message below
    // has to replace it on the bar.
    GameWindow::settle();
    // Without the host token the fake room still notes the request, but the start fails. That is
    // why one start is counted although no page opens, no end is sent and no tap is heard.
    room.hostToken = false;
    const int depth = window.navigator->depth();
    tapBadge(hub, QStringLiteral("whack_bunny"));
    ASSERT_EQ(room.starts.size(), 1u);
    EXPECT_EQ(window.navigator->depth(), depth);
    EXPECT_FALSE(hub->lastRoomStartError().isEmpty());
    EXPECT_EQ(MessageBarHost::of(hub)->currentMessage(), hub->lastRoomStartError());
    EXPECT_EQ(room.ends, 0);
    EXPECT_EQ(taps, 0);
}

TEST_F(GameHubTest, RoomGameEndsEvenWhenTheHubHasGoneButShowsNothing) {
    GameWindow window({1280, 800});
    GameHubWidget* hub = openHub(window);
    room.becomeTeacher(QStringLiteral("K7P2QD"));
    tapBadge(hub, QStringLiteral("snake"));
    ASSERT_NE(qobject_cast<MultiplayerGamePage*>(top(window)), nullptr);
    // Enough XP for a level-up, so a hub that still handled the return would make the mascot speak
    // its line, which the last check would notice.
    award(3);
    // The whole stack goes (the window closes): the hub first, then the room page.
    window.navigator->replaceAll(QStringLiteral("other"), new QWidget);
    GameWindow::settle();
    EXPECT_EQ(room.ends, 1);
    EXPECT_FALSE(mascot.calledStartingWith(QStringLiteral("levelUp")));
}

TEST_F(GameHubTest, CastingHintShowsOnceForATeacherWithACode) {
    GameWindow window({1280, 800});
    MessageBarHost* bar = new MessageBarHost(&window);
    GameHubWidget* hub = openHub(window);
    room.becomeTeacher(QString());
    GameWindow::settle();
    EXPECT_FALSE(bar->isShowing()) << "not before the room code is known";
    room.becomeTeacher(QStringLiteral("K7P2QD"));
    GameWindow::settle();
    EXPECT_TRUE(bar->currentMessage().startsWith(QStringLiteral("Tip: Tap a game card")));
    // Opens the store from the test's side to see that the hint was marked as shown in the saved
    // preferences, where the next hub will look.
    EXPECT_EQ(Preferences::open(env.dir.path())->getBool(QString::fromLatin1(GameHubWidget::kCastingHintKey)), true);
    // Clears the first hint from the bar, so that anything showing at the end can only come from
    // the second hub.
    bar->hideCurrentMessageBar();
    closeTop(window);
    Q_UNUSED(hub);
    window.open(new GameHubWidget(services()));
    GameWindow::settle();
    EXPECT_FALSE(bar->isShowing());
}

TEST_F(GameHubTest, MascotCornerShowsEachLineForFourSeconds) {
    GameWindow window({560, 900});
    GameHubWidget* hub = openHub(window);
    EXPECT_EQ(hub->mascotCorner()->pictureKey(), QStringLiteral("phone-floating-p-neutral"));
    EXPECT_EQ(hub->mascotCorner()->pictureSource(), QStringLiteral("builtIn"));
    mascot.speak(QStringLiteral("Hello!"), QStringLiteral("你好！"));
    EXPECT_TRUE(hub->showsMascotBubble());
    EXPECT_EQ(hub->mascotBubbleText(), QStringLiteral("Hello!"));
    env.delays.advance(3000);
    mascot.speak(QStringLiteral("Let's play!"), QStringLiteral("一起玩吧！"));
    EXPECT_EQ(hub->mascotCorner()->bubbleText(), QStringLiteral("Let's play!"));
    env.delays.advance(1000);  // the first line's 4 s are up
    EXPECT_FALSE(hub->showsMascotBubble());
    EXPECT_FALSE(hub->mascotCorner()->bubbleShown());

    clickAt(hub->mascotCorner(), hub->mascotCorner()->pictureRect().center());
    EXPECT_EQ(mascot.count(QStringLiteral("tap")), 1);

    GameWindow zh({1000, 500}, false, QStringLiteral("zh_Hans"));
    GameHubWidget* zhHub = openHub(zh);
    // A line is spoken in both languages at once, and each hub picks the one of its own window.
    // The English hub is still open and hears the same mascot.
    mascot.speak(QStringLiteral("Hello!"), QStringLiteral("你好！"));
    EXPECT_EQ(zhHub->mascotBubbleText(), QStringLiteral("你好！"));
    EXPECT_EQ(zhHub->mascotCorner()->pictureKey(), QStringLiteral("phone-floating-l-neutral"));
    QPixmap pose(40, 40);
    pose.fill(Qt::red);
    mascot.poseImage = pose;
    // Setting the picture alone tells nobody; the hub looks again when the change is announced.
    // The order of choice shown here is the mascot's pose, then the built-in picture, then an
    // emoji when both are missing.
    mascot.notifier.announceChange();
    EXPECT_EQ(zhHub->mascotCorner()->pictureSource(), QStringLiteral("pose"));
    mascot.poseImage = QPixmap();
    HubMascotCorner::setBuiltInPictureAvailable(false);
    mascot.notifier.announceChange();
    EXPECT_EQ(zhHub->mascotCorner()->pictureSource(), QStringLiteral("emoji"));
}

TEST_F(GameHubTest, RendersWholeAtEverySizeAndLook) {
    // The teacher's room comes before the loop, so all 24 pictures (six sizes, two brightnesses,
    // two languages) are taken with a room open.
    room.becomeTeacher(QStringLiteral("K7P2QD"));
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900), QSize(1000, 560), QSize(900, 420)})
        for (const bool dark : {false, true})
            for (const char* language : {"en", "zh_Hans"}) {
                GameWindow window(size, dark, QString::fromLatin1(language));
                GameHubWidget* hub = openHub(window);
                mascot.speak(QStringLiteral("Let's play a game together!"), QStringLiteral("我们一起玩游戏吧！"));
                const QString name = QStringLiteral("game_hub/hub_%1x%2_%3_%4.png")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(QString::fromLatin1(language));
                hub->grab().save(test::picturePath(name));
                // The landscape row scrolls sideways; the other layouts fit the width.
                for (HubZoneCard* card : hub->zoneCards()) {
                    if (hub->layoutClass() == HubLayout::landscapePhone) break;
                    const QRect on = QRect(card->mapTo(hub, QPoint(0, 0)), card->size());
                    EXPECT_GE(on.left(), 0) << name.toStdString();
                    EXPECT_LE(on.right(), hub->width()) << name.toStdString() << " card " << card->index();
                    // Fitting the width is not enough: a card squeezed below its minimum hint
                    // would lie inside the hub and still cut its own content.
                    EXPECT_GE(card->width(), card->minimumSizeHint().width()) << name.toStdString();
                }
            }
}

// A phone on its side, with and without the room's banner, at rest and
// scrolled to the end: the row shows whole zones only (a zone is on screen
// whole or not at all), and the panda's corner, bubble included, stands clear
// of every zone.
TEST_F(GameHubTest, OnAPhoneOnItsSideNoZoneIsCutAndThePandaStandsClear) {
    for (const QSize size : {QSize(900, 420), QSize(1000, 560)})
        for (const bool inRoom : {false, true})
            for (const char* language : {"en", "zh_Hans"}) {
                if (inRoom) room.becomeTeacher(QStringLiteral("K7P2QD"));
                GameWindow window(size, false, QString::fromLatin1(language));
                GameHubWidget* hub = openHub(window);
                ASSERT_EQ(hub->layoutClass(), HubLayout::landscapePhone);
                // Spoken before anything is measured, so the corner's rectangle includes the
                // bubble.
                mascot.speak(QStringLiteral("Let's play a game together!"), QStringLiteral("我们一起玩游戏吧！"));
                auto* scroll = hub->findChild<QScrollArea*>(QStringLiteral("zoneScroll"));
                ASSERT_NE(scroll, nullptr);
                const std::string look = std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                         (inRoom ? " room " : " ") + language;
                for (const bool atEnd : {false, true}) {
                    scroll->horizontalScrollBar()->setValue(atEnd ? scroll->horizontalScrollBar()->maximum() : 0);
                    // The scroll view, the corner and the cards are all mapped into the hub's
                    // coordinates, because their rectangles can be compared only there.
                    const QRect view(scroll->viewport()->mapTo(hub, QPoint(0, 0)), scroll->viewport()->size());
                    const HubMascotCorner* corner = hub->mascotCorner();
                    const QRect panda(corner->mapTo(hub, QPoint(0, 0)), corner->size());
                    int whole = 0;
                    for (HubZoneCard* card : hub->zoneCards()) {
                        const QRect on(card->mapTo(hub, QPoint(0, 0)), card->size());
                        // Zones scrolled wholly out of sight are passed over; one that shows even
                        // a single pixel has to lie entirely within the view.
                        if (!on.intersects(view)) continue;
                        EXPECT_TRUE(view.contains(on)) << look << (atEnd ? " at the end" : "") << ": zone "
                                                       << card->index() << " is cut";
                        EXPECT_FALSE(on.intersects(panda)) << look << ": the panda's corner stands on zone "
                                                           << card->index();
                        ++whole;
                    }
                    // Without this count the loop would also pass with no zone on screen at all.
                    EXPECT_GE(whole, 2) << look;
                }
                // The room is a member of the fixture and outlives the window, so it is cleared
                // here; otherwise the passes without a room at the second size would still have
                // one.
                room.info.setValue(std::nullopt);
            }
}

// A card the layout has not sized yet (its entrance may start before) is
// painted from no picture: nothing paints on a pixmap of no pixels.
TEST_F(GameHubTest, ACardNotLaidOutYetPaintsNothing) {
    // Begins before the card exists, so a warning Qt logs for painting on an empty pixmap is
    // caught from the first moment.
    test::LogCapture log;
    HubZoneCard card(gameZones().front(), 0, false);
    // A widget that was never laid out still has a default size, so the empty size has to be set
    // explicitly.
    card.resize(0, 0);
    EXPECT_TRUE(card.picture().isNull());
    card.resize(300, 200);
    EXPECT_FALSE(card.picture().isNull());
    EXPECT_TRUE(log.matching(QStringLiteral("QPainter")).isEmpty()) << log.lines().join('\n').toStdString();
}

TEST_F(GameHubTest, TilesReadInTheAppLanguage) {
    GameWindow zh({560, 900}, true, QStringLiteral("zh_Hans"));
    GameHubWidget* hub = openHub(zh);
    const QImage picture = hub->grab().toImage();
    picture.save(test::picturePath(QStringLiteral("game_hub/hub_560x900_dark_zh.png")));
    EXPECT_TRUE(hub->isZh());
    EXPECT_EQ(hub->cardWithGame(QStringLiteral("flip"))->tileTitle(0), QStringLiteral("翻转"));
    EXPECT_EQ(hub->cardWithGame(QStringLiteral("stroke_order"))->tileTitle(1), QStringLiteral("笔顺"));
    // The first card is drawn: its gradient colours the middle of its top band.
    HubZoneCard* card = hub->zoneCards().front();
    // The middle of the card's width, ten pixels below its padding, mapped into the hub and then
    // scaled to the picture's device pixels.
    const QPoint at = card->mapTo(hub, QPoint(card->width() / 2, 10 + HubZoneCard::kPadding));
    const QColor c = picture.pixelColor(at * picture.devicePixelRatio());
    EXPECT_GT(c.green(), c.red()) << "the Action Zone's green";
}

// Every text of the hub follows the UI language, both ways; the tiles carry
// the games' own names.
TEST_F(GameHubTest, TheHubsTextsFollowTheUiLanguageBothWays) {
    // Each row gives the texts for one window. Title and subtitle are the same pair in both
    // languages with the places swapped: the UI language on top, the other one below.
    struct Case {
        const char* language;
        QSize size;
        const char16_t *title, *subtitle, *zone, *zoneSub, *whack, *flappy, *maze;
    } cases[] = {
        {"en", {560, 900}, u"Game Hub", u"游戏中心", u"Action Zone", u"动作游戏", u"Whack-a-Bunny", u"Flappy Gates",
         u"Maze Chase"},
        {"en", {1280, 800}, u"Game Hub", u"游戏中心", u"Action Zone", u"动作游戏", u"Whack-a-Bunny", u"Flappy Gates",
         u"Maze Chase"},
        {"zh_Hans", {560, 900}, u"游戏中心", u"Game Hub", u"动作游戏", u"Action Zone", u"打兔子", u"飞越拼音门",
         u"字·吃豆豆"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        GameWindow window(c.size, false, QString::fromLatin1(c.language));
        GameHubWidget* hub = openHub(window);
        EXPECT_EQ(hub->header()->title(), QString::fromUtf16(c.title));
        EXPECT_EQ(hub->header()->subtitle(), QString::fromUtf16(c.subtitle));
        HubZoneCard* action = hub->cardWithGame(QStringLiteral("whack_bunny"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->zoneTitle(), QString::fromUtf16(c.zone));
        EXPECT_EQ(action->zoneSubtitle(), QString::fromUtf16(c.zoneSub));
        EXPECT_EQ(action->tileTitle(0), QString::fromUtf16(c.whack));
        EXPECT_EQ(action->tileTitle(1), QString::fromUtf16(c.flappy));
        EXPECT_EQ(hub->cardWithGame(QStringLiteral("pacman"))->tileTitle(2), QString::fromUtf16(c.maze));
    }
    // The game's own name, as its page and dialogs show it.
    EXPECT_EQ(GameKeys::nameEn(QStringLiteral("whack_bunny")), QStringLiteral("Whack-a-Bunny"));
    EXPECT_EQ(GameKeys::nameZh(QStringLiteral("whack_bunny")), QStringLiteral("打兔子"));
    EXPECT_EQ(GameKeys::nameZh(QStringLiteral("flappy_bird")), QStringLiteral("飞越拼音门"));
}

}  // namespace
}  // namespace quillon
