// The stroke order race in a room: the lead ("Ms Chen", who plays) and two
// pupils on the project's relay on 127.0.0.1, each on its own room game page,
// all on one manual game time, racing on characters of the shipped word
// database. And, on a scripted room, the round's clamps, a round without
// characters, notes and rounds that must change nothing, a round already
// under way, and the round's stop.

#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/games/stroke_race_characters.h"
#include "tests/room/scripted_room_session.h"

#include <numeric>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Reduces the list to its zi in order, so that whole rounds can be compared at a glance.
QStringList zis(const QList<ZiDataStruct>& list) {
    QStringList out;
    for (const ZiDataStruct& z : list) out << z.zi();
    return out;
}

// Taps every stroke of the character left, the right ones in order, waiting out each feedback.
void tapCharacter(StrokeOrderRaceControl* c, GameEnv& env) {
    // Starts at the stroke the board has reached, so a character begun earlier is only completed.
    // It ends after the last feedback, with the board still on this character: the caller has to
    // let kNextCharacterMs pass to reach the next one.
    for (int s = c->rules().currentStroke(); s < c->rules().strokeCount(); ++s) {
        c->tapStroke(s);
        env.time.advance(StrokeOrderRace::kRightFeedbackMs);
    }
}

// Puts three boards into one race through the relay. A test calls startRound() first, since
// othersAt() loops over the boards it fills. Feedback and character changes run on env.time, but a
// note has to be seen by a device before the time it sets off can be counted there.
class StrokeOrderRaceRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        // The lesson has to be in place before the lead builds its round. It holds eleven
        // characters, of which 一 is not played, so ten remain for a round of eight.
        putLesson(shippedCharacters(QStringLiteral("大十人山口日月水火木一")));
        env.context.appState = &LWAppState::instance();
    }
    void TearDown() override {
        ClassroomTest::TearDown();
        // The app state is one object shared by all tests, so it is reset to keep this lesson out
        // of the next one. That comes last, because env.context points at it until the fixture is
        // down.
        LWAppState::resetForTests();
    }
    // Gives null without a room page or with another game on it, and startRound() fails on that.
    static StrokeOrderRaceControl* raceOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<StrokeOrderRaceControl*>(page->gameLayer()) : nullptr;
    }
    void startRound() {
        startGame(QStringLiteral("stroke_order"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("stroke_order"));
        // The tests count on this order: lead, Ann, Bo.
        boards = {raceOn(leadWindow), raceOn(annWindow), raceOn(boWindow)};
        for (StrokeOrderRaceControl* c : boards) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound()) << "before the first round: the waiting layer, the lead's too";
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        // The lead's round reaches the boards through the relay, the lead's own included, so
        // advancing the time is not enough.
        ASSERT_TRUE(waitUntil([&] {
            for (StrokeOrderRaceControl* c : boards)
                if (c->waitingForRound()) return false;
            return true;
        }));
    }
    // Waits until every board but `except` shows character `index`.
    bool othersAt(int index, const StrokeOrderRaceControl* except) {
        // Pass nullptr to ask it of all three boards, since no board equals that.
        return waitUntil([&] {
            for (StrokeOrderRaceControl* c : boards)
                if (c != except && c->rules().charIndex() != index) return false;
            return true;
        });
    }
    // Waits until every device has seen n completion notes.
    bool notesSeen(int n) {
        // The count runs over everything a device has received since the test began, so n is a
        // running total and not the number of new notes. The sender is included, because its own
        // note comes back to it.
        return waitUntil([&] {
            for (const RoomDevice* d : {&lead, &ann, &bo}) {
                int seen = 0;
                for (const Json& e : d->events) seen += e.value("event", "") == "shared_progress" ? 1 : 0;
                if (seen < n) return false;
            }
            return true;
        });
    }
    // Taken from the lead's standings; -1 means the name is not listed there yet.
    int scoreOf(const char* name) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String(name)) return int(p.score);
        return -1;
    }
    std::vector<StrokeOrderRaceControl*> boards;
};

