// The character snake's screens on the manual game time: the screen each
// phase shows, the set-up's choices and forms, the play screen's figures,
// target, rails and pad, pause and quitting, the level-up pop-in, the
// game-over screens (solo, the room lead, a room player) with the reward and
// standings, the room's countdown and spectating screens and the lead's
// results screen; the completion dialog shows what was recorded (the second
// game's own reward), the music follows pause and the music switch, and the
// back arrow's question leaves the game running.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/registry/room_game_host.h"
#include "app/custom_code/games/snake/snake_game_control.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/widgets/achievements/achievement_catalog.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_teacher_completion_screen.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/games/snake_test_lesson.h"
#include "tests/playback/fake_playback.h"
#include "tests/room/scripted_room_session.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;
using test::ScriptedRoomSession;
using Screen = SnakeGameControl::Screen;

// Swaps the lesson's sources for fixed data: five characters, two words, grade 1 and two antonym
// pairs. The callbacks are read when a game needs them, so this has to run after the control
// exists and before a game starts.
void teach(SnakeRules& rules) {
    rules.lesson.characters = [](bool) {
        return QList<ZiDataStruct>{test::snakeZi("大", "da4"), test::snakeZi("小", "xiao3"), test::snakeZi("上", "shang4"),
                                   test::snakeZi("学", "xue2"), test::snakeZi("生", "sheng1")};
    };
    rules.lesson.words = [] {
        // Splitting "上 学" at the space gives one entry for each character, so the character list
        // has to spell the same word as the first field.
        return QList<CiData>{{QString::fromUtf8("上学"), QString::fromUtf8("上 学").split(u' '), QStringLiteral("shang4 xue2")},
                             {QString::fromUtf8("大小"), QString::fromUtf8("大 小").split(u' '), QStringLiteral("da4 xiao3")}};
    };
    rules.lesson.grade = [] { return 1; };
    rules.lesson.pairs = [] {
        return QList<WordPair>{{QString::fromUtf8("上"), QString::fromUtf8("下"), QStringLiteral("antonym"), 1},
                               {QString::fromUtf8("大"), QString::fromUtf8("小"), QStringLiteral("antonym"), 1}};
    };
}

// The room game page as the lead's end asks it: it ends the game and closes.
class CountingHost : public RoomGameHost {
public:
    // Keeps its own copy of the context, so changes made to the fixture's context after
    // construction don't reach the host.
    explicit CountingHost(const GameContext& game) : game_(game) {}
    void playAgain() override { ++again; }
    void leaveGame() override { ++leaves; }
    void endSession() override { ++ends; }
    const GameContext& gameContext() const override { return game_; }
    // Stops the whole test run if the control ever asks the host for a clock. The control has to
    // take its time from the context it was constructed with.
    TimerSource& timers() const override { std::abort(); }
    int again = 0, leaves = 0, ends = 0;

private:
    GameContext game_;
};

