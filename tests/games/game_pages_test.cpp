// The solo game pages of every game with one: each opens (through the
// router where it has a route), hosts its game in solo form, can be left with the exit question
// and ends with the completion dialog showing what the progress service
// recorded; the frames' back buttons, focus handling and sizes.

#include "app/app_state/app_state_notifier.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_keys.h"
#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/pages/card/game/game_page/game_host_page.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/custom_code/games/snake/snake_game_control.h"
#include "app/routes/app_routes.h"
#include "tests/games/game_env.h"
#include "tests/support/test_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

#include <optional>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Opens the solo game pages in a test window and follows each from opening to leaving, with the
// progress service showing what was recorded. A test usually opens a page above another one, so a
// navigator depth of 1 means that the page was left. Questions and dialogs are looked up in the
// window's widget tree and answered by clicks or by their back call. Rounds move on by hand
// through the environment's game time and its separate delays, while settling the window lets
// pending events and coroutines run before a check.
StandInGameControl* standIn(GamePage* page) { return qobject_cast<StandInGameControl*>(page->control()); }

// A page in the pinyin builder's frame hosting the stand-in game: every game's
// page has its own control now, and the stand-in's buttons open its exit
// question and its completion dialog at will.
class StandInPage : public GameHostPage {
public:
    // pageSpec() has to be static, because it supplies the base class's argument before this
    // object exists.
    explicit StandInPage(const GameContext& game) : GameHostPage(pageSpec(), true, game) {}
    static Spec pageSpec() {
        // A copy of the registered spec, of which only the name and the build function change. The
        // frame and the back action stay the pinyin builder's, so the page's own back button still
        // asks.
        Spec s = *gamePageSpec(QStringLiteral("pinyin_builder"));
        s.pageName = QStringLiteral("StandInPage");
        // The control is created as a child of the parent it is given, so it is deleted together
        // with it.
        s.build = [](QWidget* parent, const GameControlArgs& args, const GameContext& game) -> QWidget* {
            return new StandInGameControl(QStringLiteral("pinyin_builder"), args, game, parent);
        };
        return s;
    }
};

// Finds the question still waiting for an answer. An answered dialog can remain in the widget tree
// for a while, so finished ones are passed over, and null means that nothing is being asked.
GameExitDialog* exitDialog(QWidget* window) {
    for (GameExitDialog* d : window->findChildren<GameExitDialog*>())
        if (!d->isFinished()) return d;
    return nullptr;
}

class GamePagesTest : public ::testing::Test {
protected:
    // Waiters resumed by the windows' closing run while the fixture still exists.
    void TearDown() override { GameWindow::settle(); }
    // Opens the page of a game that has one, by default with another page below it so that it can
    // be left. An unknown key or a page of another type records a failure and gives null, which
    // the caller has to check before using the result.
    GamePage* openPage(GameWindow& window, const QString& key, bool withPageBelow = true) {
        auto* page = qobject_cast<GamePage*>(buildGamePage(key, env.context));
        EXPECT_NE(page, nullptr) << key.toStdString();
        if (!page) return nullptr;
        return window.open(page, withPageBelow);
    }
    // The stack may be empty, so the top entry is tested before its page is compared.
    bool isTop(GameWindow& window, QWidget* page) {
        return window.navigator->top() && window.navigator->top()->page == page;
    }
    GameEnv env;
};

