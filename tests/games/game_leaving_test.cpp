// Leaving a round of every solo game, by each way a pupil has: the game's
// own back arrow (or close button) and the system's back action (Escape,
// the back key and the mouse's back button all come to the navigator's
// leave check). Each way asks "Quit Game?" while the round is under way, the
// game's time stands still under the question, staying goes on where the
// round stood, and quitting leaves the page and pays nothing.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"
#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/custom_code/games/frame/pausable_game_time.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/custom_code/games/snake/snake_game_control.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/app_state/lw_app_state.h"
#include "app/pages/card/game/game_hub/hub_launch_table.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/games/stroke_race_characters.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

namespace quillon {
namespace {

using test::GameEnv;
using test::GameWindow;

GameExitDialog* openQuestion(QWidget* window) {
    for (GameExitDialog* d : window->findChildren<GameExitDialog*>())
        if (!d->isFinished()) return d;
    return nullptr;
}

bool anyCompletionOpen(QWidget* window) {
    for (GameCompletionDialog* d : window->findChildren<GameCompletionDialog*>())
        if (!d->isFinished()) return true;
    return false;
}

// A click on a game's painted button, on its arcade view where it draws on one.
template <class Control>
void clickPainted(Control* c, QRectF button) {
    if constexpr (requires { c->view(); }) {
        QWidget* view = c->view();
        test::clickAt(view, view->mapFrom(c, button.center()));
    } else {
        test::clickAt(c, button.center());
    }
}

template <class Control>
Control* as(QWidget* w) {
    auto* c = qobject_cast<Control*>(w);
    EXPECT_NE(c, nullptr);
    return c;
}

struct Game {
    const char* key;
    // Opened as the hub opens it (the control is the page), else through its game page.
    bool fromHub = false;
    // Brings a round under way (nothing where one starts with the page).
    std::function<void(QWidget* control, GameEnv& env)> start = {};
    // Presses the game's own way back: its back arrow, or its close button.
    std::function<void(QWidget* page, QWidget* control)> back = {};
    const char16_t* title = u"Quit Game?";
};

void pageBack(QWidget* page, QWidget*) { as<QAbstractButton>(qobject_cast<GamePage*>(page)->backButton())->click(); }

template <class Control>
void layoutBack(QWidget*, QWidget* c) {
    clickPainted(as<Control>(c), as<Control>(c)->layout().back);
}

const Game kGames[] = {
    {.key = "flip", .start = [](QWidget* c, GameEnv&) { as<FlipGameControl>(c)->tapCard(0); }, .back = pageBack},
    {.key = "bird",
     .start = [](QWidget* c, GameEnv&) {
         BirdGameRules& r = as<BirdGameControl>(c)->rules();
         r._onDragToNest(r.correctNestIndex());
     },
     .back = pageBack},
    {.key = "pinyin_builder",
     .start = [](QWidget* c, GameEnv&) { as<BirdGameControl>(c)->rules()._onInitialSelected(QStringLiteral("b")); },
     .back = pageBack},
    {.key = "pinyin_rain", .back = layoutBack<PinyinRainControl>},
    {.key = "bubble_pop", .back = layoutBack<BubblePopControl>},
    {.key = "character_finder", .back = layoutBack<CharacterFinderControl>},
    {.key = "crossword", .back = layoutBack<CiCrosswordControl>},
    {.key = "treasure_island", .back = layoutBack<TreasureIslandControl>},
    {.key = "stroke_order", .back = layoutBack<StrokeOrderRaceControl>},
    {.key = "reading_comprehension", .back = pageBack},
    {.key = "egg_catch", .back = layoutBack<EggCatchGameControl>},
    {.key = "sentence_builder",
     // It asks once a sentence is built.
     .start = [](QWidget* c, GameEnv&) {
         auto* s = as<SentenceBuilderControl>(c);
         for (const QString& w : s->rules().current()->words) s->tapPool(int(s->rules().pool().indexOf(w)));
     },
     .back = layoutBack<SentenceBuilderControl>},
    {.key = "whack_bunny",
     .start = [](QWidget* c, GameEnv&) { as<WhackBunnyControl>(c)->rules().startGame(); },
     .back = layoutBack<WhackBunnyControl>},
    {.key = "tetris",
     .start = [](QWidget* c, GameEnv&) { as<TetrisGameControl>(c)->startGame(); },
     .back = [](QWidget*, QWidget* c) { QTest::mouseClick(as<TetrisGameControl>(c)->backButton(), Qt::LeftButton); }},
    {.key = "snake",
     .start = [](QWidget* c, GameEnv&) {
         auto* s = as<SnakeGameControl>(c);
         s->chooseMode(SnakeGameMode::buildCi);
         s->startChosenGame();
     },
     .back = layoutBack<SnakeGameControl>},
    {.key = "pacman",
     .start = [](QWidget* c, GameEnv& env) {
         as<PacManGameControl>(c)->startGame();
         env.time.advance(3000);  // past the count-down
     },
     .back = [](QWidget*, QWidget* c) {
         auto* m = as<PacManGameControl>(c);
         clickPainted(m, m->gameLayout().close);
     }},
    {.key = "flappy_bird",
     .fromHub = true,
     .start = [](QWidget* c, GameEnv&) {
         auto* f = as<FlappyBirdControl>(c);
         f->startSoloGame();
         f->play().flap();
     },
     .back = layoutBack<FlappyBirdControl>},
    {.key = "space_shooter",
     .fromHub = true,
     .start = [](QWidget* c, GameEnv&) { as<SpaceShooterControl>(c)->startSoloGame(); },
     .back = layoutBack<SpaceShooterControl>,
     .title = u"Quit Mission?"},
};

enum class Way { backArrow, systemBack };

class GameLeavingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stroke race needs characters with their strokes; the others play on their own cards.
        test::putLesson(test::shippedCharacters(QStringLiteral("十人大一")));
        env.context.appState = &LWAppState::instance();
    }
    void TearDown() override {
        GameWindow::settle();
        LWAppState::resetForTests();
    }
    GameEnv env;
};