// Holds a manual clock, a playback service built on fakes, a window and a scripted room session.
// Solo tests go through open() or play(), room tests through room(). Time moves only when a test
// advances env.time, while waitUntil covers work that finishes on the event loop.
class SnakeControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* track : {GameMusic::kTrack, "assets/audios/match.mp3", "assets/audios/win.mp3",
                                  "assets/audios/nomatch.mp3"}) {
            const QString path = assets.filePath(QString::fromLatin1(track));
            // Opening a file for writing does not create its folders, so they are made first.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ID3");
        }
        playback.setAssetsFolder(assets.path());
        // The context must carry the service before open() or room() hands that context to a page
        // or control.
        env.context.playback = &playback;
    }
    // The test framework destroys the fixture only after TearDown, so work still waiting runs here
    // while the session, playback and clock exist.
    void TearDown() override { GameWindow::settle(); }

    // Builds the solo page as the app does. Teaching after the page is open is early enough,
    // because the set-up screen has no engine yet. Returns null when the page holds another kind
    // of control, which the first test checks.
    SnakeGameControl* open() {
        page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("snake"), env.context));
        window.open(page);
        auto* c = qobject_cast<SnakeGameControl*>(page->control());
        if (c) teach(c->rules());
        return c;
    }
    // The hub's page with a game started from its set-up screen.
    SnakeGameControl* play() {
        // Leaves the choices at their defaults, so the game starts in word building on easy. Tests
        // that need another mode call startGame again, which replaces this game.
        SnakeGameControl* c = open();
        c->tapAt(c->layout().start.center());
        return c;
    }
    // A room control on the relay path (the lead's or a pupil's), open as a page.
    SnakeGameControl* room(bool lead, bool plays, bool skipCountdown = true, RoomGameHost* host = nullptr) {
        // The last argument is true only for a lead who plays too. The state is set on the session
        // before the control is constructed, so the control finds a snake game in the room from
        // the start. The fixture's page stays null on this path, so closeDialogs() is for solo
        // tests only.
        ClassroomState state = ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, plays && lead);
        state.currentGame.type = QStringLiteral("snake");
        session.setState(state);
        SnakeGameControl::Args a;
        a.session = &session;
        a.isLead = lead;
        a.hasPlayer = plays;
        a.nickname = lead ? QStringLiteral("Ms Chen") : QStringLiteral("Ann");
        a.mode = QStringLiteral("pinyinMatch");
        a.difficulty = QStringLiteral("easy");
        // True takes a lead straight to the round. False shows the countdown first, and again
        // before each following round.
        a.skipCountdown = skipCountdown;
        a.stayOnGameEnd = true;
        a.host = host;
        auto* c = new SnakeGameControl(a, env.context);
        teach(c->rules());
        window.open(c);
        return c;
    }
    // Standings of n players, the first scoring most.
    void standings(int n) {
        // Starts from a copy of the last state so that the current game survives and only the
        // students change. Scores fall by one from 100, so seven players end at 94, and 0 empties
        // the room. Needs a state set earlier, as room() does.
        ClassroomState state = *session.lastState();
        state.students.clear();
        for (int i = 0; i < n; ++i)
            state.students.append(
                ClassroomStudent{QStringLiteral("Player %1").arg(i + 1), QStringLiteral("fox"), std::nullopt, 100 - i});
        session.setState(state);
    }
    // Ends the game by running into food that is wrong until no life is left.
    void loseAll(SnakeGameControl* c) {
        while (c->rules().phase() == SnakePhase::playing) c->rules().onFlameCollision();
    }
    // Removes each completion dialog over the solo page until none is found. The first settle lets
    // a dialog that is about to open appear. The one inside the loop lets the deferred deletion
    // happen, otherwise the next lookup could return the same dialog again.
    void closeDialogs() {
        GameWindow::settle();
        for (GameCompletionDialog* d = openCompletionDialog(page); d; d = openCompletionDialog(page)) {
            d->close();
            d->deleteLater();
            GameWindow::settle();
        }
    }

    GameEnv env;
    QTemporaryDir assets;
    // Shared by the three playback fakes, so what they are asked to do can be read back as text
    // lines. It must be declared before playback, whose initializer uses it.
    std::shared_ptr<test::PlaybackJournal> journal = std::make_shared<test::PlaybackJournal>();
    PlaybackService playback{std::make_shared<test::FakeAudioPlayerFactory>(journal),
                             std::make_shared<test::FakeSpeechEngineFactory>(journal),
                             std::make_shared<test::FakePlaybackTimer>(journal), [] { return std::nullopt; }};
    GameWindow window;
    // Set by open() only; null in room tests, where the control itself is the page.
    GamePage* page = nullptr;
    ScriptedRoomSession session;
};