TEST_F(GamePagesTest, EveryPageHostsItsGameInSoloFormInItsFrame) {
    // Every game but the two the hub opens as their controls has a page.
    const QStringList keys = gamePageKeys();
    // The two left out are flappy_bird and space_shooter, checked by name below so that the right
    // two are missing and not just any two.
    ASSERT_EQ(keys.size(), GameCatalog::all().size() - 2);
    EXPECT_FALSE(keys.contains(QStringLiteral("flappy_bird")));
    EXPECT_FALSE(keys.contains(QStringLiteral("space_shooter")));
    for (const QString& key : keys) {
        // A window for each game, so that one page with its control is gone before the next is
        // opened.
        GameWindow window;
        GamePage* page = openPage(window, key);
        ASSERT_NE(page, nullptr);
        // The game's own control, not the stand-in, over the whole page.
        ASSERT_NE(page->control(), nullptr) << key.toStdString();
        EXPECT_EQ(standIn(page), nullptr) << key.toStdString();
        EXPECT_EQ(page->objectName(), GameCatalog::byHubKey(key)->hostPage.pageName);
        EXPECT_EQ(page->control()->geometry(), page->rect()) << key.toStdString();
        EXPECT_GE(page->buildCount(), 2) << "rebuilt once after its first frame";
        // Both sides are yes-or-no values: a model has to exist on the other pages and has to be
        // absent on the reading page, so either mistake fails.
        EXPECT_EQ(page->model() != nullptr, key != QLatin1String("reading_comprehension")) << key.toStdString();
        const GamePageFrame frame = page->spec().frame;
        // Two kinds of frame show the page's own button. With the others a missing button and a
        // hidden one are equally right.
        const bool back = frame == GamePageFrame::backButton || frame == GamePageFrame::reading;
        EXPECT_EQ(page->backButton() != nullptr && page->backButton()->isVisible(), back) << key.toStdString();
    }
}

TEST_F(GamePagesTest, TheSpecialPagesCarryTheirOwnArguments) {
    GameWindow window;
    // A null QString equals an empty one, so this holds whether the mode was left unset or set to
    // nothing.
    EXPECT_EQ(gamePageSpec(QStringLiteral("bird"))->args.mode, QString());
    EXPECT_EQ(gamePageSpec(QStringLiteral("pinyin_builder"))->args.mode, QStringLiteral("pinyinSelection"));
    EXPECT_EQ(gamePageSpec(QStringLiteral("pinyin_builder"))->back, GameBackAction::confirmExit);
    EXPECT_EQ(gamePageSpec(QStringLiteral("flip"))->args.mode, QStringLiteral("level4x4"));
    // The hub opens this game as its bare control, so asking for a page spec gives an empty
    // optional and must not be dereferenced.
    EXPECT_EQ(gamePageSpec(QStringLiteral("flappy_bird")), std::nullopt);
    const GamePage::Spec reading = *gamePageSpec(QStringLiteral("reading_comprehension"));
    EXPECT_EQ(reading.args.gradeLevel, 1);
    EXPECT_TRUE(reading.args.dailyTask);
    auto* pacman = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pacman"), env.context));
    window.open(pacman);
    ASSERT_NE(pacman->shell(), nullptr);
    // The shell sits between page and control: it has to hold the very control the page reports
    // and to fill the page.
    EXPECT_EQ(pacman->shell()->control(), pacman->control());
    EXPECT_EQ(pacman->shell()->geometry(), pacman->rect());
}

TEST_F(GamePagesTest, APageAloneOnTheStackShowsNoBackButton) {
    // The four games that are left by the page's own button; the other pages have an arrow painted
    // by the game or a close button.
    for (const char* key : {"bird", "flip", "pinyin_builder", "reading_comprehension"}) {
        GameWindow window;
        // With false no page lies below this one, so there is nothing a back button could return
        // to.
        GamePage* page = openPage(window, QString::fromLatin1(key), false);
        EXPECT_TRUE(page->backButton() == nullptr || !page->backButton()->isVisible()) << key;
    }
}

