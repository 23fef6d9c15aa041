// Pinyin rain in a room: the lead ("Ms Chen", who plays) and two pupils on
// the project's relay on 127.0.0.1, each on its own room game page, all on
// one manual game time. And, on a scripted room, a lead who only watches and
// a control made after its round began.

#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

QStringList zis(const QList<ZiDataStruct>& pool) {
    QStringList out;
    for (const ZiDataStruct& z : pool) out << z.zi();
    return out;
}

class PinyinRainRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        env.context.appState = &LWAppState::instance();
    }
    static PinyinRainControl* rainOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<PinyinRainControl*>(page->gameLayer()) : nullptr;
    }
    // Everyone's page open and counted down, the lead's round dealt and started everywhere.
    void startRound() {
        startGame(QStringLiteral("pinyin_rain"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("pinyin_rain"));
        rain = {rainOn(leadWindow), rainOn(annWindow), rainOn(boWindow)};
        for (PinyinRainControl* c : rain) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound());
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (PinyinRainControl* c : rain)
                if (!c->rules().hasStarted()) return false;
            return true;
        }));
    }
    // Waits (on real events) until every control shows character n.
    bool allAt(int n, std::initializer_list<PinyinRainControl*> controls) {
        return waitUntil([&] {
            for (PinyinRainControl* c : controls)
                if (c->rules().shown() != n) return false;
            return true;
        });
    }
    void tap(PinyinRainControl* c, bool right) {
        const int i = right ? c->rules().correctIndex() : (c->rules().correctIndex() + 1) % 4;
        c->tapChoice(i);
    }
    std::vector<PinyinRainControl*> rain;
};

TEST_F(PinyinRainRoomTest, EveryDeviceRacesOnTheSameCharactersAndNobodyIsStuck) {
    startRound();
    PinyinRainControl *teacher = rain[0], *annRain = rain[1], *boRain = rain[2];
    EXPECT_EQ(zis(annRain->rules().pool()), zis(teacher->rules().pool()));
    EXPECT_EQ(zis(boRain->rules().pool()), zis(teacher->rules().pool()));
    EXPECT_EQ(teacher->rules().pool().size(), 10) << "a lesson without characters: all ten fallback ones";
    EXPECT_EQ(annRain->rules().current()->zi(), teacher->rules().current()->zi());

    // Ann answers first: her points go to the room, the others are moved on after 800 ms.
    tap(annRain, true);
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().takenByOther() && boRain->rules().takenByOther(); }));
    EXPECT_EQ(boRain->banner(), QStringLiteral("✓ Ann → ") + annRain->rules().current()->zi());
    EXPECT_EQ(boRain->rules().lives(), 5);
    env.time.advance(700);
    EXPECT_EQ(annRain->rules().shown(), 2);
    EXPECT_EQ(boRain->rules().shown(), 1);
    env.time.advance(120);
    ASSERT_TRUE(allAt(2, {teacher, annRain, boRain}));
    EXPECT_EQ(boRain->rules().current()->zi(), annRain->rules().current()->zi());
    ASSERT_TRUE(waitUntil([&] {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String("Ann")) return p.score == 100;
        return false;
    }));

    // Bo taps wrong, nobody answers right: everyone moves on 1.2 s after the fall would have ended.
    tap(boRain, false);
    EXPECT_EQ(boRain->rules().lives(), 4);
    env.time.advance(5000 + 1100);
    EXPECT_EQ(boRain->rules().shown(), 2);
    EXPECT_EQ(teacher->rules().lives(), 4) << "a missed character";
    env.time.advance(200);
    ASSERT_TRUE(allAt(3, {teacher, annRain, boRain}));

    // A late note (about character 1) and notes of the wrong kinds move nobody.
    RoundController* annRounds = pageOn(annWindow)->roundController();
    annRounds->broadcastProgress(QStringLiteral("answered"), Json{{"round", 1}, {"zi", "大"}});
    annRounds->broadcastProgress(QStringLiteral("answered"), Json{{"round", "3"}, {"zi", "大"}});
    annRounds->broadcastProgress(QStringLiteral("answered"), Json{{"round", 3}, {"zi", 5}});
    annRounds->broadcastProgress(QStringLiteral("answered"), Json{{"round", 3.5}});
    annRounds->broadcastProgress(QStringLiteral("answered"), Json{{"round", 3}, {"zi", "大"}});
    ASSERT_TRUE(waitUntil([&] { return boRain->rules().takenByOther(); }));
    EXPECT_EQ(boRain->banner(), QStringLiteral("✓ Ann → 大")) << "only the last, readable note about character 3";
    EXPECT_EQ(boRain->rules().shown(), 3);
}