// Walks from the set-up into a running game: choices, their animated change, the start tap, the
// board's size, the first step and the music.
TEST_F(SnakeControlTest, TheHubsPageOpensTheSetUpAndStartsTheChosenGameOnABoardSizedToTheWindow) {
    SnakeGameControl* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->rules().inRoom());
    EXPECT_EQ(c->screen(), Screen::setup);
    EXPECT_EQ(c->rules().engine(), nullptr) << "nothing runs before the start";
    // Each choice selects its own field only.
    c->tapAt(c->layout().difficultyCards[1].center());
    EXPECT_FALSE(c->rules().easy());
    EXPECT_EQ(c->rules().mode(), SnakeGameMode::buildCi);
    c->tapAt(c->layout().modeTiles[1].center());
    EXPECT_EQ(c->rules().mode(), SnakeGameMode::pinyinMatch);
    EXPECT_FALSE(c->rules().easy());
    // The change shows over 180 ms on the frame clock.
    EXPECT_DOUBLE_EQ(c->modeShare(SnakeGameMode::pinyinMatch), 0);
    // Half of the 180 ms, so the old and the new choice each hold about half. The next 100 ms
    // bring the total to 190, past the end, where the shares must be exactly 1 and 0.
    env.time.advance(90);
    EXPECT_NEAR(c->modeShare(SnakeGameMode::pinyinMatch), 0.5, 0.1);
    EXPECT_NEAR(c->modeShare(SnakeGameMode::buildCi), 0.5, 0.1);
    env.time.advance(100);
    EXPECT_DOUBLE_EQ(c->modeShare(SnakeGameMode::pinyinMatch), 1);
    EXPECT_DOUBLE_EQ(c->modeShare(SnakeGameMode::buildCi), 0);
    // A mode that was neither chosen nor left takes no part in the change.
    EXPECT_DOUBLE_EQ(c->modeShare(SnakeGameMode::wordPairing), 0);
    EXPECT_DOUBLE_EQ(c->difficultyShare(false), 1);
    EXPECT_DOUBLE_EQ(c->difficultyShare(true), 0);

    // The count before the tap is kept because the earlier taps may have added haptics of their
    // own; the start must add exactly one.
    const size_t haptics = env.haptics.size();
    c->tapAt(c->layout().start.center());
    EXPECT_EQ(c->screen(), Screen::playing);
    EXPECT_EQ(c->rules().mode(), SnakeGameMode::pinyinMatch);
    EXPECT_FALSE(c->rules().easy());
    ASSERT_EQ(env.haptics.size(), haptics + 1);
    EXPECT_EQ(env.haptics.back(), HapticImpact::medium);
    const SnakeGameControl::Layout l = c->layout();
    // The board is 8 by 10 cells and the smaller fit decides. At 700 by 900 the width allows 684 /
    // 8 = 85.5 and the height 774 / 10 = 77.4, so a cell is 77 and the board, with 6 added each
    // way, 622 by 776.
    EXPECT_EQ(l.cell, std::floor(std::min((c->width() - 16) / 8.0, (c->height() - 126) / 10.0)));
    EXPECT_EQ(l.board.size(), QSizeF(8 * l.cell + 6, 10 * l.cell + 6));
    // The engine must work in the same size as the drawn board, or the snake and the food would
    // not sit on the cells the player sees.
    EXPECT_EQ(c->rules().engine()->size(), l.board.size());
    EXPECT_EQ(c->playTexts().hearts, 5);
    // The engine steps on the frame clock: one cell in a second on hard.
    const SnakeCell head = c->rules().engine()->body().first();
    // At one cell a second the step falls at 1000 ms. The extra 50 ms make sure it has happened,
    // while the second step is still far off. The snake starts out heading right.
    env.time.advance(1050);
    EXPECT_EQ(c->rules().engine()->body().first(), (SnakeCell{head.x + 1, head.y}));
    EXPECT_TRUE(c->musicOn());
    // The filter keeps lines that contain the text, so this demands that the volume was set to
    // 0.18 exactly once.
    EXPECT_EQ(journal->lines.filter(QStringLiteral("volume 0.18")).size(), 1);
}

// Asks layoutFor() for sizes without resizing the window, so the set-up's geometry is checked as
// pure figures.
TEST_F(SnakeControlTest, TheSetUpIsLaidOutWideLargeOrStacked) {
    SnakeGameControl* c = open();
    struct Case {
        QSize size;
        bool wide, compact;
    };
    // The wide cases give two columns, the short one of them also the compact form. Both portrait
    // sizes stack, even at 700 wide.
    for (const Case k : {Case{{1280, 800}, true, false}, Case{{900, 420}, true, true}, Case{{560, 900}, false, false},
                         Case{{700, 900}, false, false}}) {
        const SnakeGameControl::Layout l = c->layoutFor(k.size);
        EXPECT_EQ(l.wide, k.wide) << k.size.width();
        EXPECT_EQ(l.compact, k.compact) << k.size.width();
        EXPECT_LE(l.content.width(), k.wide ? (l.large ? 980 : 900) : 500);
        EXPECT_NEAR(l.content.center().x(), k.size.width() / 2.0, 1);
        if (k.wide) {
            EXPECT_LT(l.modeBox.right(), l.difficultyBox.left()) << "two columns";
            // The two columns share the width 11 to 9; of 1000 pixels the modes would take 550 and
            // the difficulty 450.
            EXPECT_NEAR(l.modeBox.width() / l.difficultyBox.width(), 11.0 / 9.0, 0.01);
        } else {
            EXPECT_LT(l.modeBox.bottom(), l.difficultyBox.top()) << "one column";
            EXPECT_LT(l.difficultyBox.bottom(), l.start.top());
        }
        for (const QRectF& tile : l.modeTiles) EXPECT_TRUE(l.modeBox.contains(tile));
        for (const QRectF& card : l.difficultyCards) EXPECT_TRUE(l.difficultyBox.contains(card));
        EXPECT_FALSE(l.difficultyCards[0].intersects(l.difficultyCards[1]));
    }
}

