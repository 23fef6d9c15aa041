// Reading comprehension in a room: the lead ("Ms Chen", who plays) and two
// pupils on the project's relay on 127.0.0.1, each on its own room game
// page: one passage for all, the banner of another's finish, and the round
// ending only once the last player has submitted. And, on a scripted room:
// a pupil following the lead's passage over its own date, the round's time
// limit, no score after the round stopped, and notes that change nothing.

#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/games/reading_passage_fakes.h"
#include "tests/room/scripted_room_session.h"

#include <QLabel>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;
namespace RC = ReadingComprehension;

// Answers the three questions with `right` of them right, and submits.
void answerAndSubmit(ReadingComprehensionControl* c, int right) {
    // Ends the reading phase first, as the questions follow it.
    c->readyForQuestions();
    for (int i = 0; i < 3; ++i) {
        const ReadingQuestion& q = c->rules().question();
        // The first `right` questions get the correct choice, the rest the one after it, wrapping
        // round: with four choices a correct index of 3 becomes 0. This is wrong for certain as
        // long as a question has at least two choices.
        c->chooseAnswer(i < right ? q.correctIndex : (q.correctIndex + 1) % int(q.choices.size()));
        // After the third question this call is also what submits; the helper makes no separate
        // submit.
        c->nextQuestion();
    }
}

class ComprehensionRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        // The base sets up the room and its devices first; the passages are put in place before
        // any page is opened that would read them.
        ClassroomTest::SetUp();
        env.context.readingPassages = &source;
    }
    // Null both when no game page is open and when the page runs another game, so callers check
    // before use.
    static ReadingComprehensionControl* readerOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<ReadingComprehensionControl*>(page->gameLayer()) : nullptr;
    }
    // Opens the game on all three devices and takes them past the countdown to the loaded passage.
    // It uses ASSERT and so has to return void.
    void startRound() {
        startGame(QStringLiteral("comprehension"), Json{{"gradeLevel", 3}});
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("comprehension"));
        readers = {readerOn(leadWindow), readerOn(annWindow), readerOn(boWindow)};
        for (ReadingComprehensionControl* c : readers) {
            ASSERT_NE(c, nullptr);
            // The pages are open but the round has not been dealt, so a reader that already shows
            // a passage would have picked one by itself.
            EXPECT_TRUE(c->isLoading()) << "waiting for the lead's round";
        }
        // Each device has timers of its own, so all three are moved on; the lead's round then
        // still travels over the relay, hence the wait.
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (ReadingComprehensionControl* c : readers)
                if (c->isLoading()) return false;
            return true;
        }));
    }
    RoundPhase leadPhase() { return pageOn(leadWindow)->roundController()->phase(); }
    // Gives -1 for a name not on the board, which keeps "not reported yet" apart from a reported
    // score of 0 such as Bo's.
    int scoreOf(const char* name) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String(name)) return p.score;
        return -1;
    }

    FakePassageSource source;
    // In the order lead, Ann, Bo; the test picks them by index.
    std::vector<ReadingComprehensionControl*> readers;
};

