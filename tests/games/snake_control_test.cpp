// The character snake's screen in solo play on the manual game time: the
// game starts at once on the board sized to the window, eats, levels up and
// ends on the completion dialog showing what was recorded (the second
// game's own reward), the music follows pause and the music switch, and the
// back arrow's question leaves the game running.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/snake/snake_game_control.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/playback/fake_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

class SnakeControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* track : {GameMusic::kTrack, "assets/audios/match.mp3", "assets/audios/win.mp3",
                                  "assets/audios/nomatch.mp3"}) {
            const QString path = assets.filePath(QString::fromLatin1(track));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ID3");
        }
        playback.setAssetsFolder(assets.path());
        env.context.playback = &playback;
    }
    void TearDown() override { GameWindow::settle(); }

    SnakeGameControl* open() {
        page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("snake"), env.context));
        window.open(page);
        return qobject_cast<SnakeGameControl*>(page->control());
    }
    // Ends the game by running into food that is wrong until no life is left.
    void loseAll(SnakeGameControl* c) {
        while (c->rules().phase() == SnakePhase::playing) c->rules().onFlameCollision();
    }

    GameEnv env;
    QTemporaryDir assets;
    std::shared_ptr<test::PlaybackJournal> journal = std::make_shared<test::PlaybackJournal>();
    PlaybackService playback{std::make_shared<test::FakeAudioPlayerFactory>(journal),
                             std::make_shared<test::FakeSpeechEngineFactory>(journal),
                             std::make_shared<test::FakePlaybackTimer>(journal), [] { return std::nullopt; }};
    GameWindow window;
    GamePage* page = nullptr;
};

TEST_F(SnakeControlTest, TheHubsPageStartsAGameAtOnceOnABoardSizedToTheWindow) {
    SnakeGameControl* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->rules().inRoom());
    EXPECT_EQ(c->rules().phase(), SnakePhase::playing);
    EXPECT_EQ(c->rules().mode(), SnakeGameMode::buildCi);
    EXPECT_TRUE(c->rules().easy());
    const SnakeGameControl::Layout l = c->layout();
    EXPECT_EQ(l.cell, std::floor(std::min((c->width() - 16) / 8.0, (c->height() - 126) / 10.0)));
    EXPECT_EQ(l.board.size(), QSizeF(8 * l.cell + 6, 10 * l.cell + 6));
    EXPECT_EQ(c->rules().engine()->size(), l.board.size());
    EXPECT_TRUE(c->statusLine().startsWith(QStringLiteral("Playing · Score 0 · Lives 6")));
    // The engine steps on the frame clock: one cell in 1.1 s.
    const SnakeCell head = c->rules().engine()->body().first();
    env.time.advance(1150);
    EXPECT_EQ(c->rules().engine()->body().first(), (SnakeCell{head.x + 1, head.y}));
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(journal->lines.filter(QStringLiteral("volume 0.18")).size(), 1);
}

TEST_F(SnakeControlTest, ASideWaysPhoneKeepsTheCellsFraction) {
    const SnakeGameControl::Layout l = SnakeGameControl::layoutFor(QSizeF(700, 360), true);
    EXPECT_DOUBLE_EQ(l.cell, 34.4);
    EXPECT_DOUBLE_EQ(l.board.width(), 281.2);
    EXPECT_DOUBLE_EQ(l.board.height(), 350);
}

TEST_F(SnakeControlTest, PausingAndTheMusicSwitchSilenceTheMusic) {
    SnakeGameControl* c = open();
    ASSERT_TRUE(c->musicOn());
    c->rules().togglePause();
    EXPECT_FALSE(c->musicOn());
    c->rules().togglePause();
    EXPECT_TRUE(c->musicOn());
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(c->musicOn());
}

TEST_F(SnakeControlTest, TheDialogShowsTheSecondGamesOwnReward) {
    SnakeGameControl* c = open();
    loseAll(c);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    QPointer<GameCompletionDialog> first = openCompletionDialog(page);
    EXPECT_EQ(first->content().title, QStringLiteral("Round Complete!"));
    EXPECT_EQ(first->content().stars, 1);
    clickAt(first, first->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !first || openCompletionDialog(page) == nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return c->rules().phase() == SnakePhase::playing; }));
    EXPECT_FALSE(c->dialogOpen());

    // A second game scoring 50: two stars in the award and in the dialog.
    c->rules().setScoreForTest(50);
    const int xp = env.progress->totalXP(), coins = env.progress->coins();
    loseAll(c);
    ASSERT_TRUE(test::waitUntil([&] {
        GameCompletionDialog* d = openCompletionDialog(page);
        return d && d->content().stars == 2;
    }));
    GameCompletionDialog* second = openCompletionDialog(page);
    const CompletionContent& content = second->content();
    EXPECT_EQ(content.stars, 2);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(content.xpEarned, 5 * 2 + 10);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("snake")), 50);
    ASSERT_EQ(content.stats.size(), 5);
    EXPECT_EQ(content.stats[0].value(), QStringLiteral("50"));
    EXPECT_EQ(content.stats[4].value(), QStringLiteral("+20"));
    EXPECT_EQ(env.progress->gamesPlayed(), 2);
}

TEST_F(SnakeControlTest, TheBackArrowsQuestionLeavesTheGameRunning) {
    SnakeGameControl* c = open();
    clickAt(c->view(), c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().accentColor, QColor(0xFF4CAF50));
    const SnakeCell head = c->rules().engine()->body().first();
    env.time.advance(1150);
    EXPECT_NE(c->rules().engine()->body().first(), head) << "the snake moves on under the question";
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_EQ(window.navigator->top()->page, page);
    EXPECT_EQ(c->rules().phase(), SnakePhase::playing);

    clickAt(c->view(), c->layout().back.center());
    dialog = nullptr;
    for (GameExitDialog* d : window.findChildren<GameExitDialog*>())
        if (!d->isFinished()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    EXPECT_EQ(env.progress->gamesPlayed(), 0) << "leaving records nothing";
}

}  // namespace
}  // namespace quillon