// Drives the rules directly with eats and collisions and reads the texts the screen would draw, so
// no steering or waiting is needed.
TEST_F(SnakeControlTest, ThePlayScreensFiguresFollowTheGame) {
    SnakeGameControl* c = play();
    SnakeRules& r = c->rules();
    r.startGame(SnakeGameMode::pinyinMatch);  // ten points an eat, no level on the way
    EXPECT_FALSE(c->playTexts().time) << "solo play has no time chip";
    // The combo chip from 2, without a space in the header and with one in the rail.
    EXPECT_FALSE(c->playTexts().combo);
    // The first right eat makes a combo of 1, which shows no chip; the second makes 2 and brings
    // it up.
    r.onFlameEat(true, {2, 2});
    ASSERT_EQ(r.combo(), 1);
    EXPECT_FALSE(c->playTexts().combo);
    r.onFlameEat(true, {2, 2});
    EXPECT_EQ(c->playTexts().combo, QString::fromUtf8("🔥2"));
    QStringList rail;
    for (const SnakeGameControl::RailChip& chip : c->railChips()) rail.append(chip.value);
    EXPECT_TRUE(rail.contains(QString::fromUtf8("🔥 2")));
    // The speed is the last chip of the rail; 0.9 is the figure for level 1 on easy.
    EXPECT_EQ(rail.last(), QStringLiteral("0.9/s"));
    // Seven lives: five hearts and "+2"; five: five hearts and nothing after them.
    r.setScoreForTest(50);
    r.onFlameEat(true, {2, 2});  // past 60: a life more
    ASSERT_EQ(r.lives(), 7);
    // The row of hearts stops at five and the rest goes into the text: 7 lives leave 7 - 5 = 2.
    EXPECT_EQ(c->playTexts().hearts, 5);
    EXPECT_EQ(c->playTexts().moreLives, QStringLiteral("+2"));
    while (r.lives() > 5) r.onFlameCollision();
    EXPECT_EQ(c->playTexts().hearts, 5);
    EXPECT_TRUE(c->playTexts().moreLives.isEmpty());
    // The speed shown by level.
    struct Speed {
        int level;
        bool easy;
        const char* shown;
    };
    // The speed does not climb evenly: on hard, levels 1 to 6 add 0.1 in all, while the single
    // level from 28 to 29 moves the shown figure by 0.2. Easy shows 2.9 at level 33, hard already
    // at 29.
    for (const Speed k : {Speed{1, true, "0.9"}, Speed{1, false, "1.0"}, Speed{6, false, "1.1"}, Speed{29, false, "2.9"},
                          Speed{33, true, "2.9"}, Speed{28, false, "2.7"}})
        EXPECT_EQ(SnakeGameControl::speedText(k.level, k.easy), QString::fromLatin1(k.shown)) << k.level;
}

// frameRegion() tells which part needs painting for the current frame. An empty region on a still
// screen saves work, but an empty one during an animation would freeze it.
TEST_F(SnakeControlTest, AScreenThatStandsStillRepaintsNothingAndAMovingOneAll) {
    SnakeGameControl* c = play();
    SnakeRules& r = c->rules();
    r.startGame(SnakeGameMode::pinyinMatch);
    env.time.advance(200);
    const QRegion all(c->rect());
    EXPECT_EQ(c->frameRegion(c->size()), all) << "the sparkles twinkle all over the play screen";
    // The set-up repaints only while a choice changes, and once more as it settles.
    r.quitToModeSelect();
    env.time.advance(50);
    EXPECT_TRUE(c->frameRegion(c->size()).isEmpty());
    // Starts the 180 ms change. At 50 ms it is under way and everything repaints; 400 ms later it
    // has long settled and nothing does.
    c->chooseMode(SnakeGameMode::wordPairing);
    env.time.advance(50);
    EXPECT_EQ(c->frameRegion(c->size()), all);
    env.time.advance(400);
    EXPECT_TRUE(c->frameRegion(c->size()).isEmpty());
}

// The rules hold a hint on both difficulties, and the screen withholds it on hard. The difficulty
// is set before each start so that the new game begins with it.
TEST_F(SnakeControlTest, TheHintShowsOnEasyOnlyInEveryMode) {
    SnakeGameControl* c = open();
    for (const SnakeGameMode mode : {SnakeGameMode::buildCi, SnakeGameMode::pinyinMatch, SnakeGameMode::wordPairing}) {
        for (const bool easy : {true, false}) {
            c->rules().setEasy(easy);
            c->rules().startGame(mode);
            const SnakeGameControl::PlayTexts t = c->playTexts();
            // Without a hint in the rules the hard case would pass for the wrong reason, so its
            // presence is demanded first.
            ASSERT_FALSE(c->rules().targets().hint.isEmpty()) << int(mode);
            if (easy)
                EXPECT_EQ(t.hint, c->rules().targets().hint) << int(mode);
            else
                EXPECT_FALSE(t.hint) << "Hard promises no hints, also in word building: " << int(mode);
            // The label and the pinyin belong to the task itself and show on both difficulties.
            EXPECT_EQ(t.label, c->rules().targets().label);
            EXPECT_EQ(t.pinyin, c->rules().targets().pinyin);
        }
    }
}