TEST_F(ComprehensionRoomTest, EveryDeviceReadsOnePassageAndTheRoundWaitsForTheLastPlayer) {
    startRound();
    ReadingComprehensionControl *teacher = readers[0], *annReader = readers[1], *boReader = readers[2];
    // The round as it went over the room, checked before the readers, so a wrong passage can be
    // traced to either the sending or the reading side.
    const std::optional<Json> round = lead.lastEvent("classroom_game_event", "round_data");
    ASSERT_TRUE(round.has_value());
    EXPECT_EQ((*round)["data"]["gradeLevel"], 3);
    // The lead picks by the day of the month: on the 13th the index is 3.
    const int day = env.clock.now().date().day();
    EXPECT_EQ((*round)["data"]["passageIndex"], day % 10);
    for (ReadingComprehensionControl* c : readers) {
        EXPECT_EQ(c->rules().passage(), RC::passageAt(RC::builtInPassages(3), day % 10));
        EXPECT_EQ(c->clockText(), "06:00") << "grade 3's six minutes";
        EXPECT_TRUE(c->rules().readingPhase());
    }

    // Ann submits two right: the others see her finish for 2 s; she waits for the room.
    env.time.advance(30000);
    answerAndSubmit(annReader, 2);
    EXPECT_TRUE(annReader->submitted());
    EXPECT_EQ(annReader->statusBanner(), "Submitted. Waiting for room result…");
    ASSERT_TRUE(waitUntil([&] {
        return teacher->statusBanner() == "✓ Ann finished (2/3)" && boReader->statusBanner() == "✓ Ann finished (2/3)";
    }));
    EXPECT_TRUE(boReader->bannerLabel()->isVisible());
    EXPECT_EQ(boReader->bannerLabel()->geometry().top(), 60);
    // The score goes to the lead separately from the banner note, so it gets a wait of its own
    // before the phase is judged.
    ASSERT_TRUE(waitUntil([&] { return scoreOf("Ann") == 2; }));
    // The next check is that something did not happen, so pending work is given its chance to run
    // first.
    GameWindow::settle();
    EXPECT_EQ(leadPhase(), RoundPhase::playing) << "the first to submit ends the round for nobody";
    EXPECT_TRUE(boReader->clockRunning()) << "the others read on";
    env.time.advance(2000);
    EXPECT_EQ(boReader->statusBanner(), "");

    // A second submit in the round sends nothing.
    const int annNotes = countEvents(ann, "classroom_game_event");
    annReader->submit();
    GameWindow::settle();
    EXPECT_EQ(countEvents(ann, "classroom_game_event"), annNotes);

    answerAndSubmit(teacher, 3);
    // Bo is the last of the three, and with no right answer: the round ends because everyone has
    // submitted, not because anyone did well.
    answerAndSubmit(boReader, 0);
    ASSERT_TRUE(waitUntil([&] { return leadPhase() != RoundPhase::playing; }));
    ASSERT_TRUE(waitUntil([&] { return boReader->roundStopped() && annReader->roundStopped(); }));
    EXPECT_FALSE(annReader->clockRunning());
    ASSERT_TRUE(waitUntil([&] { return scoreOf("Ms Chen") == 3; }));
    EXPECT_EQ(scoreOf("Bo"), 0);
    EXPECT_EQ(scoreOf("Ann"), 2) << "reported once";
}

// ---- scripted rooms ----------------------------------------------------------

struct ComprehensionScriptedRoom {
    ComprehensionScriptedRoom(bool lead, std::optional<QString> nickname) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
        rounds = std::make_unique<RoundController>(lead, nickname, session, 1, timers);
        // Moved just here, after the controller got its copy; the parameter hides the member,
        // hence `this->`.
        this->nickname = std::move(nickname);
    }
    ReadingComprehensionControl* open(GameWindow& window, const GameContext& game, int grade = 3) {
        ReadingComprehensionControl::Args args;
        args.gradeLevel = grade;
        args.nickname = nickname;
        // The reader gets a plain pointer, so the room must outlive the control. The tests declare
        // the room before the window, which destroys the window first.
        args.roundController = rounds.get();
        auto* c = new ReadingComprehensionControl(std::move(args), game);
        window.open(c);
        return c;
    }
    static Json roundOf(int grade, int passageIndex) {
        Json round = RC::roundPayload(grade, passageIndex);
        round["round_index"] = 0;
        return round;
    }
    ScriptedRoomSession session;
    ManualTimerSource timers;
    // Declared after the session and the timers it was given, so it is destroyed before them.
    std::unique_ptr<RoundController> rounds;
    std::optional<QString> nickname;
};