TEST_F(GamePagesTest, LeavingDuringAGameAsksFirstAndAfterItDoesNot) {
    GameWindow window;
    GamePage* page = openPage(window, QStringLiteral("egg_catch"));
    auto* control = qobject_cast<EggCatchGameControl*>(page->control());
    ASSERT_NE(control, nullptr);
    // The arrow is painted and not a widget, so the click goes to the arcade view at the arrow's
    // centre.
    clickAt(control->view(), control->layout().back.center());
    GameExitDialog* dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().emoji, QStringLiteral("🥚"));
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_TRUE(isTop(window, page));
    EXPECT_FALSE(control->rules().ended());

    clickAt(control->view(), control->layout().back.center());
    // The dialog has to be looked up again, since the first one is finished and each press opens a
    // new one.
    dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    EXPECT_EQ(env.progress->gamesPlayed(), 0);  // leaving records nothing

    // A game that has ended leaves at once.
    GamePage* again = openPage(window, QStringLiteral("egg_catch"));
    auto* ended = qobject_cast<EggCatchGameControl*>(again->control());
    // Three catches reported with false end the round. The game's time has to move on after each
    // one, here 3 times 1800, before the end is checked.
    for (int i = 0; i < 3; ++i) {
        ended->onCatch(false, 0);
        env.time.advance(1800);
    }
    ASSERT_TRUE(ended->rules().ended());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(&window) != nullptr; }));
    // Going back from the completion dialog closes the dialog and leaves the page open, so the
    // game's arrow can still be tried after the end.
    openCompletionDialog(&window)->back();
    GameWindow::settle();
    clickAt(ended->view(), ended->layout().back.center());
    EXPECT_EQ(exitDialog(&window), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
}

TEST_F(GamePagesTest, PinyinBuilderBackAsksAndOnlyQuitLeaves) {
    GameWindow window;
    GamePage* page = openPage(window, QStringLiteral("pinyin_builder"));
    auto* bird = qobject_cast<BirdGameControl*>(page->control());
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->rules().mode(), GameMode::pinyinSelection);
    // Puts a choice into the round that the checks below can compare. If staying rebuilt or reset
    // the game, the selected initial would no longer be "b".
    bird->rules()._onInitialSelected(QStringLiteral("b"));
    // The two ways to stay, the button first and then Escape. The second pass also proves that the
    // question can be asked again after it was turned down.
    for (const bool escape : {false, true}) {
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        GameExitDialog* dialog = exitDialog(&window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->content().emoji, QStringLiteral("🎹"));
        EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
        EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("Keep Playing"));
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            clickAt(dialog, dialog->currentLayout().stayButton.center());
        GameWindow::settle();
        EXPECT_TRUE(isTop(window, page));
        EXPECT_FALSE(bird->rules().gameCompleted());
        EXPECT_EQ(bird->rules().selectedInitial(), QStringLiteral("b")) << "the game goes on as it was";
    }
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    GameExitDialog* dialog = exitDialog(&window);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
}

// A page that goes while its exit question or its completion dialog is open
// takes the overlay with it: the question cannot leave another page later,
// and the game's wait on it ends.
TEST_F(GamePagesTest, APageGoneWhileItAsksClosesItsQuestionAndEndsTheWait) {
    // The three overlays a page can leave behind, each opened by its own path. The trace prints
    // them as 0, 1 and 2 in this order.
    enum class Ask { backButton, exitButton, completion };
    for (const Ask ask : {Ask::backButton, Ask::exitButton, Ask::completion}) {
        SCOPED_TRACE(int(ask));
        GameWindow window;
        // The pinyin builder's back button asks at once; the stand-in's round asks from its own buttons.
        GamePage* page = ask == Ask::backButton ? openPage(window, QStringLiteral("pinyin_builder"))
                                                : window.open<GamePage>(new StandInPage(env.context));
        StandInGameControl* control = standIn(page);
        // Holds the game's coroutine while it waits on the overlay. It stays empty for the back
        // button, because a click hands no task back to the test.
        std::optional<QCoro::Task<void>> waiting;
        // A QPointer turns null when its object is deleted, which is how the check after the pop
        // can tell that the overlay is gone without touching freed memory.
        QPointer<GameOverlay> overlay;
        switch (ask) {
        case Ask::backButton:
            QTest::mouseClick(page->backButton(), Qt::LeftButton);
            overlay = exitDialog(&window);
            break;
        case Ask::exitButton:
            control->start();
            waiting.emplace(control->exit());
            overlay = exitDialog(&window);
            break;
        case Ask::completion:
            control->start();
            waiting.emplace(control->finish(3));
            // This dialog does not have to be there when finish() returns, so it is waited for,
            // whereas the exit question is expected right after exit().
            ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
            overlay = openCompletionDialog(page);
            break;
        }
        ASSERT_FALSE(overlay.isNull());
        // Shows that the game is really waiting. Had the task ended already, the check after the
        // pop would prove nothing.
        ASSERT_FALSE(waiting && waiting->isReady());
        // A plain pop runs no leave check, so the page goes although nobody has answered the
        // overlay.
        window.navigator->pop();  // the page goes first
        GameWindow::settle();
        EXPECT_TRUE(overlay.isNull());
        EXPECT_EQ(window.navigator->depth(), 1);
        // With a task it has to be finished now, since a wait on a deleted overlay would otherwise
        // never end. Without one there is nothing to check.
        EXPECT_TRUE(!waiting || waiting->isReady());
    }
}