// One layout taken while playing serves all the taps, so the overlay's buttons have their places
// even when the overlay is hidden. That is why a tap on the hidden resume button must be checked
// to do nothing.
TEST_F(SnakeControlTest, PauseResumeAndQuitGameBackToTheSetUp) {
    SnakeGameControl* c = play();
    SnakeGameControl::Layout l = c->layout();
    c->tapAt(l.resume.center());
    EXPECT_FALSE(c->rules().paused()) << "the overlay's buttons only work while paused";
    c->tapAt(l.pause.center());
    EXPECT_TRUE(c->rules().paused());
    EXPECT_TRUE(c->rules().engine()->paused());
    EXPECT_FALSE(c->musicOn());
    c->tapAt(l.resume.center());
    EXPECT_FALSE(c->rules().paused());
    EXPECT_FALSE(c->rules().engine()->paused());
    EXPECT_TRUE(c->musicOn());
    c->tapAt(l.pause.center());
    // Quitting from the pause must also clear the pause, or the next game would begin in a paused
    // state.
    c->tapAt(l.quit.center());
    EXPECT_EQ(c->screen(), Screen::setup);
    EXPECT_FALSE(c->rules().paused());
    EXPECT_FALSE(c->musicOn());
    EXPECT_EQ(env.progress->gamesPlayed(), 0) << "quitting records nothing";
    EXPECT_EQ(window.findChild<GameExitDialog*>(), nullptr) << "and asks nothing";
}

// Checks the sideways layout first as pure figures, then in a real window by steering with the
// pad.
TEST_F(SnakeControlTest, ASideWaysPhoneHasRailsAnUnroundedCellAndAPadThatTurns) {
    const SnakeGameControl::Layout l = SnakeGameControl::playLayout(QSizeF(700, 360), true);
    // The cell keeps its fraction here. Ten cells of 34.4 and 6 more make the height of 350, and
    // eight make 281.2; rounding down to 34 would give up 4 pixels of a short screen.
    EXPECT_DOUBLE_EQ(l.cell, 34.4);
    EXPECT_DOUBLE_EQ(l.board.width(), 281.2);
    EXPECT_DOUBLE_EQ(l.board.height(), 350);
    EXPECT_DOUBLE_EQ(l.header.width(), 112);
    EXPECT_DOUBLE_EQ(l.rightRail.width(), 112);
    EXPECT_LT(l.header.right(), l.board.left());
    EXPECT_LT(l.board.right(), l.rightRail.left());
    EXPECT_DOUBLE_EQ(l.pad.width(), 90);
    EXPECT_TRUE(l.rightRail.contains(l.pad));
    EXPECT_LE(l.targetPanel.bottom() + 10, l.pad.top());

    // The window is resized before the game starts, so the engine gets the sideways board's size
    // from its first frame.
    window.resize(700, 360);
    SnakeGameControl* c = play();
    ASSERT_TRUE(c->layout().landscapePhone);
    SnakeEngine* engine = c->rules().engine();
    ASSERT_EQ(engine->size(), c->layout().board.size());
    ArcadePointer down;
    // The pad's keys are indexed by the direction's enum value, so the order of SnakeDir and of
    // padKeys must stay the same. Only the position is set; the pointer's defaults act as a press.
    down.position = c->layout().padKeys[size_t(SnakeDir::up)].center();
    c->pointerInput(down);
    // At about 0.9 cells a second a step takes some 1.1 s, so this span lets the turn take effect.
    env.time.advance(1150);
    EXPECT_EQ(engine->direction(), SnakeDir::up);
}

// The eat adds ten to the 20 set here, and 30 points bring the next level. The pop-in starts at 0,
// has ended by 610 ms and the game resumes by itself within 2110 ms.
TEST_F(SnakeControlTest, TheLevelUpPopsInOnTheClock) {
    SnakeGameControl* c = play();
    c->rules().startGame(SnakeGameMode::pinyinMatch);
    c->rules().setScoreForTest(20);
    c->rules().onFlameEat(true, {2, 2});
    ASSERT_EQ(c->screen(), Screen::levelUp);
    EXPECT_DOUBLE_EQ(c->levelUpPop(), 0);
    env.time.advance(150);
    EXPECT_GT(c->levelUpPop(), 0.5);
    env.time.advance(460);
    EXPECT_DOUBLE_EQ(c->levelUpPop(), 1);
    env.time.advance(1500);
    EXPECT_EQ(c->screen(), Screen::playing);
}

