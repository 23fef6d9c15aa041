// The room games of every registered game: the arguments each computes for its
// control from a runtime on a real room (an empty config, a config holding
// only "hostLesson", a pupil without a player, no room code), the config
// readings they share, and the stand-in each builds.

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"
#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"
#include "app/custom_code/games/snake/snake_game_control.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "tests/classroom/classroom_fixture.h"

#include <algorithm>

namespace quillon::test {
namespace {

// Fixture that turns a classroom room into the argument text or the widget of each registered
// game. A test starts a game with some config, makes a runtime on the lead's or a pupil's room,
// and hands it to the registry entry's playArgs or buildPlay. startGame has to come first, because
// the expected texts depend on the config it puts in the room. The runtimes share one
// RoundController, which belongs to the fixture and so outlives the controls built inside a test.
class RoomDescriptorsTest : public ClassroomTest {
protected:
    // Makes a fresh runtime on the lead's room at each call, so a call after another startGame
    // sees that game's config. The player is filled in, which is why the lead's texts say
    // player=yes and nickname=Ms Chen.
    GameRuntime leadRuntime() {
        RoomPlayer me;
        me.nickname = QStringLiteral("Ms Chen");
        me.isLead = true;
        return GameRuntime::make(lead.room.get(), GameRole::lead, me, &controller);
    }
    // Looks the id up in the registry and returns its arguments as text, with this run's room code
    // replaced by CODE so that expected strings can be constants. An unknown id gives a null
    // QString, which matches no row's text, so a mistyped id fails the comparison instead of
    // crashing.
    QString describe(const char* id, const GameRuntime& runtime) {
        const auto game = GameRegistry::byId(QString::fromLatin1(id));
        return game ? game->playArgs(runtime).describe().replace(code, QStringLiteral("CODE")) : QString();
    }
    // Dereferences lead.room while the fixture is being constructed, so the base class must
    // already have made the room. As a member of the derived class it is also destroyed before the
    // base's members, and so goes before the room and timers it was given.
    RoundController controller{true, QStringLiteral("Ms Chen"), *lead.room, 1, lead.timers};
};

// One game's expected texts as describe returns them, thus with CODE in place of the real room
// code.
struct Row {
    const char* id;
    const char* emptyConfig;
    const char* onlyHostLesson;  // null: the same as with an empty config
};

// Order is free, since rows are looked up by id. The five games at the top read more of the config
// than the rest. For pacman, snake, flappy_bird and space_shooter an empty config brings in
// defaults, while a config with any key is taken as it is: pacman's mode=character becomes
// mode=null once only "hostLesson" is there. whack_bunny keeps character and easy in both cases,
// so its second text is null.
const Row kRows[] = {
    {"whack_bunny",
     "no size, direct, session, lead=yes, player=yes, nickname=Ms Chen, whack mode=character, "
     "whack difficulty=easy, room code=CODE, embedded=yes, rounds, total 1",
     nullptr},
    {"pacman",
     "no size, session, lead=yes, player=yes, nickname=Ms Chen, mode=character, difficulty=easy, maze=classic, "
     "embedded=yes, page countdown=yes, rounds, total 5",
     "no size, session, lead=yes, player=yes, nickname=Ms Chen, mode=null, difficulty=null, maze=null, "
     "embedded=yes, page countdown=yes, rounds, total 5"},
    {"snake",
     "no size, session, lead=yes, player=yes, nickname=Ms Chen, mode=buildCi, difficulty=easy, embedded=yes, "
     "page countdown=yes, rounds, total 1",
     "no size, session, lead=yes, player=yes, nickname=Ms Chen, mode=null, difficulty=null, embedded=yes, "
     "page countdown=yes, rounds, total 1"},
    {"flappy_bird",
     "size, session, lead=yes, player=yes, nickname=Ms Chen, mode=character, difficulty=very_easy, theme=sky, "
     "no reward=yes, page countdown=yes, rounds, total 1",
     "size, session, lead=yes, player=yes, nickname=Ms Chen, mode=null, difficulty=null, theme=null, "
     "no reward=yes, page countdown=yes, rounds, total 1"},
    {"space_shooter",
     "size, session, lead=yes, player=yes, nickname=Ms Chen, mode=character, difficulty=very_easy, "
     "answerRule=shoot_correct, theme=nebula, no reward=yes, page countdown=yes, rounds, total 1",
     "size, session, lead=yes, player=yes, nickname=Ms Chen, mode=null, difficulty=null, answerRule=null, "
     "theme=null, no reward=yes, page countdown=yes, rounds, total 1"},
    {"pinyin_rain", "size, lead=yes, player=yes, nickname=Ms Chen, rounds, total 1", nullptr},
    {"bubble_pop", "size, lead=yes, player=yes, nickname=Ms Chen, rounds, total 1", nullptr},
    {"character_finder", "size, nickname=Ms Chen, rounds, total 1", nullptr},
    {"comprehension", "size, grade=3, daily=no, nickname=Ms Chen, rounds, total 1", nullptr},
    {"treasure_island", "size, nickname=Ms Chen, rounds, total 1", nullptr},
    {"flip_game", "size, board=level4x4, lead=yes, player=yes, nickname=Ms Chen, rounds, total 1", nullptr},
    {"bird_nest", "size, game mode=birdNest, lead=yes, nickname=Ms Chen, rounds, total 1", nullptr},
    {"egg_catch", "size, nickname=Ms Chen, no reward=yes, page countdown=yes, rounds, total 1", nullptr},
    {"crossword", "size, lead=yes, player=yes, no reward=yes, page countdown=yes, rounds, total 1", nullptr},
    {"sentence_builder", "no size, daily=no, lead=yes, player=yes, nickname=Ms Chen, page countdown=yes, rounds, total 1",
     nullptr},
    {"stroke_order", "no size, daily=no, nickname=Ms Chen, page countdown=yes, rounds, total 1", nullptr},
    {"pinyin_builder", "size, game mode=pinyinSelection, lead=yes, nickname=Ms Chen, rounds, total 1", nullptr},
    {"tetris", "size, nickname=Ms Chen, page countdown=yes, rounds, total 1", nullptr},
};

// Checks the table against the registry first, then runs every row twice on the same room, once
// for each config.
TEST_F(RoomDescriptorsTest, EveryDescriptorPassesItsControlsArgumentsForAnEmptyConfigAndOneHoldingOnlyTheLesson) {
    // Every registered game has its row.
    ASSERT_EQ(GameRegistry::games().size(), std::size(kRows));
    // Equal sizes alone would let a renamed game pass beside a stale row, so each registered id is
    // also searched for in the table.
    for (const auto& game : GameRegistry::games())
        EXPECT_TRUE(std::any_of(std::begin(kRows), std::end(kRows),
                                [&](const Row& row) { return game->id() == QLatin1String(row.id); }))
            << game->id().toStdString();

    // Which game is started doesn't matter to the rows: all of them are described from this one
    // room, and only the config, left out here, counts.
    startGame(QStringLiteral("pinyin_rain"));
    for (const Row& row : kRows)
        EXPECT_EQ(describe(row.id, leadRuntime()), QString::fromLatin1(row.emptyConfig)) << row.id;

    // The config is now non-empty but has none of the keys the games read for mode, difficulty,
    // maze, theme or answerRule, which separates "no config" from "config without my key".
    startGame(QStringLiteral("snake"), Json{{"hostLesson", {{"lesson", "1A01 上学歌"}}}});
    // A null second text falls back to the first, so those games must give the same arguments
    // under both configs.
    for (const Row& row : kRows)
        EXPECT_EQ(describe(row.id, leadRuntime()),
                  QString::fromLatin1(row.onlyHostLesson ? row.onlyHostLesson : row.emptyConfig))
            << row.id;
}

// Follows one runtime through two states: first with a room code, then with the code cleared. Each
// time the texts come from the same config of mode and gradeLevel.
TEST_F(RoomDescriptorsTest, APupilWithoutAPlayerAndARuntimeWithoutARoomCode) {
    startGame(QStringLiteral("whack_bunny"), Json{{"mode", "word"}, {"gradeLevel", 5}});
    // Passing nullopt for the player is what yields player=no and nickname=null. The runtime
    // stands on the pupil's own room object, so the config must have reached it from startGame.
    GameRuntime pupil = GameRuntime::make(ann.room.get(), GameRole::student, std::nullopt, &controller);
    // mode=word is taken from the config, while the missing difficulty still reads easy, because
    // whack_bunny fills each missing value on its own.
    EXPECT_EQ(describe("whack_bunny", pupil),
              QStringLiteral("no size, direct, session, lead=no, player=no, nickname=null, whack mode=word, "
                             "whack difficulty=easy, room code=CODE, embedded=yes, rounds, total 1"));
    // The same gradeLevel of 5 replaces the grade=3 seen in the table for a config without one.
    EXPECT_EQ(describe("comprehension", pupil), QStringLiteral("size, grade=5, daily=no, nickname=null, rounds, total 1"));
    // Changes the runtime in place, leaving its room and config alone: mode=word survives below
    // and only the parts that depend on the code change.
    pupil.roomCode.clear();
    // session turns to none without a room code. The config has keys, so pacman gets null for the
    // difficulty and maze it lacks, where whack_bunny falls back to easy.
    EXPECT_EQ(describe("pacman", pupil),
              QStringLiteral("no size, session=none, lead=no, player=no, nickname=null, mode=word, difficulty=null, "
                             "maze=null, embedded=yes, page countdown=yes, rounds, total 5"));
    // Nothing is left for describe to replace by CODE, so the text after "room code=" is empty.
    EXPECT_EQ(describe("whack_bunny", pupil),
              QStringLiteral("no size, direct, session=none, lead=no, player=no, nickname=null, whack mode=word, "
                             "whack difficulty=easy, room code=, embedded=yes, rounds, total 1"));
}

// Needs no room, so it is a plain TEST calling the shared reading functions directly on JSON
// values.
TEST(RoomConfigReading, ModesDifficultiesAndGradesTakeOnlyValuesOfTheirKind) {
    using Json = nlohmann::ordered_json;
    // A config followed by the three results expected from it, in the order the initialisers below
    // use. Matching is exact: "HARD" and "Word" fall back to easy and character. Types count too:
    // the string "5" is no grade and gives 3, 6.0 is whole and gives 6, 2.5 is not and gives 3. An
    // array in place of an object gives all three fallbacks.
    struct Case {
        Json config;
        WhackMode mode;
        WhackDifficulty difficulty;
        int grade;
    } cases[] = {
        {Json::object(), WhackMode::character, WhackDifficulty::easy, 3},
        {Json{{"mode", "word"}}, WhackMode::word, WhackDifficulty::easy, 3},
        {Json{{"mode", "pinyin"}, {"difficulty", "HARD"}}, WhackMode::pinyin, WhackDifficulty::easy, 3},
        {Json{{"mode", "Word"}, {"difficulty", "medium"}}, WhackMode::character, WhackDifficulty::medium, 3},
        {Json{{"mode", 3}, {"difficulty", "hard"}, {"gradeLevel", 4}}, WhackMode::character, WhackDifficulty::hard, 4},
        {Json{{"difficulty", {{"level", "hard"}}}, {"gradeLevel", "5"}}, WhackMode::character, WhackDifficulty::easy, 3},
        {Json{{"gradeLevel", 6.0}}, WhackMode::character, WhackDifficulty::easy, 6},
        {Json{{"gradeLevel", 2.5}}, WhackMode::character, WhackDifficulty::easy, 3},
        {Json::array({1, 2}), WhackMode::character, WhackDifficulty::easy, 3},
    };
    // The dumped config is printed on failure, as the cases have no names of their own.
    for (const Case& c : cases) {
        // Two steps can lead to the fallback: configText meeting a value that isn't text, such as
        // the number 3, or whackModeOf meeting a word it doesn't know, such as "Word".
        EXPECT_EQ(whackModeOf(configText(c.config, "mode")), c.mode) << c.config.dump();
        EXPECT_EQ(whackDifficultyOf(configText(c.config, "difficulty")), c.difficulty) << c.config.dump();
        // The 3 is the caller's fallback, so the cases expecting grade 3 show that it was returned
        // unchanged.
        EXPECT_EQ(configInt(c.config, "gradeLevel", 3), c.grade) << c.config.dump();
    }
}

// Builds each game's widget as the lead on an empty config and checks its concrete type and
// starting state. Each branch ends in continue, so only ids without a branch reach the
// StandInRoomRound check at the end.
TEST_F(RoomDescriptorsTest, EachDescriptorBuildsItsControlOrAStandInWithItsArguments) {
    startGame(QStringLiteral("pinyin_rain"));
    // Declared outside the loop so that it outlives every control built under it.
    QWidget parent;
    for (const auto& game : GameRegistry::games()) {
        // The unique_ptr deletes the control at the end of each pass, also on continue, and a
        // deleted QWidget removes itself from its parent, so it isn't deleted twice. Controls
        // therefore live one at a time, and all are gone before the controller is checked after
        // the loop.
        std::unique_ptr<QWidget> built(game->buildPlay(leadRuntime(), &parent));
        ASSERT_NE(built, nullptr) << game->id().toStdString();
        if (game->id() == QLatin1String("tetris")) {
            // In the room's rounds: it waits for the first one.
            auto* blocks = qobject_cast<TetrisGameControl*>(built.get());
            // qobject_cast gives null for another widget class, so the fatal ASSERT must come
            // before the pointer is used; the branches below do the same.
            ASSERT_NE(blocks, nullptr);
            EXPECT_TRUE(blocks->inRoom());
            EXPECT_TRUE(blocks->waitingForRound());
            EXPECT_FALSE(blocks->watching());
            continue;
        }
        if (game->id() == QLatin1String("pinyin_rain")) {
            auto* rain = qobject_cast<PinyinRainControl*>(built.get());
            ASSERT_NE(rain, nullptr);
            EXPECT_TRUE(rain->inRoom());
            EXPECT_FALSE(rain->watching());
            continue;
        }
        // Two ids share one control class and differ only in the mode passed to it, so the mode
        // check is what tells them apart.
        if (game->id() == QLatin1String("bird_nest") || game->id() == QLatin1String("pinyin_builder")) {
            auto* bird = qobject_cast<BirdGameControl*>(built.get());
            ASSERT_NE(bird, nullptr);
            EXPECT_TRUE(bird->inRoom());
            EXPECT_TRUE(bird->isLead());
            EXPECT_EQ(bird->rules().mode(), game->id() == QLatin1String("bird_nest") ? GameMode::birdNest
                                                                                      : GameMode::pinyinSelection);
            EXPECT_TRUE(bird->rules().isWaiting());
            continue;
        }
        if (game->id() == QLatin1String("bubble_pop")) {
            auto* bubbles = qobject_cast<BubblePopControl*>(built.get());
            ASSERT_NE(bubbles, nullptr);
            EXPECT_TRUE(bubbles->inRoom());
            EXPECT_FALSE(bubbles->watching()) << "the lead has a player";
            continue;
        }
        if (game->id() == QLatin1String("character_finder")) {
            auto* finder = qobject_cast<CharacterFinderControl*>(built.get());
            ASSERT_NE(finder, nullptr);
            EXPECT_TRUE(finder->inRoom());
            continue;
        }
        if (game->id() == QLatin1String("crossword")) {
            auto* crossword = qobject_cast<CiCrosswordControl*>(built.get());
            ASSERT_NE(crossword, nullptr);
            EXPECT_TRUE(crossword->inRoom());
            EXPECT_FALSE(crossword->watching()) << "the lead has a player";
            continue;
        }
        if (game->id() == QLatin1String("flip_game")) {
            auto* flip = qobject_cast<FlipGameControl*>(built.get());
            ASSERT_NE(flip, nullptr);
            EXPECT_TRUE(flip->inRoom());
            EXPECT_FALSE(flip->watching());
            // Agrees with board=level4x4 in the flip_game row: the argument has to arrive in the
            // control, not just in the text.
            EXPECT_EQ(flip->currentLevel(), GameLevel::level4x4);
            continue;
        }
        if (game->id() == QLatin1String("sentence_builder")) {
            auto* sentences = qobject_cast<SentenceBuilderControl*>(built.get());
            ASSERT_NE(sentences, nullptr);
            EXPECT_TRUE(sentences->inRoom());
            EXPECT_FALSE(sentences->watching()) << "the lead has a player";
            EXPECT_TRUE(sentences->waitingForRound()) << "the page runs the countdown";
            continue;
        }
        if (game->id() == QLatin1String("comprehension")) {
            auto* reading = qobject_cast<ReadingComprehensionControl*>(built.get());
            ASSERT_NE(reading, nullptr);
            EXPECT_TRUE(reading->inRoom());
            EXPECT_TRUE(reading->isLoading()) << "waiting for the lead's round";
            continue;
        }
        if (game->id() == QLatin1String("pacman")) {
            auto* maze = qobject_cast<PacManGameControl*>(built.get());
            ASSERT_NE(maze, nullptr);
            EXPECT_TRUE(maze->inRoom());
            EXPECT_TRUE(maze->rules().isLead());
            EXPECT_FALSE(maze->rules().isSpectator()) << "the lead has a player";
            // Building the control must not start play; it stays in the waiting phase until a
            // round comes.
            EXPECT_EQ(maze->rules().phase(), MazePhase::mpWaiting);
            continue;
        }
        if (game->id() == QLatin1String("stroke_order")) {
            auto* race = qobject_cast<StrokeOrderRaceControl*>(built.get());
            ASSERT_NE(race, nullptr);
            EXPECT_TRUE(race->inRoom());
            EXPECT_TRUE(race->waitingForRound()) << "the page runs the countdown";
            continue;
        }
        if (game->id() == QLatin1String("space_shooter")) {
            auto* shooter = qobject_cast<SpaceShooterControl*>(built.get());
            ASSERT_NE(shooter, nullptr);
            EXPECT_TRUE(shooter->inRoom());
            EXPECT_FALSE(shooter->watching()) << "the lead has a player";
            // The empty config brings in very_easy, as in the space_shooter row. With only
            // "hostLesson" in the config the difficulty would be null instead.
            EXPECT_EQ(shooter->rules().difficulty(), QStringLiteral("very_easy")) << "the game's defaults";
            continue;
        }
        if (game->id() == QLatin1String("flappy_bird")) {
            auto* flappy = qobject_cast<FlappyBirdControl*>(built.get());
            ASSERT_NE(flappy, nullptr);
            EXPECT_TRUE(flappy->inRoom());
            EXPECT_FALSE(flappy->watching()) << "the lead has a player";
            EXPECT_EQ(flappy->screen(), FlappyBirdControl::Screen::waiting) << "the page runs the countdown";
            EXPECT_EQ(flappy->rules().difficulty(), QStringLiteral("very_easy")) << "the game's defaults";
            continue;
        }
        if (game->id() == QLatin1String("treasure_island")) {
            auto* islands = qobject_cast<TreasureIslandControl*>(built.get());
            ASSERT_NE(islands, nullptr);
            EXPECT_TRUE(islands->inRoom());
            EXPECT_TRUE(islands->roundQuestions().isEmpty()) << "no round yet";
            continue;
        }
        if (game->id() == QLatin1String("snake")) {
            auto* snake = qobject_cast<SnakeGameControl*>(built.get());
            ASSERT_NE(snake, nullptr);
            // This control keeps its room state in its rules object, so the checks go through
            // rules() rather than the widget.
            EXPECT_TRUE(snake->rules().inRoom());
            EXPECT_TRUE(snake->rules().roundPath());
            EXPECT_FALSE(snake->rules().watching()) << "the lead has a player";
            EXPECT_TRUE(snake->rules().setup().skipCountdown);
            EXPECT_TRUE(snake->rules().setup().stayOnGameEnd);
            EXPECT_EQ(snake->rules().phase(), SnakePhase::mpWaiting);
            continue;
        }
        if (game->id() == QLatin1String("egg_catch")) {
            auto* eggs = qobject_cast<EggCatchGameControl*>(built.get());
            ASSERT_NE(eggs, nullptr);
            EXPECT_TRUE(eggs->inRoom());
            EXPECT_TRUE(eggs->args().suppressCompletion);
            EXPECT_TRUE(eggs->args().skipCountdown) << "the page runs the countdown";
            EXPECT_EQ(eggs->args().nickname, QStringLiteral("Ms Chen"));
            EXPECT_EQ(eggs->screen(), EggCatchGameControl::Screen::waiting);
            continue;
        }
        if (game->id() == QLatin1String("whack_bunny")) {
            auto* whack = qobject_cast<WhackBunnyControl*>(built.get());
            ASSERT_NE(whack, nullptr);
            EXPECT_TRUE(whack->inRoom());
            EXPECT_TRUE(whack->roundPath());
            EXPECT_FALSE(whack->watching()) << "the lead has a player";
            // Compares with the real code, since CODE exists only in the text describe returns.
            EXPECT_EQ(whack->args().roomCode, code);
            continue;
        }
        // A newly registered game without a branch above must come out as a StandInRoomRound; one
        // with a control of its own needs a branch here.
        auto* standIn = qobject_cast<StandInRoomRound*>(built.get());
        ASSERT_NE(standIn, nullptr) << game->id().toStdString();
        // The expected arguments come from a second runtime, so the two are compared by their
        // text, which must depend only on the room and player.
        EXPECT_EQ(standIn->args().describe(), game->playArgs(leadRuntime()).describe());
        EXPECT_TRUE(standIn->plays());
    }
    // A control that goes lets go of the lead's round generator.
    EXPECT_FALSE(controller.onGenerateRound);
}

}  // namespace
}  // namespace quillon::test
