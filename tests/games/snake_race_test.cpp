// The snake's room race on real room clients and the project's relay on
// 127.0.0.1: a playing lead and two pupils over the round controller, and a
// watching lead and two pupils on the relay path. Every device applies the
// lead's rounds, follows the boards the others share and shows their snakes;
// an early crash leaves the round running, the playing lead's score counts,
// and a pupil's forged round changes nothing.

#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/snake/snake_rules.h"
#include "tests/games/snake_test_lesson.h"
#include "tests/room/room_client_fixture.h"

#include <memory>
#include <vector>

namespace quillon::test {
namespace {

// One device: its round controller (round path only) and its snake rules.
struct Racer {
    Racer(RoomDevice& device, ManualGameTime& time, bool lead, bool plays, const QString& nickname, bool roundPath,
          std::uint32_t seed)
        : device(device), random(seed) {
        if (roundPath) controller = std::make_unique<RoundController>(lead, nickname, *device.room, 2, device.timers);
        SnakeSetup setup;
        setup.session = device.room.get();
        setup.isLead = lead;
        setup.nickname = nickname;
        setup.hasPlayer = plays;
        setup.mode = QStringLiteral("pinyinMatch");
        setup.difficulty = QStringLiteral("easy");
        setup.skipCountdown = true;
        setup.stayOnGameEnd = true;
        setup.roundController = controller.get();
        rules = std::make_unique<SnakeRules>(setup, SnakeServices{&time.delays, &time.frames, &random, nullptr});
        rules->lesson.characters = [](bool) {
            return QList<ZiDataStruct>{snakeZi("大", "da4"), snakeZi("小", "xiao3"), snakeZi("上", "shang4"), snakeZi("下", "xia4"),
                                       snakeZi("学", "xue2"), snakeZi("生", "sheng1")};
        };
    }
    SnakeRules& r() { return *rules; }
    bool playing(qint64 round) const {
        return rules->phase() == SnakePhase::playing && rules->inRoomRound() && rules->roundIndex() == round;
    }
    bool sees(const QString& nick) const {
        for (const auto& g : rules->otherSnakes())
            if (g.first == nick && !g.second.cells.isEmpty()) return true;
        return false;
    }

    RoomDevice& device;
    SeededRandomSource random;
    std::unique_ptr<RoundController> controller;
    std::unique_ptr<SnakeRules> rules;
};

class SnakeRaceTest : public RoomClientTest {
protected:
    void open(bool leadPlays) {
        startRelay();
        auto created = lead.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, leadPlays,
                                                  QStringLiteral("panda"), QStringLiteral("free"));
        const auto result = finish(created);
        ASSERT_TRUE(result && result->ok());
        code = result->value->classroomCode;
        for (auto [device, name] : {std::pair{&ann, "Ann"}, std::pair{&bo, "Bo"}}) {
            auto joined = device->room->joinClassroom(std::nullopt, code, QString::fromLatin1(name), QStringLiteral("fox"));
            const auto r = finish(joined);
            ASSERT_TRUE(r && r->ok());
        }
        ASSERT_TRUE(waitUntil([&] {
            return lead.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")}) &&
                   ann.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")}) &&
                   bo.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo")});
        }));
        ASSERT_TRUE(lead.room->startGame(Json{{"rounds", 2}, {"mode", "pinyinMatch"}}, QStringLiteral("snake")));
        ASSERT_TRUE(waitUntil([&] {
            for (RoomDevice* d : {&lead, &ann, &bo})
                if (!d->room->lastState() || d->room->lastState()->currentGame.type != QLatin1String("snake"))
                    return false;
            return true;
        }));
    }
    void makeRacers(bool leadPlays, bool roundPath) {
        racers.push_back(std::make_unique<Racer>(lead, time, true, leadPlays, QStringLiteral("Ms Chen"), roundPath, 11));
        racers.push_back(std::make_unique<Racer>(ann, time, false, true, QStringLiteral("Ann"), roundPath, 12));
        racers.push_back(std::make_unique<Racer>(bo, time, false, true, QStringLiteral("Bo"), roundPath, 13));
    }
    qint64 scoreOf(const QString& name) {
        for (const ClassroomStudent& s : lead.room->lastState()->students)
            if (s.name == name) return s.score;
        return -1;
    }
    // Plays on: the engines step and the relay's frames are handled.
    void play(int ms) {
        for (int t = 0; t < ms; t += 500) {
            time.advance(500);
            QCoreApplication::processEvents();
        }
    }
    Racer& leadRacer() { return *racers[0]; }
    Racer& annRacer() { return *racers[1]; }
    Racer& boRacer() { return *racers[2]; }