// Notes add up over the test: one for the first character, two for the second, which Ann and Bo
// both complete, and one for each of the six that Ann completes after that, nine in all.
TEST_F(StrokeOrderRaceRoomTest, EveryDeviceRacesOnTheLeadsCharactersAndTheFirstFinisherMovesTheOthers) {
    startRound();
    StrokeOrderRaceControl *teacher = boards[0], *annBoard = boards[1], *boBoard = boards[2];
    EXPECT_EQ(teacher->rules().targetChars(), 8);
    ASSERT_EQ(teacher->rules().characters().size(), 8);
    EXPECT_FALSE(zis(teacher->rules().characters()).contains(QStringLiteral("一")));
    for (StrokeOrderRaceControl* c : {annBoard, boBoard}) {
        EXPECT_EQ(zis(c->rules().characters()), zis(teacher->rules().characters())) << "the same characters in order";
        // Besides the names, the stroke data of the first character must have come through the
        // relay unchanged.
        EXPECT_EQ(c->rules().current()->strokes(), teacher->rules().current()->strokes());
    }

    // Ann completes the first character: the others move on 600 ms after her note, with nothing counted.
    boBoard->tapStroke(0);
    env.time.advance(StrokeOrderRace::kRightFeedbackMs);
    tapCharacter(annBoard, env);
    EXPECT_EQ(annBoard->rules().completedChars(), 1);
    // The other boards start their 600 ms when the note arrives, so it must be there before the
    // time is moved.
    ASSERT_TRUE(notesSeen(1));
    env.time.advance(StrokeOrderRace::kNextCharacterMs);
    ASSERT_TRUE(othersAt(1, nullptr));
    EXPECT_EQ(boBoard->rules().completedChars(), 0) << "another's completion earns nothing here";
    // The stroke Bo had placed on the first character is not carried over to the second.
    EXPECT_EQ(boBoard->rules().currentStroke(), 0);

    // Ann and Bo complete the second 350 ms apart, so their notes cross: Ann's
    // note moves Bo on before his own step is due, and his own step must not
    // start the third character again over the stroke he tapped meanwhile.
    const int annLoads = annBoard->rules().loadCount(), boLoads = boBoard->rules().loadCount();
    // Both boards are brought to one stroke before the end, so that the last two taps can be timed
    // against each other.
    for (StrokeOrderRaceControl* c : {annBoard, boBoard})
        for (int s = 0; s + 1 < c->rules().strokeCount(); ++s) {
            c->tapStroke(s);
            env.time.advance(StrokeOrderRace::kRightFeedbackMs);
        }
    annBoard->tapStroke(annBoard->rules().strokeCount() - 1);
    env.time.advance(StrokeOrderRace::kRightFeedbackMs);
    // With Ann's last tap at 0, her feedback ends and her note goes out at 350. From there Bo's
    // board is due to move at 950.
    ASSERT_TRUE(notesSeen(2));  // Ann's note reached Bo
    boBoard->tapStroke(boBoard->rules().strokeCount() - 1);
    // Bo tapped at 350, so his completion falls at 700 and his own step would come at 1300, after
    // the step that Ann's note has already set off.
    env.time.advance(StrokeOrderRace::kRightFeedbackMs);
    EXPECT_EQ(boBoard->rules().completedChars(), 1) << "his own completion counts";
    ASSERT_TRUE(notesSeen(3));  // and Bo's reached Ann
    // 600 - 350 = 250 ms take the time from 700 to 950, when both boards go to index 2.
    env.time.advance(StrokeOrderRace::kNextCharacterMs - StrokeOrderRace::kRightFeedbackMs);
    ASSERT_TRUE(othersAt(2, nullptr));
    boBoard->tapStroke(0);
    // Takes the time from 950 to 1550, past the 1300 at which Bo's own step was due. Had it
    // started the character again, his stroke would be gone and the load count one higher.
    env.time.advance(StrokeOrderRace::kNextCharacterMs);
    GameWindow::settle();
    EXPECT_EQ(boBoard->rules().charIndex(), 2);
    EXPECT_EQ(boBoard->rules().currentStroke(), 1) << "the tapped stroke is kept";
    EXPECT_EQ(boBoard->rules().loadCount(), boLoads + 1) << "the third character is loaded once";
    // Bo's note reached Ann for a character she had completed herself, and it must not load the
    // next one a second time.
    EXPECT_EQ(annBoard->rules().loadCount(), annLoads + 1);
    EXPECT_EQ(annBoard->rules().completedChars(), 2);

    // Bo makes a mistake; Ann completes the rest and reaches the end first.
    const int wrong = boBoard->rules().currentStroke() + 1;
    // Bo is expected to tap stroke 1, so 2 is a mistake. On a character of two strokes there is no
    // stroke 2, and the one already placed is tapped instead.
    boBoard->tapStroke(wrong < boBoard->rules().strokeCount() ? wrong : 0);
    env.time.advance(StrokeOrderRace::kWrongFeedbackMs);
    EXPECT_EQ(boBoard->rules().mistakes(), 1);
    for (int i = 2; i < 8; ++i) {
        tapCharacter(annBoard, env);
        // Three notes were out before this loop, so after the character at index i there are i +
        // 2: four at index 2 and nine at index 7.
        ASSERT_TRUE(notesSeen(i + 2)) << i;
        env.time.advance(StrokeOrderRace::kNextCharacterMs);
        // After index 7 there is no further character to wait for.
        if (i < 7) {
            ASSERT_TRUE(othersAt(i + 1, nullptr)) << i;
        }
    }
    EXPECT_TRUE(annBoard->scoreReported());
    // The stop comes from the lead through the relay, so each board gets it at its own moment.
    ASSERT_TRUE(waitUntil([&] {
        for (StrokeOrderRaceControl* c : boards)
            if (!c->roundStopped()) return false;
        return true;
    }));
    for (StrokeOrderRaceControl* c : boards) EXPECT_TRUE(c->paused()) << "the round's stop shows the veil";
    // Each counts only its own completions: Ann all eight without a mistake,
    // Bo one with a mistake (moved past the last one with the others, he ended too).
    ASSERT_TRUE(waitUntil([&] { return scoreOf("Ann") == 8 * 100 && scoreOf("Bo") == 100 - 20; }));
    EXPECT_EQ(boBoard->rules().completedChars(), 1);
    // Frozen: taps, the pause button and the clock stand still.
    const QString time = boBoard->timeText();
    const int stroke = boBoard->rules().currentStroke();
    boBoard->tapStroke(stroke);
    boBoard->togglePause();
    env.time.advance(3000);
    EXPECT_EQ(boBoard->rules().currentStroke(), stroke);
    EXPECT_EQ(boBoard->timeText(), time);
    EXPECT_TRUE(boBoard->paused());
    // Lets what Ann and Bo have sent get through to the lead first, so that a second report would
    // already show in the totals.
    ASSERT_TRUE(passedThroughRelay(ann, {&lead}));
    ASSERT_TRUE(passedThroughRelay(bo, {&lead}));
    EXPECT_EQ(scoreOf("Ann"), 800) << "reported once";
    EXPECT_EQ(scoreOf("Bo"), 80);
}

