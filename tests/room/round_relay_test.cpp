// Round controllers on real room clients and the project's relay on
// 127.0.0.1, driven as a room game page drives them: a lead and two pupils
// play two games in step, a pupil who comes late starts from the room's last
// round, and a pupil's forged round changes nothing.

#include "app/custom_code/games/room/round_controller.h"
#include "tests/room/room_client_fixture.h"

#include <memory>
#include <vector>

namespace quillon::test {
namespace {

using namespace std::chrono_literals;

// One device's controller and what it published.
struct Player {
    Player(RoomDevice& device, bool lead, const QString& nickname, int rounds) : device(device) {
        controller = std::make_unique<RoundController>(lead, nickname, *device.room, rounds, device.timers);
        QObject::connect(controller.get(), &RoundController::onRoundStart,
                         [this](const RoundStartEvent& e) { starts.push_back(e.payload); });
        QObject::connect(controller.get(), &RoundController::onRoundStop, [this] { ++stops; });
        QObject::connect(controller.get(), &RoundController::onProgress,
                         [this](const ProgressEvent& e) { notes.push_back(e); });
        if (lead) {
            controller->onGenerateRound = [this](qint64 index) {
                controller->pushRound(index, Json{{"words", {"大", "小"}}, {"seed", index + 40}});
            };
        }
    }
    RoundController& c() { return *controller; }
    bool playing(qint64 index) const {
        return controller->phase() == RoundPhase::playing && controller->roundIndex() == index;
    }

    RoomDevice& device;
    std::unique_ptr<RoundController> controller;
    std::vector<Json> starts;
    int stops = 0;
    std::vector<ProgressEvent> notes;
};

class RoundRelayTest : public RoomClientTest {
protected:
    void SetUp() override {
        RoomClientTest::SetUp();
        startRelay();
        auto created = lead.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, true,
                                                  QStringLiteral("panda"), QStringLiteral("free"));
        const auto result = finish(created);
        ASSERT_TRUE(result && result->ok());
        code = result->value->classroomCode;
        join(ann, "Ann");
        join(bo, "Bo");
        ASSERT_TRUE(waitUntil([&] {
            return lead.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")}) &&
                   ann.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")}) &&
                   bo.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")});
        }));
    }
    void join(RoomDevice& device, const char* name) {
        auto joined = device.room->joinClassroom(std::nullopt, code, QString::fromLatin1(name), QStringLiteral("fox"));
        const auto r = finish(joined);
        ASSERT_TRUE(r && r->ok()) << (r ? r->error.toStdString() : "no answer");
    }
    // Every device's page opens the game and counts down.
    void openGame(const QString& type, int rounds, const RoundEndRule& rule = RoundEndRule::firstReport()) {
        ASSERT_TRUE(lead.room->startGame(Json{{"rounds", rounds}}, type));
        ASSERT_TRUE(waitUntil([&] {
            for (RoomDevice* d : {&lead, &ann, &bo})
                if (!d->room->lastState() || d->room->lastState()->currentGame.type != type) return false;
            return true;
        }));
        players.clear();
        players.push_back(std::make_unique<Player>(lead, true, QStringLiteral("Ms Chen"), rounds));
        players.push_back(std::make_unique<Player>(ann, false, QStringLiteral("Ann"), rounds));
        players.push_back(std::make_unique<Player>(bo, false, QStringLiteral("Bo"), rounds));
        players[0]->c().setRoundEndRule(rule);
        for (auto& p : players) p->c().onCountdownDone();
    }
    bool allPlaying(qint64 index) {
        for (auto& p : players)
            if (!p->playing(index)) return false;
        return true;
    }
    bool allStopped() {
        for (auto& p : players)
            if (p->c().phase() != RoundPhase::roundEnd && p->c().phase() != RoundPhase::gameOver) return false;
        return true;
    }
    bool everyoneSaw(const char* type, std::size_t count) {
        for (RoomDevice* d : {&lead, &ann, &bo}) {
            const auto n = std::count_if(d->events.begin(), d->events.end(),
                                         [&](const Json& e) { return e.value("type", "") == type; });
            if (std::size_t(n) < count) return false;
        }
        return true;
    }
    qint64 scoreOf(const QString& name) {
        for (const ClassroomStudent& s : lead.room->lastState()->students)
            if (s.name == name) return s.score;
        return -1;
    }
    Player& leadPlayer() { return *players[0]; }
    Player& annPlayer() { return *players[1]; }
    Player& boPlayer() { return *players[2]; }

    RoomDevice lead{deployment}, ann{deployment}, bo{deployment};
    QString code;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(RoundRelayTest, ALeadAndTwoPupilsPlayTwoGamesInStep) {
    // Game one: one round, ended by the first report.
    openGame(QStringLiteral("pinyin_rain"), 1);
    ASSERT_TRUE(waitUntil([&] { return allPlaying(0); }));
    for (auto& p : players) {
        ASSERT_EQ(p->starts.size(), 1u);
        EXPECT_EQ(p->starts[0], (Json{{"round_index", 0}, {"words", {"大", "小"}}, {"seed", 40}}));
    }

    // A find reaches the others once; the finder saw it at once and drops its echo.
    annPlayer().c().broadcastProgress(QStringLiteral("found"), Json{{"zi", "大"}});
    ASSERT_EQ(annPlayer().notes.size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return leadPlayer().notes.size() == 1 && boPlayer().notes.size() == 1; }));
    EXPECT_EQ(boPlayer().notes[0], (ProgressEvent{QStringLiteral("found"), Json{{"zi", "大"}}, QStringLiteral("Ann")}));