    RoomDevice lead{deployment}, ann{deployment}, bo{deployment};
    ManualGameTime time;
    QString code;
    std::vector<std::unique_ptr<Racer>> racers;
};

TEST_F(SnakeRaceTest, APlayingLeadAndTwoPupilsRaceOverTheRoundController) {
    open(true);
    makeRacers(true, true);
    for (auto& r : racers) r->controller->onCountdownDone();
    ASSERT_TRUE(waitUntil([&] { return leadRacer().playing(0) && annRacer().playing(0) && boRacer().playing(0); }));
    // One board for all: the lead's targets and food.
    for (auto& r : racers) {
        EXPECT_EQ(r->r().targets(), leadRacer().r().targets());
        EXPECT_EQ(r->r().foods(), leadRacer().r().foods());
        EXPECT_EQ(r->r().lives(), 6);
        EXPECT_DOUBLE_EQ(r->r().timeLeft(), 60);
    }
    EXPECT_FALSE(leadRacer().r().foods().isEmpty());

    // Ann's wrong eat moves the food; everybody follows her board.
    annRacer().r().onFlameEat(false, {2, 2});
    ASSERT_TRUE(waitUntil([&] {
        return leadRacer().r().foods() == annRacer().r().foods() && boRacer().r().foods() == annRacer().r().foods();
    }));
    EXPECT_EQ(annRacer().r().lives(), 5);

    // Snakes move; each sees the others' as ghosts under the relay's names.
    play(4500);
    ASSERT_TRUE(waitUntil([&] {
        return leadRacer().sees(QStringLiteral("Ann")) && leadRacer().sees(QStringLiteral("Bo")) &&
               annRacer().sees(QStringLiteral("Ms Chen")) && boRacer().sees(QStringLiteral("Ann"));
    }));
    EXPECT_FALSE(annRacer().sees(QStringLiteral("Ann")));
    EXPECT_EQ(leadRacer().r().engine()->ghostCount(), 2);

    // Bo crashes early: his round ends, the others race on.
    boRacer().r().setScoreForTest(10);
    while (boRacer().r().phase() == SnakePhase::playing) boRacer().r().onFlameCollision();
    ASSERT_TRUE(waitUntil([&] { return scoreOf(QStringLiteral("Bo")) == 10; }));
    play(1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(leadRacer().playing(0));
    EXPECT_TRUE(annRacer().playing(0));
    EXPECT_EQ(leadRacer().controller->phase(), RoundPhase::playing);

    // Time runs out: Ann and the lead report their scores; the round ends for all.
    leadRacer().r().setScoreForTest(30);
    annRacer().r().setScoreForTest(20);
    play(60000);
    ASSERT_TRUE(waitUntil([&] { return leadRacer().controller->phase() == RoundPhase::roundEnd; }));
    EXPECT_EQ(leadRacer().r().phase(), SnakePhase::gameOver);
    EXPECT_EQ(annRacer().r().phase(), SnakePhase::gameOver);
    ASSERT_TRUE(waitUntil([&] {
        return lead.room->lastState()->lead && lead.room->lastState()->lead->score == 30 &&
               scoreOf(QStringLiteral("Ann")) == 20;
    }));

    // The next round reaches everybody afresh.
    lead.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return leadRacer().playing(1) && annRacer().playing(1) && boRacer().playing(1); }));
    EXPECT_EQ(boRacer().r().lives(), 6);
    EXPECT_EQ(boRacer().r().score(), 0);
    EXPECT_TRUE(boRacer().r().otherSnakes().isEmpty());

    // A pupil's forged round changes nothing.
    Json forged = Json{{"round_index", 7}, {"mode", "wordPairing"}, {"food_map", Json::array()}};
    EXPECT_TRUE(bo.room->sendGameEvent(QStringLiteral("round_data"), forged));
    annRacer().controller->broadcastProgress(QStringLiteral("marker"), Json::object());
    play(500);
    ASSERT_TRUE(waitUntil([&] { return true; }, 300));
    EXPECT_TRUE(annRacer().playing(1));
    EXPECT_EQ(annRacer().r().mode(), SnakeGameMode::pinyinMatch);
}

TEST_F(SnakeRaceTest, AWatchingLeadSeesEveryPupilOnTheRelayPath) {
    open(false);
    makeRacers(false, false);
    for (auto& r : racers) r->r().afterFirstFrame();
    EXPECT_EQ(leadRacer().r().phase(), SnakePhase::mpSpectate);
    EXPECT_FALSE(leadRacer().r().engine()->hasOwnSnake());
    ASSERT_TRUE(waitUntil([&] { return annRacer().playing(1) && boRacer().playing(1); }));
    EXPECT_EQ(annRacer().r().foods(), leadRacer().r().foods());
    EXPECT_EQ(annRacer().r().targets(), leadRacer().r().targets());

    play(4500);
    ASSERT_TRUE(waitUntil([&] {
        return leadRacer().sees(QStringLiteral("Ann")) && leadRacer().sees(QStringLiteral("Bo")) &&
               boRacer().sees(QStringLiteral("Ann"));
    }));
    EXPECT_EQ(leadRacer().r().engine()->ghostCount(), 2);

    // Ann forges a round; only the lead's rounds count.
    Json forged = writeSnakeRound(SnakeRound{9, SnakeGameMode::wordPairing, false, {}, {}, 60});
    EXPECT_TRUE(ann.room->sendGameEvent(QString::fromLatin1(SnakeRoom::kRoundEvent), forged));
    play(500);
    ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "snake_round").has_value(); }));
    play(500);
    EXPECT_TRUE(boRacer().playing(1));
    EXPECT_EQ(boRacer().r().mode(), SnakeGameMode::pinyinMatch);

    // Bo crashes early and reports; the watching lead's clock ends the room game.
    boRacer().r().setScoreForTest(20);
    while (boRacer().r().phase() == SnakePhase::playing) boRacer().r().onFlameCollision();
    ASSERT_TRUE(waitUntil([&] { return scoreOf(QStringLiteral("Bo")) == 20; }));
    EXPECT_TRUE(annRacer().playing(1));
    play(60000);
    ASSERT_TRUE(waitUntil([&] {
        return annRacer().r().phase() == SnakePhase::gameOver && leadRacer().r().phase() == SnakePhase::gameOver &&
               ann.lastEvent("game_ended").has_value();
    }));
}

}  // namespace
}  // namespace quillon::test