// Changes the score and the reward after the game has ended, which works because the end texts are
// worked out anew on each call.
TEST_F(SnakeControlTest, TheSoloGameOverShowsTheBandsTheRewardAndItsButtons) {
    SnakeGameControl* c = play();
    loseAll(c);
    ASSERT_EQ(c->screen(), Screen::gameOver);
    struct Band {
        int score;
        const char *emoji, *cheer;
    };
    // Each pair sits on both sides of a limit: 29 and 30, 59 and 60, 119 and 120. The limit itself
    // belongs to the higher band.
    for (const Band b : {Band{29, "📚", "Keep going!"}, Band{30, "💪", "Nice try!"}, Band{59, "💪", "Nice try!"},
                         Band{60, "🌟", "Great job!"}, Band{119, "🌟", "Great job!"}, Band{120, "🏆", "Amazing!"}}) {
        c->rules().setScoreForTest(b.score);
        const SnakeGameControl::EndTexts t = c->endTexts();
        EXPECT_EQ(t.emoji, QString::fromUtf8(b.emoji)) << b.score;
        EXPECT_EQ(t.cheer, QString::fromUtf8(b.cheer)) << b.score;
    }
    const SnakeGameControl::EndTexts t = c->endTexts();
    EXPECT_EQ(t.buttons, (QStringList{QStringLiteral("Again"), QStringLiteral("Modes"), QStringLiteral("Exit")}));
    EXPECT_TRUE(t.rows.isEmpty()) << "solo play shows no leaderboard";
    EXPECT_FALSE(t.waiting);
    // The reward box: XP alone with no coins, no banner without a new high score, known ids only.
    closeDialogs();
    // The real game's dialog is closed first, so that the rewards set by hand below are what the
    // screen shows.
    GameReward reward;
    reward.xp = 20;
    c->setRewardForTest(reward);
    EXPECT_EQ(c->endTexts().reward, QString::fromUtf8("🏅 +20 XP"));
    EXPECT_FALSE(c->endTexts().banner);
    reward.coins = 5;
    reward.newHighScore = true;
    // One id the catalogue knows and one it doesn't; the unknown one must vanish from the texts
    // and from the layout alike.
    reward.newAchievements = {QStringLiteral("first_win"), QStringLiteral("no_such_badge")};
    c->setRewardForTest(reward);
    const SnakeGameControl::EndTexts rewarded = c->endTexts();
    EXPECT_EQ(rewarded.reward, QString::fromUtf8("🏅 +20 XP  +5 🪙"));
    EXPECT_TRUE(rewarded.banner);
    // The expected text is put together from the catalogue, so rewording the badge there does not
    // break this test.
    const AchievementDef* first = findAchievement(u"first_win");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rewarded.achievements, QStringList{first->emoji + QStringLiteral(" ") + first->title});
    EXPECT_EQ(c->layout().achievementChips.size(), 1) << "an unknown id leaves no gap";
    c->setRewardForTest(std::nullopt);
    EXPECT_FALSE(c->endTexts().reward);
    EXPECT_TRUE(c->layout().rewardBox.isEmpty());
    // "Modes" goes back to the set-up; "Again" plays the same mode again.
    c->tapAt(c->layout().buttons[1].center());
    EXPECT_EQ(c->screen(), Screen::setup);
    // A mode other than the default, so that "Again" is seen to repeat the last mode and not fall
    // back to word building.
    c->rules().startGame(SnakeGameMode::wordPairing);
    loseAll(c);
    closeDialogs();
    c->tapAt(c->layout().buttons[0].center());
    EXPECT_EQ(c->screen(), Screen::playing);
    EXPECT_EQ(c->rules().mode(), SnakeGameMode::wordPairing);
}

