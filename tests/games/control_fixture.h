#pragma once
// What a game control's test stands on: the game environment (progress,
// manual time, seeded draws), a window as the app makes it, the game's page
// built from its hub key as the hub builds it, and on request the mascot on
// its manual clock and the playback service over fakes, its sound files
// written into a folder of its own (their journal records what was played).

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/playback/fake_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace quillon::test {

class ControlTest : public ::testing::Test {
protected:
    void TearDown() override { GameWindow::settle(); }

    // The game's page opened in `in` (the fixture's window unless another is given), and its control.
    template <class Control>
    Control* openGame(const QString& hubKey, GameWindow& in) {
        page = qobject_cast<GamePage*>(buildGamePage(hubKey, env.context));
        in.open(page);
        return qobject_cast<Control*>(page->control());
    }
    template <class Control>
    Control* openGame(const QString& hubKey) {
        return openGame<Control>(hubKey, window);
    }

    // The mascot reacts to the game.
    void withMascot() {
        mascotClock.advanceMs(1);
        env.context.mascot = &mascot;
    }
    // Sound is played, from these files (keys below the assets folder, "assets/audios/match.mp3").
    void withSounds(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const QString path = assets.filePath(QString::fromLatin1(key));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("ID3");
        }
        playback.setAssetsFolder(assets.path());
        env.context.playback = &playback;
    }
    int journalCount(const QString& line) const { return int(journal->lines.filter(line).size()); }

    GameEnv env;
    ManualMascotClock mascotClock;
    MascotBuddyService mascot{*env.progress, mascotClock, env.random};
    QTemporaryDir assets;
    std::shared_ptr<PlaybackJournal> journal = std::make_shared<PlaybackJournal>();
    PlaybackService playback{std::make_shared<FakeAudioPlayerFactory>(journal),
                             std::make_shared<FakeSpeechEngineFactory>(journal),
                             std::make_shared<FakePlaybackTimer>(journal), [] { return std::nullopt; }};
    GameWindow window;
    GamePage* page = nullptr;
};

}  // namespace quillon::test