TEST_F(GamePagesTest, ReadingComprehensionRecordsTheDailyQuizAndTaskAndClosesOnlyWhenItCan) {
    for (const bool alone : {true, false}) {
        // The quiz and the task are recorded once for the day, so the second pass needs an
        // environment in which neither is done yet.
        GameEnv fresh;
        GameWindow window;
        auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("reading_comprehension"), fresh.context));
        window.open(page, !alone);
        auto* control = qobject_cast<ReadingComprehensionControl*>(page->control());
        ASSERT_NE(control, nullptr);
        // The questions cannot be answered before the text has loaded, and loading goes on after
        // the page is open.
        ASSERT_TRUE(test::waitUntil([&] { return !control->isLoading(); }));
        EXPECT_EQ(control->clockText(), QStringLiteral("08:00")) << "grade 1";
        control->readyForQuestions();
        // Three right answers finish the quiz. The correct index is read anew each time, because
        // nextQuestion() changes the current question.
        for (int i = 0; i < 3; ++i) {
            control->chooseAnswer(control->rules().question().correctIndex);
            control->nextQuestion();
        }
        GameWindow::settle();
        EXPECT_TRUE(fresh.progress->dailyQuizCompleted());
        EXPECT_TRUE(fresh.progress->dailyLearningTaskDone());
        auto* notice = window.findChild<FloatingNotice*>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text(), QStringLiteral("🎯 Task complete! ✅"));
        EXPECT_EQ(openCompletionDialog(page), nullptr);
        // Tests both sides of the closing delay: after 499 the page is still there, and the one
        // step more, 500 in all, lets it close.
        fresh.delays.advance(499);
        GameWindow::settle();
        EXPECT_TRUE(isTop(window, page));
        fresh.delays.advance(1);
        GameWindow::settle();
        if (alone)
            EXPECT_TRUE(isTop(window, page));  // nothing below to return to: it stays open
        else
            EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
        // The quiz and the task are marked as done, but this game pays no points for them.
        EXPECT_EQ(fresh.progress->totalXP(), 0);
    }
}