// A room player cannot start a round alone. The lead's round event starts it, and the round lasts
// 60 seconds on the manual clock.
TEST_F(SnakeControlTest, ARoomPlayersTimeChipAndGameOverWithFiveRowsOfSeven) {
    SnakeGameControl* c = room(false, true);
    EXPECT_EQ(c->screen(), Screen::waiting) << "until the lead's round comes";
    session.fromLead(SnakeRoom::kRoundEvent, writeSnakeRound(SnakeRound{}));
    ASSERT_EQ(c->screen(), Screen::playing);
    EXPECT_EQ(c->playTexts().time, QString::fromUtf8("⏱60s"));
    EXPECT_FALSE(c->playTexts().timeRed);
    env.time.advance(50'000);
    EXPECT_EQ(c->playTexts().time, QString::fromUtf8("⏱10s"));
    EXPECT_TRUE(c->playTexts().timeRed) << "red at 10 s";
    // Set before the time runs out, so the standings are there when the end screen opens.
    standings(7);
    env.time.advance(10'000);
    ASSERT_EQ(c->screen(), Screen::gameOver);
    EXPECT_FALSE(c->playTexts().time) << "gone at 0";
    const SnakeGameControl::EndTexts t = c->endTexts();
    // Seven players are in the room but only the best five are listed. The fourth has no medal and
    // is set in by spaces; its score is 100 - 3 = 97.
    ASSERT_EQ(t.rows.size(), 5);
    EXPECT_EQ(t.rows[0], QString::fromUtf8("🥇 Player 1: 100"));
    EXPECT_EQ(t.rows[3], QStringLiteral("   Player 4: 97"));
    // A room player gets no buttons and is shown as waiting, since what comes next is up to the
    // lead.
    EXPECT_TRUE(t.buttons.isEmpty());
    EXPECT_TRUE(t.waiting);
    EXPECT_TRUE(t.figures.isEmpty());
    EXPECT_FALSE(t.reward);
    EXPECT_EQ(c->layout().boardRows.size(), 5);
    // With nobody in the standings the heading goes too, so no title stands over an empty list.
    standings(0);
    EXPECT_TRUE(c->endTexts().rows.isEmpty());
    EXPECT_TRUE(c->layout().boardHeading.isEmpty());
}

// Follows a lead who doesn't play through two rounds: countdown, watching, the question on
// leaving, the results, another round and the end.
TEST_F(SnakeControlTest, AWatchingLeadCountsDownSpectatesAndOpensTheResults) {
    SnakeGameControl* c = room(true, false, false);
    GameWindow::settle();  // the lead starts after the first frame
    ASSERT_EQ(c->screen(), Screen::countdown);
    EXPECT_EQ(c->rules().countdown(), 3);
    env.time.advance(3000);
    ASSERT_EQ(c->screen(), Screen::spectating);
    standings(7);
    ASSERT_EQ(c->spectatorChips().size(), 5);
    EXPECT_EQ(c->spectatorChips()[0], QStringLiteral("1. Player 1  100"));
    EXPECT_EQ(c->layout().chips.size(), 5);
    EXPECT_EQ(c->spectatorTime(), QString::fromUtf8("⏱ 60s"));

    // Closing asks before the game ends; "Keep Playing" leaves the round clock running.
    c->tapAt(c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(session.endGames, 0) << "nothing ends before the answer";
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    GameWindow::settle();
    // Solo play stops under the question, but a room's round goes on for the pupils. Five seconds
    // on, 60 has become 55, and the 55 seconds left end the round below.
    env.time.advance(5000);
    EXPECT_EQ(c->spectatorTime(), QString::fromUtf8("⏱ 55s"));
    EXPECT_EQ(session.endGames, 0);

    env.time.advance(55'000);
    ASSERT_EQ(c->screen(), Screen::gameOver);
    EXPECT_EQ(c->endTexts().buttons, (QStringList{QStringLiteral("Next"), QStringLiteral("Scores"), QStringLiteral("End")}));
    // The second button is "Scores". It opens the results as a page of its own on top of the game.
    c->tapAt(c->layout().buttons[1].center());
    auto* results = qobject_cast<MultiplayerTeacherCompletionScreen*>(c->resultsScreen());
    ASSERT_NE(results, nullptr);
    // The results list all seven players, unlike the chips and the end screen, which stop at five.
    ASSERT_EQ(results->sorted().size(), 7);
    EXPECT_EQ(results->sorted()[0].nickname, QStringLiteral("Player 1"));
    EXPECT_EQ(results->sorted()[0].score, 100);
    // Play again: the results close and the next round starts.
    const qint64 round = c->rules().roundIndex();
    results->playAgainButton()->click();
    GameWindow::settle();
    EXPECT_EQ(c->resultsScreen(), nullptr);
    EXPECT_EQ(c->rules().roundIndex(), round + 1);
    EXPECT_EQ(c->screen(), Screen::countdown);
    // The countdown's 3 seconds, then the 60-second round with one second to spare.
    env.time.advance(3000 + 61'000);
    ASSERT_EQ(c->screen(), Screen::gameOver);
    // End: the results close, the room game ends and the page is left once.
    const int depth = window.navigator->depth();
    c->tapAt(c->layout().buttons[1].center());
    results = qobject_cast<MultiplayerTeacherCompletionScreen*>(c->resultsScreen());
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(window.navigator->depth(), depth + 1);
    const int before = session.endGames;
    results->endSessionButton()->click();
    GameWindow::settle();
    EXPECT_EQ(session.endGames, before + 1);
    EXPECT_EQ(window.navigator->depth(), depth - 1) << "the results and the game, and nothing below them";
}


// With a host the control must only report the end. If it also ended the session's game or popped
// a page itself, both would happen twice, because the host does that work.
TEST_F(SnakeControlTest, OnTheRoomPageTheLeadsEndLeavesThroughThePageOnce) {
    CountingHost host(env.context);
    SnakeGameControl* c = room(true, true, true, &host);
    // A lead's round starts only after the first frame, so the screen is checked once the window
    // has settled.
    GameWindow::settle();
    ASSERT_EQ(c->screen(), Screen::playing);
    loseAll(c);
    ASSERT_EQ(c->screen(), Screen::gameOver);
    const int depth = window.navigator->depth();
    // The third button is "End".
    c->tapAt(c->layout().buttons[2].center());
    EXPECT_EQ(host.ends, 1);
    EXPECT_EQ(session.endGames, 0) << "the page ends the game";
    EXPECT_EQ(window.navigator->depth(), depth) << "and closes itself";
    EXPECT_FALSE(c->musicOn());
}

TEST_F(SnakeControlTest, PausingAndTheMusicSwitchSilenceTheMusic) {
    SnakeGameControl* c = play();
    ASSERT_TRUE(c->musicOn());
    c->rules().togglePause();
    EXPECT_FALSE(c->musicOn());
    c->rules().togglePause();
    EXPECT_TRUE(c->musicOn());
    // The switch is a coroutine, so the test waits for it to finish before it looks at the music.
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(c->musicOn());
}

// Plays two games on one control, the first without points and the second with 50, and checks that
// the second dialog carries its own figures and not those left from the first.
TEST_F(SnakeControlTest, TheDialogShowsTheSecondGamesOwnReward) {
    SnakeGameControl* c = play();
    loseAll(c);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    // The guarded pointer turns null when the dialog is deleted, so the wait below can test it
    // without touching a dead object.
    QPointer<GameCompletionDialog> first = openCompletionDialog(page);
    // The first game scored nothing: it earns nothing and says so.
    EXPECT_EQ(first->content().title, QStringLiteral("Nice Try!"));
    EXPECT_EQ(first->content().stars, 0);
    clickAt(first, first->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !first || openCompletionDialog(page) == nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return c->rules().phase() == SnakePhase::playing; }));
    EXPECT_FALSE(c->dialogOpen());

    // A second game scoring 50: two stars in the award and in the dialog.
    c->rules().setScoreForTest(50);
    // Totals from before the end, so the dialog's XP and coins can be compared with what the
    // progress really gained.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();
    loseAll(c);
    // Waiting for two stars and not just for a dialog makes sure this is the second game's, since
    // the first one had none.
    ASSERT_TRUE(test::waitUntil([&] {
        GameCompletionDialog* d = openCompletionDialog(page);
        return d && d->content().stars == 2;
    }));
    GameCompletionDialog* second = openCompletionDialog(page);
    const CompletionContent& content = second->content();
    EXPECT_EQ(content.stars, 2);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    // 5 * 2 + 10 = 20, the same figure the last statistic shows as "+20".
    EXPECT_EQ(content.xpEarned, 5 * 2 + 10);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("snake")), 50);
    ASSERT_EQ(content.stats.size(), 5);
    EXPECT_EQ(content.stats[0].value(), QStringLiteral("50"));
    EXPECT_EQ(content.stats[4].value(), QStringLiteral("+20"));
    // Two games were played, but only the one that scored is counted.
    EXPECT_EQ(env.progress->gamesPlayed(), 1) << "the game without points counts as none";
}

// Clicks on the view itself, as a pupil would, and goes through both answers: staying resumes the
// game, confirming leaves the page.
TEST_F(SnakeControlTest, TheBackArrowsQuestionHoldsTheGameUntilThePupilStays) {
    SnakeGameControl* c = play();
    clickAt(c->view(), c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().accentColor, QColor(0xFF4CAF50));
    const SnakeCell head = c->rules().engine()->body().first();
    // Long enough for a step on easy, so a head that has not moved shows that the engine stood
    // still. The same span after the answer must move it.
    env.time.advance(1150);
    EXPECT_EQ(c->rules().engine()->body().first(), head) << "the snake stands still under the question";
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_EQ(window.navigator->top()->page, page);
    EXPECT_EQ(c->rules().phase(), SnakePhase::playing);
    env.time.advance(1150);
    EXPECT_NE(c->rules().engine()->body().first(), head) << "and moves on when the pupil stays";

    clickAt(c->view(), c->layout().back.center());
    dialog = nullptr;
    // The dialog answered before may still be among the window's children, so the one not yet
    // finished is picked.
    for (GameExitDialog* d : window.findChildren<GameExitDialog*>())
        if (!d->isFinished()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    // Leaving finishes on the event loop, so the test waits until only the page below is left.
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    EXPECT_EQ(env.progress->gamesPlayed(), 0) << "leaving records nothing";
}

}  // namespace
}  // namespace quillon