TEST_F(PinyinRainRoomTest, APupilOutOfLivesLeavesTheOthersPlayingAndTheRoundStopFreezesAll) {
    startRound();
    PinyinRainControl *teacher = rain[0], *annRain = rain[1], *boRain = rain[2];
    for (int n = 1; n <= 5; ++n) {
        const QString zi = annRain->rules().current()->zi();
        tap(boRain, false);
        tap(annRain, true);
        ASSERT_TRUE(waitUntil([&] {
            return boRain->banner() == QStringLiteral("✓ Ann → ") + zi && teacher->rules().takenByOther();
        })) << n;
        // The level-up before character 6 pauses everybody 1.7 s.
        env.time.advance(n == 5 ? 850 + 1800 : 850);
        ASSERT_TRUE(allAt(n + 1, {teacher, annRain})) << n;
        if (n < 5) {
            EXPECT_EQ(boRain->rules().shown(), n + 1);
        }
    }
    env.time.advance(700);
    EXPECT_TRUE(boRain->rules().isOver());
    EXPECT_EQ(boRain->rules().lives(), 0);
    // Bo is told why his screen stands still, and what comes next.
    ASSERT_TRUE(boRain->roomNotice().has_value());
    EXPECT_EQ(boRain->roomNotice()->title, QStringLiteral("Out of lives!"));
    EXPECT_EQ(boRain->roomNotice()->line, QStringLiteral("Waiting for the round to end…"));
    EXPECT_FALSE(annRain->roomNotice().has_value());
    EXPECT_FALSE(teacher->roomNotice().has_value());
    // Bo's report reaches the lead and only marks Bo done.
    ASSERT_TRUE(waitUntil([&] {
        return pageOn(leadWindow)->roundController()->reportedPlayers().contains(QStringLiteral("Bo"));
    }));
    EXPECT_EQ(pageOn(leadWindow)->roundController()->phase(), RoundPhase::playing);
    EXPECT_FALSE(annRain->rules().isOver());
    EXPECT_FALSE(teacher->rules().isOver());

    // The lead ends the round: every screen freezes where it is.
    const int shown = annRain->rules().shown();
    pageOn(leadWindow)->roundController()->reportRoundComplete(true);
    // Bo's notice changes too, over his own socket, perhaps after the others'.
    ASSERT_TRUE(waitUntil([&] {
        return annRain->rules().isOver() && teacher->rules().isOver() && boRain->roomNotice() &&
               boRain->roomNotice()->title == QStringLiteral("Round over!");
    }));
    env.time.advance(3000);
    EXPECT_EQ(annRain->rules().shown(), shown);
    EXPECT_FALSE(annRain->fallRunning());
    for (PinyinRainControl* c : {annRain, boRain}) {
        ASSERT_TRUE(c->roomNotice().has_value());
        EXPECT_EQ(c->roomNotice()->title, QStringLiteral("Round over!"));
    }
}

// A room whose lead only watches ("I join game" off).
class PinyinRainWatchedRoomTest : public PinyinRainRoomTest {
protected:
    bool leadJoins() const override { return false; }
};

TEST_F(PinyinRainWatchedRoomTest, TheWatchingLeadSeesTheRaceWithoutLivesOrAnswersAndEarnsNothing) {
    startRound();
    PinyinRainControl *teacher = rain[0], *annRain = rain[1], *boRain = rain[2];
    EXPECT_TRUE(teacher->watching());
    EXPECT_FALSE(annRain->watching());
    // A watching view: no hearts, score or streak of its own.
    EXPECT_EQ(teacher->watchingNote(), QString::fromUtf8("👁️ Monitoring"));
    EXPECT_EQ(teacher->headerTexts(), (QStringList{QStringLiteral("Lv.1"), QStringLiteral("1/15")}));
    EXPECT_TRUE(annRain->watchingNote().isEmpty());
    EXPECT_TRUE(annRain->headerTexts().first().startsWith(QString::fromUtf8("⭐")));
    // Nothing the lead taps answers; its misses cost nothing.
    tap(teacher, true);
    EXPECT_FALSE(teacher->rules().settled());
    env.time.advance(5100);
    EXPECT_EQ(teacher->rules().lives(), PinyinRain::kLives);
    // The pupils play on; both run out of lives and are done; the round ends for the room.
    for (int n = 0; n < 5; ++n) {
        for (PinyinRainControl* c : {annRain, boRain})
            if (c->rules().current() && !c->rules().settled() && !c->rules().isOver()) tap(c, false);
        env.time.advance(5000 + 1300);
        GameWindow::settle();
    }
    ASSERT_TRUE(waitUntil([&] { return annRain->rules().isOver() && boRain->rules().isOver(); }));
    ASSERT_TRUE(waitUntil([&] { return pageOn(leadWindow)->roundController()->phase() != RoundPhase::playing; }))
        << "every player is done: the watching lead's own game does not hold the round";
    EXPECT_EQ(env.progress->totalXP(), 0) << "no award in a room, the lead's none either";
}