// The system's back action (Escape, the back key) asks what the Exit button
// asks during a round, and leaves at once before one; the pinyin builder's
// page asks as its own back button does.
TEST_F(GamePagesTest, SystemBackDuringARoundAsksTheExitQuestion) {
    GameWindow window;
    GamePage* page = openPage(window, QStringLiteral("egg_catch"));
    auto* control = qobject_cast<EggCatchGameControl*>(page->control());
    ASSERT_NE(control, nullptr);
    // The task starts running at once and stops at the question, so the dialog can be found before
    // the result is waited for.
    QCoro::Task<bool> back = window.navigator->popAfterLeaveCheck();
    GameExitDialog* dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().emoji, QStringLiteral("🥚"));
    dialog->back();  // Escape on the question: keep playing
    // False means that the page stayed. The task is moved into the wait and must not be used
    // afterwards.
    EXPECT_FALSE(QCoro::waitFor(std::move(back)));
    EXPECT_TRUE(isTop(window, page));
    EXPECT_FALSE(control->rules().ended());

    QCoro::Task<bool> again = window.navigator->popAfterLeaveCheck();
    dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    EXPECT_TRUE(QCoro::waitFor(std::move(again)));
    EXPECT_EQ(window.navigator->depth(), 1);
    EXPECT_EQ(env.progress->gamesPlayed(), 0);

    // A game that has ended: at once.
    auto* ended = qobject_cast<EggCatchGameControl*>(openPage(window, QStringLiteral("egg_catch"))->control());
    // Ends the round as in the back arrow's test, with three failed catches and the time moved on
    // after each.
    for (int i = 0; i < 3; ++i) {
        ended->onCatch(false, 0);
        env.time.advance(1800);
    }
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(&window) != nullptr; }));
    openCompletionDialog(&window)->back();
    GameWindow::settle();
    // Nobody answers here, so the wait can come to its end only if no question holds it up.
    EXPECT_TRUE(QCoro::waitFor(window.navigator->popAfterLeaveCheck()));
    EXPECT_EQ(exitDialog(&window), nullptr);

    GamePage* builder = openPage(window, QStringLiteral("pinyin_builder"));
    // No initial has been chosen yet, and still the page asks: its back action is to confirm the
    // exit, whatever the state of the round.
    QCoro::Task<bool> leaving = window.navigator->popAfterLeaveCheck();
    dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().emoji, QStringLiteral("🎹"));
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_FALSE(QCoro::waitFor(std::move(leaving)));
    EXPECT_TRUE(isTop(window, builder));
}

// A daily mission's notice shown as a round ends stays above the completion
// dialog's dim layer, which opens after it.
TEST_F(GamePagesTest, TheMissionNoticeStaysAboveTheCompletionDialog) {
    GameWindow window;
    GamePage* page = openPage(window, QStringLiteral("sentence_builder"));
    auto* control = qobject_cast<SentenceBuilderControl*>(page->control());
    ASSERT_NE(control, nullptr);
    // Every sentence placed: the first learning quiz of the day ends with the notice and the dialog.
    while (!control->over()) {
        // A copy of the words, so the loop below does not depend on what current() returns once
        // the taps have completed the sentence.
        const QStringList words = control->rules().current()->words;
        // The words are tapped in the sentence's order, each at the place where the pool holds it
        // at that moment.
        for (const QString& w : words) control->tapPool(int(control->rules().pool().indexOf(w)));
        // Game time has to pass after a built sentence before the game moves on to the next one or
        // ends.
        env.time.advance(1000);
    }
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    GameWindow::settle();
    auto* notice = window.findChild<FloatingNotice*>();
    ASSERT_NE(notice, nullptr);
    // Qt keeps sibling widgets in stacking order in the children list, the topmost last, so a
    // higher index means drawn above.
    const QObjectList stack = window.children();
    EXPECT_GT(stack.indexOf(notice), stack.indexOf(openCompletionDialog(page)));
    window.resize(700, 900);  // the dialog raises itself again on a resize
    GameWindow::settle();
    const QObjectList after = window.children();
    // Read again from a new list, because raising a widget moves it to the end and the earlier
    // list is only a snapshot.
    EXPECT_GT(after.indexOf(notice), after.indexOf(openCompletionDialog(page)));
}

TEST_F(GamePagesTest, ResizingHandsTheControlTheNewSize) {
    GameWindow window({1280, 800});
    GamePage* page = openPage(window, QStringLiteral("tetris"));
    auto* blocks = qobject_cast<TetrisGameControl*>(page->control());
    ASSERT_NE(blocks, nullptr);
    // Goes from a wide window to a tall one, 1280 by 800 to 700 by 900, so both sides change and a
    // layout kept from before would show.
    window.resize(700, 900);
    GameWindow::settle();
    EXPECT_EQ(page->control()->size(), QSize(700, 900));
    EXPECT_TRUE(blocks->isPlaying());  // the game goes on
}