// ---- scripted rooms ----------------------------------------------------------

struct StrokeScriptedRoom {
    // The lead's role goes into the controller alone: the arguments that open() fills in carry no
    // such flag.
    StrokeScriptedRoom(bool lead, std::optional<QString> nickname) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
        rounds = std::make_unique<RoundController>(lead, nickname, session, 1, timers);
    }
    // Pass false for hostRunsCountdown to have the control end the countdown itself. The control
    // keeps a plain pointer to the controller, so the room must be declared before the window and
    // outlive it.
    StrokeOrderRaceControl* open(GameWindow& window, const GameContext& game, std::optional<QString> nickname,
                                 bool hostRunsCountdown = true) {
        StrokeOrderRaceControl::Args args;
        args.nickname = std::move(nickname);
        args.roundController = rounds.get();
        args.hostRunsCountdown = hostRunsCountdown;
        auto* c = new StrokeOrderRaceControl(std::move(args), game);
        window.open(c);
        return c;
    }
    ScriptedRoomSession session;
    ManualTimerSource timers;
    // Declared last and so destroyed first, before the session and the timers it was built on.
    std::unique_ptr<RoundController> rounds;
};

// One score may go out in several parts, so tests compare the sum and not the list. The qint64
// start value keeps the addition in 64 bits.
qint64 sumOf(const std::vector<qint64>& deltas) { return std::accumulate(deltas.begin(), deltas.end(), qint64(0)); }

Json entryOf(const ZiDataStruct& c) {
    return Json{{"zi", c.zi().toStdString()}, {"pinyin", c.pinyin().toStdString()},
                {"strokes", c.strokes().toStdString()}, {"medians", c.medians().toStdString()}};
}

// Without a total the key is left out altogether, which a control must treat differently from a
// total of 0: the first plays all characters, the second just one.
Json roundOf(const QString& characters, std::optional<int> total, int index = 0) {
    Json list = Json::array();
    for (const ZiDataStruct& c : shippedCharacters(characters)) list.push_back(entryOf(c));
    Json round{{"round_index", index}, {"characters", list}};
    if (total) round["totalChars"] = *total;
    return round;
}

class StrokeOrderRaceScriptedTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Pending work is let run out before the app state it might use is reset.
        GameWindow::settle();
        LWAppState::resetForTests();
    }
    GameEnv env;
};

TEST_F(StrokeOrderRaceScriptedTest, TheLeadsRoundIsItsPlayableCharactersAndArrivesThroughTheRelay) {
    // Two of the three characters are playable, so the round carries a total of 2 and two entries,
    // without 一.
    putLesson(shippedCharacters(QStringLiteral("大一十")));
    env.context.appState = &LWAppState::instance();
    StrokeScriptedRoom room(true, QStringLiteral("Ms Chen"));
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = room.open(window, env.context, QStringLiteral("Ms Chen"), false);
    EXPECT_TRUE(c->waitingForRound());
    EXPECT_FALSE(c->rules().hasCharacter()) << "the board is empty until a round arrives";
    GameWindow::settle();  // the control runs the countdown's end itself
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    const Json sent = room.session.sentEvents(QStringLiteral("round_data"))[0].data;
    EXPECT_EQ(sent["totalChars"], 2);
    EXPECT_EQ(sent["characters"].size(), 2u);
    EXPECT_TRUE(c->waitingForRound()) << "the lead's own round arrives through the relay";
    room.session.echoSent();
    EXPECT_FALSE(c->waitingForRound());
    EXPECT_EQ(c->rules().targetChars(), 2);
}

TEST_F(StrokeOrderRaceScriptedTest, TheRoundsClampsAndARoundWithoutCharacters) {
    StrokeScriptedRoom room(false, QStringLiteral("Bo"));
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = room.open(window, env.context, QStringLiteral("Bo"));
    struct Case {
        std::optional<int> total;
        int target;
    } cases[] = {{0, 1}, {-3, 1}, {9, 3}, {std::nullopt, 3}, {2, 2}};
    int index = 0;
    for (const Case& k : cases) {
        // Every case is a round with its own index, and it takes over from the one before without
        // a round_end in between. The -99 below only marks a missing total in a failure message.
        room.session.fromLead("round_data", roundOf(QStringLiteral("大十人"), k.total, index++));
        EXPECT_EQ(c->rules().targetChars(), k.target) << (k.total ? *k.total : -99);
        EXPECT_EQ(c->rules().characters().size(), 3);
        EXPECT_EQ(c->rules().charIndex(), 0);
    }
    // Every entry with an empty zi: the empty-lesson message, no board, and the round reported at once.
    Json empty = roundOf(QStringLiteral("大十"), 2, index++);
    // Strokes and medians stay filled in, so an empty zi alone is enough to make an entry
    // unplayable.
    for (Json& e : empty["characters"]) e["zi"] = "";
    room.session.fromLead("round_data", empty);
    EXPECT_TRUE(c->noData());
    EXPECT_TRUE(c->layout().board.isNull());
    // The count covers the whole session, so it also shows that none of the five rounds before was
    // reported.
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("player_round_done")).size(), 1u);
    EXPECT_TRUE(room.session.scores.empty()) << "a score of 0 is not sent";
}