TEST(ComprehensionScriptedRoom, APupilReadsTheLeadsPassageNotItsOwnDays) {
    GameEnv env;
    FakePassageSource source;
    env.context.readingPassages = &source;
    // The day is odd and the lead's index below is even. With two passages 12 wraps to the first
    // and 13 to the second, so following the wrong one shows.
    env.clock.set(QDateTime(QDate(2024, 6, 13), QTime(9, 0)));
    ComprehensionScriptedRoom room(false, QStringLiteral("Ann"));
    GameWindow window({700, 900});
    ReadingComprehensionControl* c = room.open(window, env.context, 1);
    // A round from a pupil is no round.
    room.session.fromPupil("Bo", "round_data", ComprehensionScriptedRoom::roundOf(5, 0));
    GameWindow::settle();
    EXPECT_TRUE(c->isLoading());
    room.session.fromLead("round_data", ComprehensionScriptedRoom::roundOf(3, 12));
    ASSERT_TRUE(waitUntil([c] { return !c->isLoading(); }));
    EXPECT_EQ(c->rules().passage().title, QString::fromUtf16(u"助人为乐")) << "index 12 of two, not day 13's";
    EXPECT_EQ(c->clockText(), "06:00");
    // The control was opened with grade 1; the grade in the lead's round wins.
    EXPECT_EQ(c->playedGrade(), 3);

    // A round without its keys (or with keys of the wrong kind): the own grade and date.
    ReadingComprehensionControl* d = nullptr;
    {
        ComprehensionScriptedRoom other(false, QStringLiteral("Bo"));
        GameWindow w2({700, 900});
        d = other.open(w2, env.context, 1);
        // Each key is present but of the wrong kind: a text for the grade, a fraction for the
        // index. The round still starts, with grade 1 and its eight minutes and the passage of the
        // 13th.
        other.session.fromLead("round_data", Json{{"round_index", 0}, {"gradeLevel", "five"}, {"passageIndex", 1.5}});
        ASSERT_TRUE(waitUntil([d] { return !d->isLoading(); }));
        EXPECT_EQ(d->rules().passage().title, QString::fromUtf16(u"美丽的公园"));
        EXPECT_EQ(d->clockText(), "08:00");
        // The page is removed and settled while `other` and its round controller still exist; `d`
        // must not be used after this.
        w2.navigator->pop();
        GameWindow::settle();
    }
}

TEST(ComprehensionScriptedRoom, TheLeadEndsTheRoundAtTheLastReportOrAtTheClocksTotalAndFiveSeconds) {
    GameEnv env;
    FakePassageSource source;
    env.context.readingPassages = &source;
    ComprehensionScriptedRoom room(true, QStringLiteral("Ms Chen"));
    GameWindow window({700, 900});
    ReadingComprehensionControl* c = room.open(window, env.context, 3);
    // Grade 3's six minutes plus five seconds, 365 s in all.
    EXPECT_EQ(room.rounds->roundEndRule(),
              RoundEndRule::allReported(false, std::chrono::seconds(6 * 60 + 5)));
    room.rounds->onCountdownDone();
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    // The lead starts from its own round as the room brings it back, not at the moment of sending,
    // so without the echo it would go on loading.
    room.session.echoSent();
    ASSERT_TRUE(waitUntil([c] { return !c->isLoading(); }));
    // Ann reports; Bo and the lead do not: the round runs on until its time limit.
    room.session.fromPupil("Ann", "player_round_done", Json{{"nickname", "Ann"}, {"round_index", 0}, {"cleared", true}});
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("round_end")).empty());
    // One millisecond short of 365 s, with the next step landing exactly on it, which pins the
    // limit from both sides.
    room.timers.advance(std::chrono::milliseconds(364999));
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("round_end")).empty());
    room.timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("round_end")).size(), 1u);
    EXPECT_TRUE(c->roundStopped());
    EXPECT_FALSE(c->clockRunning());
}