TEST_F(GamePagesTest, APressOnThePageTakesTheFocusExceptOnTheSnakePage) {
    // Two ordinary pages with the snake page between them as the exception.
    for (const char* key : {"bubble_pop", "snake", "sentence_builder"}) {
        GameWindow window;
        GamePage* page = openPage(window, QString::fromLatin1(key));
        auto* outside = new QLineEdit(&window);  // focus outside the page
        outside->show();
        auto* inside = new QLineEdit(page);
        inside->move(0, page->height() - 40);
        inside->show();
        // The focus starts in a field on the page, so a page that takes the focus on a press is
        // seen by this field losing it.
        inside->setFocus();
        GameWindow::settle();
        // The press is sent to the page itself, at the middle of its width and 5 pixels above its
        // lower edge, and not to the game's control.
        QTest::mousePress(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() - 5));
        GameWindow::settle();
        const bool snake = QLatin1String(key) == QLatin1String("snake");
        // One comparison covers both outcomes: the field keeps the focus on the snake page and has
        // to lose it on the other two.
        EXPECT_EQ(inside->hasFocus(), snake) << key;
        QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() - 5));
    }
}

TEST_F(GamePagesTest, TheFourGameRoutesOpenTheirPages) {
    // The third member hands the router this fixture's game context, so pages opened by a route
    // use the same test services as those opened directly.
    AppContext context{LWAppState::instance(), config::DeploymentSettings::instance(), &env.context};
    auto router = createRouter(AppStateNotifier::instance(), context);
    QWidget host;
    host.resize(1280, 800);
    // The language is marked on the host before the navigator and its pages are made below it.
    LWLocalizations::markScope(&host, createLocale(QStringLiteral("en")));
    // This first call names the host widget; the later calls without an argument get the same
    // navigator back.
    router->navigator(&host);
    host.show();
    GameWindow::settle();
    const std::pair<const char*, const char*> routes[] = {
        {"/flipGame", "FlipGameWidget"},
        {"/birdGame", "BirdGameWidget"},
        {"/snakeGame", "SnakeGameWidget"},
        {"/PINYINBUILDER", "PinyinBuilderWidget"},
    };
    for (const auto& [path, page] : routes) {
        router->push(QString::fromLatin1(path));
        // The page is awaited by type and by name, so whatever was on top before the push cannot
        // pass for the new one.
        ASSERT_TRUE(test::waitUntil([&] {
            const auto* top = router->navigator()->top();
            return top && top->page && qobject_cast<GamePage*>(top->page) &&
                   top->page->objectName() == QLatin1String(page);
        })) << path;
        auto* game = qobject_cast<GamePage*>(router->navigator()->top()->page);
        // The routes /birdGame and /PINYINBUILDER host the same type of control, so between these
        // two only the page name checked above tells which one opened.
        if (QLatin1String(path) == QLatin1String("/flipGame"))
            EXPECT_NE(qobject_cast<FlipGameControl*>(game->control()), nullptr);
        else if (QLatin1String(path) == QLatin1String("/snakeGame"))
            EXPECT_NE(qobject_cast<SnakeGameControl*>(game->control()), nullptr);
        else if (QLatin1String(path) == QLatin1String("/birdGame") || QLatin1String(path) == QLatin1String("/PINYINBUILDER"))
            EXPECT_NE(qobject_cast<BirdGameControl*>(game->control()), nullptr);
        else
            EXPECT_NE(standIn(game), nullptr);
        // Each route starts from the same stack, so the page is taken off and the window settled
        // before the next push.
        router->navigator()->pop();
        GameWindow::settle();
    }
}

}  // namespace
}  // namespace quillon