TEST_F(StrokeOrderRaceScriptedTest, NotesOfTheWrongKindRoundsFromAPupilAndTheOwnNoteChangeNothing) {
    StrokeScriptedRoom room(false, QStringLiteral("Bo"));
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = room.open(window, env.context, QStringLiteral("Bo"));
    room.session.fromPupil("Ann", "round_data", roundOf(QStringLiteral("大十"), 2));
    EXPECT_TRUE(c->waitingForRound()) << "only the lead's rounds count";
    room.session.fromLead("round_data", roundOf(QStringLiteral("大十人"), 3));
    ASSERT_EQ(c->rules().characters().size(), 3);
    // One stroke is placed beforehand, so that a character wrongly started again would show as
    // stroke 0.
    c->tapStroke(0);
    env.time.advance(StrokeOrderRace::kRightFeedbackMs);
    const auto note = [](const Json& payload) { return Json{{"action", "stroke_complete"}, {"payload", payload}}; };
    // The note that would count here goes from 0 to 1 with whole numbers. These lack an index,
    // give it as text or as 0.0, start from a character the board is not on, have a payload that
    // is no object, or name another action.
    for (const Json& n : {note(Json{{"nextIndex", 1}}), note(Json{{"fromIndex", "0"}, {"nextIndex", 1}}),
                          note(Json{{"fromIndex", 0.0}, {"nextIndex", 1}}), note(Json{{"fromIndex", 0}}),
                          note(Json{{"fromIndex", 1}, {"nextIndex", 2}}), note(Json{{"fromIndex", -1}, {"nextIndex", 0}}),
                          note(Json("0")),
                          Json{{"action", "other"}, {"payload", Json{{"fromIndex", 0}, {"nextIndex", 1}}}}})
        room.session.fromPupil("Ann", "shared_progress", n);
    // Its own note comes back from the relay under its own name.
    room.session.fromPupil("Bo", "shared_progress", note(Json{{"fromIndex", 0}, {"fromZi", "大"}, {"nextIndex", 1}}));
    // Far more than the 600 ms of a step, so an accepted note would have moved the board by now.
    env.time.advance(2000);
    EXPECT_EQ(c->rules().charIndex(), 0);
    EXPECT_EQ(c->rules().currentStroke(), 1);

    // Ann's right note moves Bo on after 600 ms; his own completions count, the score goes once.
    room.session.fromPupil("Ann", "shared_progress", note(Json{{"fromIndex", 0}, {"fromZi", "大"}, {"nextIndex", 1}}));
    env.time.advance(599);
    EXPECT_EQ(c->rules().charIndex(), 0);
    env.time.advance(1);
    EXPECT_EQ(c->rules().charIndex(), 1);
    tapCharacter(c, env);
    // Just one note has gone out, for the character Bo completed himself: being moved on by Ann's
    // note sends none.
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("shared_progress")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("shared_progress"))[0].data["payload"],
              (Json{{"fromIndex", 1}, {"fromZi", "十"}, {"nextIndex", 2}}));
    env.time.advance(StrokeOrderRace::kNextCharacterMs);
    tapCharacter(c, env);
    env.time.advance(StrokeOrderRace::kNextCharacterMs);
    // Sent as deltas of at most 100 each.
    EXPECT_EQ(sumOf(room.session.scores), 200);
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("player_round_done")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("player_round_done"))[0].data["cleared"], true);
    EXPECT_FALSE(c->rules().finished()) << "in a room the end does not finish the board";
    // This note names the last character, and its next index, 3, lies past the end, so it brings
    // the board to its end a second time.
    room.session.fromPupil("Ann", "shared_progress", note(Json{{"fromIndex", 2}, {"nextIndex", 3}}));
    env.time.advance(StrokeOrderRace::kNextCharacterMs);
    EXPECT_EQ(sumOf(room.session.scores), 200) << "a second end in the same round reports nothing";

    // The round's stop, then a new round starts afresh and may report again.
    room.session.fromLead("round_end", Json{{"round_index", 0}});
    EXPECT_TRUE(c->roundStopped());
    EXPECT_TRUE(c->layout().resume.isNull()) << "no resume after the round's stop";
    // Two characters are sent with a total of 1, so completing the first ends the round and adds
    // 100 to the 200 from before.
    room.session.fromLead("round_data", roundOf(QStringLiteral("人十"), 1, 1));
    EXPECT_FALSE(c->roundStopped());
    EXPECT_FALSE(c->paused());
    EXPECT_FALSE(c->scoreReported());
    EXPECT_EQ(c->rules().completedChars(), 0);
    tapCharacter(c, env);
    env.time.advance(StrokeOrderRace::kNextCharacterMs);
    EXPECT_EQ(sumOf(room.session.scores), 300);
}

TEST_F(StrokeOrderRaceScriptedTest, AControlMadeDuringARoundPlaysIt) {
    StrokeScriptedRoom room(false, QStringLiteral("Bo"));
    // The round is already running in the controller when the control is made, so the control has
    // to pick it up there and not wait for another round_data.
    room.session.fromLead("round_data", roundOf(QStringLiteral("十人"), 2));
    ASSERT_EQ(room.rounds->phase(), RoundPhase::playing);
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = room.open(window, env.context, QStringLiteral("Bo"));
    GameWindow::settle();
    EXPECT_FALSE(c->waitingForRound());
    EXPECT_EQ(zis(c->rules().characters()), (QStringList{QStringLiteral("十"), QStringLiteral("人")}));
}

}  // namespace
}  // namespace quillon::test