TEST_F(PinyinRainRoomTest, AMalformedRoundPlaysTheFallbackCharacters) {
    startGame(QStringLiteral("pinyin_rain"));
    openPage(annWindow, ann, GameRole::student, QStringLiteral("pinyin_rain"));
    PinyinRainControl* annRain = rainOn(annWindow);
    // The lead sends a round without a usable pool: nothing is readable in it.
    RoundController leadRounds(true, QStringLiteral("Ms Chen"), *lead.room, 1, lead.timers);
    leadRounds.pushRound(0, Json{{"charPool", Json::array({"大", 5, Json{{"zi", "太长了"}}})}});
    ASSERT_TRUE(waitUntil([&] { return annRain->rules().hasStarted(); }));
    EXPECT_EQ(zis(annRain->rules().pool()), zis(PinyinRainRules::fallbackCharacters()));
    EXPECT_EQ(annRain->rules().current()->zi(), QStringLiteral("大"));
    // A pupil's own "round" counts for nobody.
    const Json pupils = Json{{"round_index", 1}, {"charPool", Json::array({Json{{"zi", "山"}, {"pinyin", "shan1"}}})}};
    ann.room->sendGameEvent(QStringLiteral("round_data"), pupils);
    // The relay keeps the order of a member's frames: once a later note is back, the round has been dealt with.
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return ann.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    EXPECT_EQ(annRain->rules().pool().size(), 10);
    EXPECT_EQ(pageOn(annWindow)->roundController()->roundIndex(), 0);
}

// ---- scripted rooms ----------------------------------------------------------

struct ScriptedRoom {
    explicit ScriptedRoom(bool lead, std::optional<QString> nickname) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, false));
        rounds = std::make_unique<RoundController>(lead, std::move(nickname), session, 1, timers);
    }
    ScriptedRoomSession session;
    ManualTimerSource timers;
    std::unique_ptr<RoundController> rounds;
};

TEST(PinyinRainScriptedRoom, AWatchingLeadDealsAndWatchesAndIsMovedOn) {
    GameEnv env;
    ScriptedRoom room(true, std::nullopt);
    GameWindow window;
    auto* control = new PinyinRainControl(QSize(800, 600), true, false, std::nullopt, room.rounds.get(), env.context);
    window.open(control);
    EXPECT_TRUE(control->watching());
    room.rounds->onCountdownDone();
    room.session.echoSent();
    ASSERT_TRUE(control->rules().hasStarted());
    EXPECT_EQ(control->rules().pool().size(), 10) << "no lesson: the ten fallback characters, shuffled";
    const int correct = control->rules().correctIndex();
    control->tapChoice(correct);
    EXPECT_FALSE(control->rules().settled()) << "a watching lead cannot answer";
    env.time.advance(5100);
    EXPECT_EQ(control->rules().lives(), 5) << "nor miss";
    EXPECT_NEAR(control->fallPosition(), 0.85, 1e-9) << "the character stays at the bottom";
    env.time.advance(1200);
    EXPECT_EQ(control->rules().shown(), 2) << "1.2 s after its fall";
    // Another player's right answer moves it on after 800 ms.
    room.session.fromPupil("Ann", "shared_progress",
                           Json{{"action", "answered"}, {"payload", Json{{"round", 2}, {"zi", "大"}}}});
    EXPECT_TRUE(control->rules().takenByOther());
    env.time.advance(800);
    EXPECT_EQ(control->rules().shown(), 3);
    EXPECT_TRUE(room.session.scores.empty());
    EXPECT_EQ(room.rounds->roundEndRule(), RoundEndRule::allReported(true));
}

TEST(PinyinRainScriptedRoom, AControlMadeMidRoundJoinsTheRoundAfterItsFirstFrame) {
    GameEnv env;
    ScriptedRoom room(false, QStringLiteral("Bo"));
    room.session.fromLead("round_data", PinyinRainRules::roundPayload(PinyinRainRules::fallbackCharacters()));
    GameWindow window;
    auto* control = new PinyinRainControl(QSize(800, 600), false, true, QStringLiteral("Bo"), room.rounds.get(),
                                          env.context);
    EXPECT_TRUE(control->waitingForRound());
    window.open(control);
    ASSERT_TRUE(control->rules().hasStarted());
    EXPECT_EQ(control->rules().current()->zi(), QStringLiteral("大"));
    // Its own note comes back from the controller and is not taken for another player's.
    control->tapChoice(control->rules().correctIndex());
    EXPECT_FALSE(control->banner().has_value());
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("shared_progress")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("shared_progress"))[0].data["payload"],
              (Json{{"round", 1}, {"zi", "大"}}));
    EXPECT_EQ(room.session.scores, std::vector<qint64>{100});
}

}  // namespace
}  // namespace quillon::test