TEST_F(GameLeavingTest, EveryWayOutOfARoundAsksHoldsTheTimeAndPaysNothing) {
    for (const Game& game : kGames) {
        for (const Way way : {Way::backArrow, Way::systemBack}) {
            const QString key = QString::fromLatin1(game.key);
            SCOPED_TRACE(game.key);
            SCOPED_TRACE(way == Way::backArrow ? "back arrow" : "system back");
            GameWindow window;
            QWidget* page = game.fromHub ? buildSoloGame(key, env.context) : buildGamePage(key, env.context);
            ASSERT_NE(page, nullptr);
            window.open(page);
            QWidget* control = game.fromHub ? page : qobject_cast<GamePage*>(page)->control();
            ASSERT_NE(control, nullptr);
            if (auto* reading = qobject_cast<ReadingComprehensionControl*>(control)) {
                ASSERT_TRUE(test::waitUntil([&] { return !reading->isLoading(); }));
            }
            if (game.start) game.start(control, env);
            GameWindow::settle();
            PausableGameTime* time = PausableGameTime::of(control);
            ASSERT_NE(time, nullptr);

            std::optional<QCoro::Task<bool>> popping;
            const auto leave = [&] {
                if (way == Way::backArrow)
                    game.back(page, control);
                else
                    popping.emplace(window.navigator->popAfterLeaveCheck());
                GameWindow::settle();
                return openQuestion(&window);
            };

            // Asked, and kept: the round stood still under the question.
            GameExitDialog* question = leave();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->content().title, QString::fromUtf16(game.title));
            EXPECT_TRUE(time->isHeld());
            env.time.advance(5000);
            GameWindow::settle();
            EXPECT_FALSE(anyCompletionOpen(&window)) << "nothing ended under the question";
            question->back();
            GameWindow::settle();
            if (popping) {
                EXPECT_FALSE(QCoro::waitFor(std::move(*popping)));
            }
            popping.reset();
            EXPECT_EQ(window.navigator->depth(), 2);
            EXPECT_FALSE(time->isHeld());

            // Asked again, and left: nothing paid, now or later.
            question = leave();
            ASSERT_NE(question, nullptr);
            test::clickAt(question, question->currentLayout().confirmButton.center());
            if (popping) {
                EXPECT_TRUE(QCoro::waitFor(std::move(*popping)));
            }
            EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
            env.time.advance(10000);
            GameWindow::settle();
            EXPECT_FALSE(anyCompletionOpen(&window));
            EXPECT_EQ(env.progress->totalXP(), 0);
            EXPECT_EQ(env.progress->gamesPlayed(), 0);
        }
    }
}

}  // namespace
}  // namespace quillon