TEST(ComprehensionScriptedRoom, AfterTheStopTheResultShowsHereAndNothingIsSent) {
    GameEnv env;
    FakePassageSource source;
    env.context.readingPassages = &source;
    ComprehensionScriptedRoom room(false, QStringLiteral("Ann"));
    GameWindow window({700, 900});
    ReadingComprehensionControl* c = room.open(window, env.context, 3);
    room.session.fromLead("round_data", ComprehensionScriptedRoom::roundOf(3, 0));
    ASSERT_TRUE(waitUntil([c] { return !c->isLoading(); }));
    env.time.advance(5000);
    const std::string clock = c->clockText().toStdString();
    room.session.fromLead("round_end", Json{{"round_index", 0}});
    EXPECT_TRUE(c->roundStopped());
    env.time.advance(5000);
    EXPECT_EQ(c->clockText().toStdString(), clock) << "the clock stands";
    // Counts everything sent of any kind, so a note, a report or another event after the stop
    // would show.
    const std::size_t sent = room.session.sent.size();
    answerAndSubmit(c, 2);
    EXPECT_TRUE(c->submitted());
    EXPECT_EQ(room.session.sent.size(), sent) << "no note, no report";
    EXPECT_TRUE(room.session.scores.empty());
    // The pupil still learns the result, in other words than "Waiting for room result…", as no
    // room result will follow.
    EXPECT_EQ(c->statusBanner(), "Your answers: 2/3 correct");
}

TEST(ComprehensionScriptedRoom, SubmittingSendsTheTimeUsedAndOthersNotesOfTheWrongKindAreIgnored) {
    GameEnv env;
    FakePassageSource source;
    env.context.readingPassages = &source;
    ComprehensionScriptedRoom room(false, QStringLiteral("Tiger"));
    GameWindow window({700, 900});
    ReadingComprehensionControl* c = room.open(window, env.context, 5);
    room.session.fromLead("round_data", ComprehensionScriptedRoom::roundOf(5, 0));
    ASSERT_TRUE(waitUntil([c] { return !c->isLoading(); }));

    // Four notes to be refused: the count as text, the time as text beside a good count, 7 right
    // out of three questions, and 1.0, a fraction type where a whole number is asked for.
    for (const Json& payload : {Json{{"correctCount", "2"}}, Json{{"correctCount", 2}, {"elapsedSeconds", "9"}},
                                Json{{"correctCount", 7}}, Json{{"correctCount", 1.0}}})
        room.session.fromPupil("Bo", "shared_progress", Json{{"action", "submitted"}, {"payload", payload}});
    room.session.fromPupil("Bo", "shared_progress", Json{{"action", "answered"}, {"payload", Json{{"correctCount", 2}}}});
    EXPECT_EQ(c->statusBanner(), "");
    // A missing count is accepted and read as 0, unlike a count of the wrong kind above.
    room.session.fromPupil("Bo", "shared_progress", Json{{"action", "submitted"}, {"payload", Json::object()}});
    EXPECT_EQ(c->statusBanner(), "✓ Bo finished (0/3)");

    // The reading time runs out (4 minutes), the questions open; submitted later, the full total counts.
    env.time.advance(241000);
    EXPECT_FALSE(c->rules().readingPhase());
    answerAndSubmit(c, 1);
    const std::vector<ScriptedRoomSession::Sent> notes = room.session.sentEvents(QStringLiteral("shared_progress"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].data["action"], "submitted");
    EXPECT_EQ(notes[0].data["payload"], (Json{{"correctCount", 1}, {"elapsedSeconds", 240}}));
    const auto done = room.session.sentEvents(QStringLiteral("player_round_done"));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].data["cleared"], false) << "one right answer does not clear";
    // The score is sent once, as the plain number of right answers.
    EXPECT_EQ(room.session.scores, std::vector<qint64>{1});
    // Its own note, as the relay brings it back, shows nothing.
    room.session.fromPupil("Tiger", "shared_progress", Json{{"action", "submitted"}, {"payload", Json{{"correctCount", 1}}}});
    EXPECT_EQ(c->statusBanner(), "Submitted. Waiting for room result…");
}

}  // namespace
}  // namespace quillon::test