    // A streak of 320 points arrives whole although the relay bounds each frame.
    annPlayer().c().reportScore(320);
    leadPlayer().c().reportScore(150);
    ASSERT_TRUE(waitUntil([&] { return scoreOf(QStringLiteral("Ann")) == 320 && lead.room->lastState()->lead->score == 150; }));
    EXPECT_EQ(annPlayer().notes.size(), 1u);

    boPlayer().c().reportRoundComplete();
    ASSERT_TRUE(waitUntil([&] { return allStopped(); }));
    for (auto& p : players) EXPECT_EQ(p->stops, 1);
    lead.advance(3000);
    EXPECT_EQ(leadPlayer().c().phase(), RoundPhase::gameOver);
    ASSERT_TRUE(waitUntil([&] { return everyoneSaw("game_ended", 1); }));
    const auto ended = ann.lastEvent("game_ended");
    ASSERT_TRUE(ended && (*ended)["leaderboard"].is_array());
    EXPECT_EQ((*ended)["leaderboard"][0].value("nickname", ""), "Ann");

    // Game two: two rounds, each ending when every player has reported.
    openGame(QStringLiteral("pacman"), 2, RoundEndRule::allReported());
    for (qint64 round = 0; round < 2; ++round) {
        ASSERT_TRUE(waitUntil([&] { return allPlaying(round); })) << "round " << round;
        annPlayer().c().reportRoundComplete();
        leadPlayer().c().reportRoundComplete();
        ASSERT_TRUE(waitUntil([&] { return leadPlayer().c().reportedPlayers().size() == 2; }));
        EXPECT_TRUE(allPlaying(round));  // Bo is still playing it
        boPlayer().c().reportRoundComplete(true);
        ASSERT_TRUE(waitUntil([&] { return allStopped(); }));
        lead.advance(3000);
    }
    EXPECT_EQ(leadPlayer().c().phase(), RoundPhase::gameOver);
    ASSERT_TRUE(waitUntil([&] { return everyoneSaw("game_ended", 2); }));
    for (auto& p : players) EXPECT_EQ(p->starts.size(), 2u);
}

TEST_F(RoundRelayTest, APupilWhoComesLateStartsFromTheLastRound) {
    openGame(QStringLiteral("pacman"), 5);
    ASSERT_TRUE(waitUntil([&] { return allPlaying(0); }));
    boPlayer().c().reportRoundComplete();
    ASSERT_TRUE(waitUntil([&] { return allStopped(); }));
    lead.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return allPlaying(1); }));

    // Cy opens the game only now: its countdown ends on the round the room plays.
    RoomDevice cy(deployment);
    join(cy, "Cy");
    ASSERT_TRUE(waitUntil([&] { return cy.room->lastState().has_value(); }));
    Player late(cy, false, QStringLiteral("Cy"), 5);
    late.c().onCountdownDone();
    ASSERT_TRUE(waitUntil([&] { return late.playing(1); }));
    ASSERT_EQ(late.starts.size(), 1u);
    EXPECT_EQ(late.starts[0], (Json{{"round_index", 1}, {"words", {"大", "小"}}, {"seed", 41}}));

    // From here on it plays in step with the others.
    annPlayer().c().reportRoundComplete();
    ASSERT_TRUE(waitUntil([&] { return allStopped() && late.c().phase() == RoundPhase::roundEnd; }));
    lead.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return allPlaying(2) && late.playing(2); }));
}

TEST_F(RoundRelayTest, APupilsForgedRoundChangesNothing) {
    openGame(QStringLiteral("pinyin_rain"), 1);
    ASSERT_TRUE(waitUntil([&] { return allPlaying(0); }));

    // Bo writes the lead's events himself; the relay refuses them, and a
    // note sent after them shows that everything before it has been handled.
    EXPECT_TRUE(bo.room->sendGameEvent(QStringLiteral("round_data"), Json{{"round_index", 4}, {"words", {"坏"}}}));
    EXPECT_TRUE(bo.room->sendGameEvent(QStringLiteral("round_end"), Json{{"round_index", 0}}));
    EXPECT_TRUE(bo.room->sendGameEvent(QStringLiteral("round_data"),
                                       Json{{"round_index", 4}, {"from_host", true}, {"from", "Ms Chen"}}));
    boPlayer().c().broadcastProgress(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return annPlayer().notes.size() == 1 && leadPlayer().notes.size() == 1; }));
    EXPECT_TRUE(allPlaying(0));
    for (auto& p : players) EXPECT_EQ(p->starts.size(), 1u);
    // The refusals come back to Bo on his own socket, which may be later than the marker reaches the others.
    const auto refusals = [&] {
        return std::count_if(bo.messages.begin(), bo.messages.end(), [](const Json& m) {
            return m.value("ok", true) == false &&
                   m.value("error", "").find("Only the room's host may send") != std::string::npos;
        });
    };
    EXPECT_TRUE(waitUntil([&] { return refusals() >= 3; }));
    EXPECT_EQ(refusals(), 3);
}

}  // namespace
}  // namespace quillon::test
