#pragma once
// A room on the project's relay on 127.0.0.1 with a lead who plays ("Ms
// Chen"; a test class may make it one who only watches) and two pupils
// ("Ann", "Bo"), each device with its own room client
// on its own manual timers and its own window; the room game page of each
// device runs on those timers and on the shared manual frame clock. Ann's
// page has a lesson sync over her client; the others apply no lesson.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/room/mp_lesson_sync.h"
#include "app/custom_code/games/stand_in/stand_in_room_round.h"
#include "app/pages/classroom/classroom_pupil_services.h"
#include "app/pages/classroom/multiplayer_game_page.h"
#include "tests/games/game_env.h"
#include "tests/room/room_client_fixture.h"

#include <QPromise>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quillon::test {

class ClassroomTest : public RoomClientTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether the lead joins the game ("I join game"); a test class that
    // overrides it to false gets a room whose lead only watches.
    virtual bool leadJoins() const { return true; }
    void join(RoomDevice& device, const char* name);
    RoomPageContext contextFor(RoomDevice& device, MpLessonSync* sync = nullptr);
    // What a pupil's room screen and join form work with on the device: its
    // client and room game pages, the test's progress service, no camera.
    ClassroomPupilServices pupilServices(RoomDevice& device);
    // Opens the device's room game page as the lead or a pupil on its window.
    MultiplayerGamePage* openPage(GameWindow& window, RoomDevice& device, GameRole role, const QString& gameId,
                                  MpLessonSync* sync = nullptr);
    // The lead starts a game and every device's client sees the state naming it.
    void startGame(const QString& gameId, const Json& config = Json::object());
    static MultiplayerGamePage* pageOn(GameWindow& window);
    static StandInRoomRound* standInOf(MultiplayerGamePage* page);
    static int countEvents(const RoomDevice& device, const std::string& type);

    GameEnv env;
    RoomDevice lead{deployment}, ann{deployment}, bo{deployment};
    GameWindow leadWindow, annWindow, boWindow;
    QString code;
    QString displayPin;  // the room's display PIN, for a presentation display to bind with
    std::unique_ptr<MpLessonSync> annSync;
    int annRebuilds = 0;
    // While set, Ann's character list rebuild waits for it.
    std::optional<QPromise<void>> annGate;

private:
    std::optional<QTemporaryDir> prefsDir_;
};

}  // namespace quillon::test
