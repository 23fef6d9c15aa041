// Whack-a-bunny's rules on the manual game time with seeded draws: combo
// points, stars and bonus; both ends of a game; misses by difficulty; pop
// limits and the fill to three; the decoys' labels; a wrongly tapped decoy
// going down; repeated taps; and the room's side as a recording link sees
// it: one broadcast a burst, the broadcast when the correct bunny goes,
// rounds applied whole or not at all, the lead moving on only for a current
// tap of a listed player, and a pupil's streak, feedback and single award.

#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Stands in for the room. Calls that would go out are kept in order, one list or counter per kind,
// so a test can check what was sent, how often and with what values. A lead's score deltas and a
// pupil's reported scores go to separate lists.
struct RecordingLink : WhackRoomLink {
    struct Tap {
        bool correct;
        QString nickname;
        qint64 round;
        qint64 points;
    };
    void emitEvent(const QString& event, const Json& data) override { events.push_back({event, data}); }
    void reportScore(qint64 delta) override { scores.push_back(delta); }
    void reportRoundComplete() override { ++roundCompletes; }
    void broadcastBunnyRound(const Json& round) override { broadcasts.push_back(round); }
    void submitBunnyTap(bool correct, const QString& nickname, qint64 round, qint64 points) override {
        taps.push_back({correct, nickname, round, points});
    }
    void submitLeadScoreDelta(qint64 delta) override { leadScores.push_back(delta); }
    void endGame() override { ++endGames; }
    bool isListedPlayer(const QString& nickname) const override { return listed.contains(nickname); }

    std::vector<std::pair<QString, Json>> events;
    std::vector<qint64> scores, leadScores;
    std::vector<Json> broadcasts;
    std::vector<Tap> taps;
    int roundCompletes = 0, endGames = 0;
    // The names isListedPlayer accepts. "Eve" is left out, and the round lead test relies on that
    // to have a tap refused.
    QStringList listed = {QStringLiteral("Ms Chen"), QStringLiteral("Ann"), QStringLiteral("Bo")};
};

// Pinyin is given with a tone digit, as in "da4", while the rules' labels carry tone marks: the
// decoy test expects "dà" back for it.
ZiDataStruct zi(const char* character, const char* pinyin) {
    return ZiDataStruct({.zi = QString::fromUtf8(character), .pinyin = QString::fromUtf8(pinyin)});
}

class WhackRulesTest : public ::testing::Test {
protected:
    // Builds fresh rules and destroys the previous ones, so a reference returned by an earlier
    // call must not be used afterwards. The game time, the random source, the recorded sounds and
    // the counters belong to the fixture and carry on, so a test that calls this more than once
    // must compare differences or expect totals.
    WhackBunnyRules& make(WhackSetup setup = {}, QList<ZiDataStruct> chars = {}, QList<CiData> words = {}) {
        rules = std::make_unique<WhackBunnyRules>(setup, random, &time.delays);
        rules->setRoomLink(&link);
        // The lists are captured by value because the callback outlives this call's parameters.
        rules->lesson = [chars, words] { return std::pair{chars, words}; };
        rules->onSound = [this](WhackSound s) { sounds.push_back(s); };
        rules->onSave = [this] { ++saves; };
        rules->onPupilGameEnded = [this](const Json&) { ++pupilAwards; };
        rules->wallClock = [this] { return wallMs; };
        return *rules;
    }
    // A setup hosted by a room. The nickname follows the role, and both names are on the link's
    // default list. A lead without a player only watches and takes no taps.
    static WhackSetup room(bool lead, bool player, bool roundPath) {
        WhackSetup s;
        s.inRoom = true;
        s.isLead = lead;
        s.hasPlayer = player;
        s.hostedByRoom = true;
        s.roundPath = roundPath;
        s.nickname = lead ? QStringLiteral("Ms Chen") : QStringLiteral("Ann");
        return s;
    }
    // Steps time until a correct bunny is up and untapped; its hole.
    int waitForCorrect(int mostMs = 10000) {
        // Looks before it steps, so no time passes when a bunny is already up, and one that rises
        // during the wait is found at most 10 ms late. Tests that go on to measure a stay or a
        // broadcast delay depend on that small lag.
        for (int t = 0; t < mostMs; t += 10) {
            if (const auto h = rules->currentCorrectHole(); h && rules->holes()[size_t(*h)].isActive) return *h;
            time.advance(10);
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so a value must still be
        // returned.
        ADD_FAILURE() << "no correct bunny came up";
        return -1;
    }
    int waitForDecoy(int mostMs = 10000) {
        for (int t = 0; t < mostMs; t += 10) {
            // The first match in hole order is returned. Tapped decoys are passed over, as they
            // stay up while their flash runs.
            for (const WhackHole& h : rules->holes())
                if (h.isActive && !h.isCorrect && !h.tapped) return h.index;
            time.advance(10);
        }
        ADD_FAILURE() << "no decoy came up";
        return -1;
    }
    // Makes a valid frame with the correct bunny in hole 4 and a decoy in hole 1, using the same
    // writer as the rules' own format. The change runs on the finished JSON, so it can produce
    // frames that a WhackRound could not hold, such as a missing key or a text where a number
    // belongs.
    static Json roundFrame(int index, const std::function<void(Json&)>& change = {}) {
        WhackRound r;
        r.holes[4] = {true, true, QStringLiteral("学"), QStringLiteral("xué")};
        r.holes[1] = {true, false, QStringLiteral("大"), QStringLiteral("dà")};
        r.promptMain = QStringLiteral("xué");
        r.promptSub = QStringLiteral("学");
        r.roundIndex = index;
        Json j = writeWhackRound(r);
        if (change) change(j);
        return j;
    }

    // The rules get pointers to time.delays and link, so both are declared before the rules member
    // and are destroyed after it.
    ManualGameTime time;
    // The fixed seed gives the same draws on each run, and every test starts from it because gtest
    // builds a new fixture per test.
    SeededRandomSource random{11};
    RecordingLink link;
    std::unique_ptr<WhackBunnyRules> rules;
    std::vector<WhackSound> sounds;
    int saves = 0, pupilAwards = 0;
    // Stands still unless a test changes it: advancing the game time does not move it. A reveal
    // time is therefore written as wallMs plus an offset.
    qint64 wallMs = 1'700'000'000'000;
};

TEST_F(WhackRulesTest, ComboPointsStarsAndBonus) {
    WhackBunnyRules& r = make();
    r.startGame();
    std::vector<int> gains;
    for (int i = 0; i < 4; ++i) {
        const int before = r.score();
        r.tapHole(waitForCorrect());
        gains.push_back(r.score() - before);
        // The second hit in a row does not show the combo yet; the third does.
        if (i == 1) {
            EXPECT_FALSE(r.comboVisible());
        }
        if (i == 2) {
            EXPECT_TRUE(r.comboVisible());
            EXPECT_EQ(r.comboText(), QString::fromUtf8("🔥 COMBO ×3!"));
        }
        // A correct tap locks solo taps until its flash ends, so without this wait the next tap
        // could be ignored and gain nothing.
        time.advance(Whack::kCorrectFlashMs);
    }
    // The gain is 10 times the combo up to three: the fourth hit pays 30 again, though the combo
    // itself goes on to 4.
    EXPECT_EQ(gains, (std::vector<int>{10, 20, 30, 30}));
    EXPECT_EQ(r.bestCombo(), 4);
    EXPECT_EQ(r.hits(), 4);

    // The rows sit on both sides of the star limits at 100 and 200. Each bonus equals 5 plus a
    // twentieth of the score, rounded down: 99 gives 5 + 4 = 9, and 250 gives 5 + 12 = 17.
    const struct {
        int score, stars, bonus;
    } table[] = {{0, 1, 5}, {99, 1, 9}, {100, 2, 10}, {199, 2, 14}, {200, 3, 15}, {250, 3, 17}};
    for (const auto& row : table) {
        EXPECT_EQ(WhackBunnyRules::starsOf(row.score), row.stars) << row.score;
        EXPECT_EQ(WhackBunnyRules::bonusOf(row.score), row.bonus) << row.score;
    }
}

TEST_F(WhackRulesTest, TwentyRightTapsEndTheGame420MsAfterTheLastAndTheClockEndsAnother) {
    WhackBunnyRules& r = make();
    r.startGame();
    for (int i = 0; i < Whack::kMostPrompts; ++i) {
        r.tapHole(waitForCorrect());
        // The flash after the last tap is left to run, so that the lines after the loop can find
        // the exact millisecond at which the game ends.
        if (i < Whack::kMostPrompts - 1) time.advance(Whack::kCorrectFlashMs);
    }
    EXPECT_EQ(r.promptCount(), 20);
    EXPECT_EQ(r.hits(), 20);
    time.advance(Whack::kCorrectFlashMs - 1);
    EXPECT_TRUE(r.running());
    time.advance(1);
    EXPECT_FALSE(r.running());
    // Read right after the end and compared later, once the save delay and 3 more seconds have
    // passed, to show that the countdown no longer runs.
    const int seconds = r.secondsLeft();
    // Saving is a step of its own: nothing is saved at the moment the game ends, and one save
    // follows after kSaveDelayMs.
    EXPECT_EQ(saves, 0);
    time.advance(Whack::kSaveDelayMs);
    EXPECT_EQ(saves, 1);
    time.advance(3000);
    EXPECT_EQ(r.secondsLeft(), seconds) << "the clock stopped";
    for (const WhackHole& h : r.holes()) EXPECT_FALSE(h.isActive);

    // Untouched, the clock ends the next game at 0.
    r.startGame();
    // The game lasts 60 seconds: 59,990 ms leaves it running and the next 10 ms end it.
    time.advance(59'990);
    EXPECT_TRUE(r.running());
    time.advance(10);
    EXPECT_FALSE(r.running());
    EXPECT_EQ(r.secondsLeft(), 0);
    // Nobody tapped, so correct bunnies went down by themselves and counted as missed.
    EXPECT_GT(r.missed(), 0);
    EXPECT_EQ(r.lives(), 3) << "easy costs no lives";
}

TEST_F(WhackRulesTest, AMissCostsALifeAndTheComboOnlyOnMediumAndHard) {
    struct Row {
        WhackDifficulty difficulty;
        bool watching;
        int comboAfter, livesAfter;
    };
    // The last row is a watching lead on hard. The miss is counted, but its lives stay at 3, and
    // its combo is 0 because it never scored.
    for (const Row& row : {Row{WhackDifficulty::easy, false, 1, 3}, Row{WhackDifficulty::medium, false, 0, 2},
                           Row{WhackDifficulty::hard, false, 0, 2}, Row{WhackDifficulty::hard, true, 0, 3}}) {
        WhackSetup s = row.watching ? room(true, false, true) : WhackSetup{};
        s.difficulty = row.difficulty;
        WhackBunnyRules& r = make(s);
        if (!row.watching) r.setDifficulty(row.difficulty);
        r.startGame();
        if (!row.watching) {
            // One hit first brings the combo to 1, so that a miss which clears it (0) can be told
            // from one that keeps it (1). A watching lead takes no taps, so the step is skipped
            // for it.
            r.tapHole(waitForCorrect());
            time.advance(Whack::kCorrectFlashMs);
        }
        const int h = waitForCorrect();
        // The bunny may have risen up to 10 ms before it was found, so waiting the full stay is
        // sure to outlast it.
        time.advance(r.tuning().stayMs);
        EXPECT_EQ(r.missed(), 1) << int(row.difficulty);
        EXPECT_FALSE(r.holes()[size_t(h)].isActive);
        EXPECT_EQ(r.combo(), row.comboAfter) << int(row.difficulty);
        EXPECT_EQ(r.lives(), row.livesAfter) << int(row.difficulty) << row.watching;
    }
    // The third miss on medium ends the game at 0 lives.
    WhackBunnyRules& r = make();
    r.setDifficulty(WhackDifficulty::medium);
    r.startGame();
    // Each pass finds a correct bunny and lets it go untapped, taking the lives from 3 to 2, 1 and
    // 0.
    for (int i = 0; i < 3; ++i) {
        waitForCorrect();
        time.advance(3500);
    }
    EXPECT_EQ(r.lives(), 0);
    EXPECT_FALSE(r.running());
}

TEST_F(WhackRulesTest, DecoysKeepToThePopLimitAndARevealFillsTheFieldToThree) {
    for (WhackDifficulty d : {WhackDifficulty::easy, WhackDifficulty::medium, WhackDifficulty::hard}) {
        WhackBunnyRules& r = make();
        r.setDifficulty(d);
        r.startGame();
        int most = 0, pops = 0;
        for (const WhackSound s : sounds) pops += s == WhackSound::pop;
        int revealed = 0;
        for (int t = 0; t < 40'000 && r.running(); t += 10) {
            const int count = r.promptCount();
            time.advance(10);
            // A higher prompt count is the sign that a correct bunny rose within the last 10 ms.
            if (r.promptCount() != count) {
                // The correct bunny just rose: decoys follow within 400 ms until three are up.
                const int upAtReveal = r.upCount();
                int popsBefore = 0;
                // Pops are counted by their sounds, not by the holes in use: a bunny may go down
                // within the 400 ms, while the number of recorded sounds only grows. The list also
                // holds sounds from the earlier difficulties, so just the difference matters.
                for (const WhackSound s : sounds) popsBefore += s == WhackSound::pop;
                time.advance(400);
                // Keeps the loop's own count in step with the extra time passed inside it.
                t += 400;
                int popsAfter = 0;
                for (const WhackSound s : sounds) popsAfter += s == WhackSound::pop;
                // With one bunny up at the reveal at least two more must pop; with three or more
                // up none has to, hence the floor of 0.
                EXPECT_GE(popsAfter - popsBefore, std::max(0, Whack::kMinimumUp - upAtReveal)) << int(d);
                ++revealed;
            }
            int decoys = 0;
            for (const WhackHole& h : r.holes()) decoys += h.isActive && !h.isCorrect;
            most = std::max(most, decoys);
        }
        // Makes sure the check on the fill really ran several times and did not pass for want of
        // reveals.
        EXPECT_GE(revealed, 3);
        EXPECT_LE(most, r.tuning().popLimit) << int(d);
        // The limit alone would also hold on an empty field, so at least two decoys must have been
        // up together at some point.
        EXPECT_GE(most, 2) << int(d);
        (void)pops;
    }
}

TEST_F(WhackRulesTest, DecoysAvoidThePromptsPinyinThePendingLabelAndAtLastShowHao) {
    // Character mode: a homophone of the prompt is left out while another character is free.
    WhackBunnyRules& r = make({}, {zi("学", "xue2"), zi("穴", "xue2"), zi("大", "da4")});
    // No game is started here. The lesson and the prompt are set directly, so pickDecoy can be
    // tried by itself.
    r.setLessonForTest({zi("学", "xue2"), zi("穴", "xue2"), zi("大", "da4")}, {});
    r.setPromptMainForTest(QStringLiteral("xué"));
    // 学 and 穴 are both read xué, the current prompt, which leaves 大 as the one allowed decoy. Many
    // draws are made so that a single lucky one cannot pass.
    for (int i = 0; i < 30; ++i) {
        const auto [top, sub] = r.pickDecoy();
        EXPECT_EQ(top, QStringLiteral("大"));
        EXPECT_EQ(sub, QStringLiteral("dà"));
    }
    // The prompt drawn for the next reveal: no decoy takes its label while it waits.
    WhackBunnyRules& pending = make({}, {zi("学", "xue2"), zi("大", "da4"), zi("小", "xiao3")});
    pending.startGame();
    int checked = 0;
    for (int t = 0; t < 20'000; t += 10) {
        time.advance(10);
        // There is a pending prompt only between its draw and its reveal; other steps have nothing
        // to compare.
        if (!pending.pendingPrompt()) continue;
        const QString label = pending.pendingPrompt()->top;
        // Looks at every decoy that is up, including those that rose before the prompt was drawn,
        // so the rule works both ways: the drawn label must not match a bunny already showing.
        for (const WhackHole& h : pending.holes())
            if (h.isActive && !h.isCorrect) {
                EXPECT_NE(h.top, label) << t;
            }
        ++checked;
    }
    // Guards against a run in which a prompt was hardly ever pending and the comparison above
    // proved little.
    EXPECT_GT(checked, 50);
    // A lesson of one character: the decoy cannot avoid the correct label and shows 好.
    WhackBunnyRules& one = make({}, {zi("学", "xue2")});
    one.startGame();
    waitForCorrect();
    const auto [top, sub] = one.pickDecoy();
    EXPECT_EQ(top, QString::fromUtf8("好"));
    EXPECT_TRUE(sub.isEmpty());
    // Word mode without words draws as character mode; with words the word prompts its character.
    WhackBunnyRules& words = make({}, {zi("学", "xue2"), zi("生", "sheng1")});
    words.setMode(WhackMode::word);
    words.startGame();
    waitForCorrect();
    // As in character mode, the second prompt text is the very character shown on the correct
    // bunny.
    EXPECT_EQ(words.promptSub(), words.holes()[size_t(*words.currentCorrectHole())].top);
    WhackBunnyRules& lessonWords =
        make({}, {zi("学", "xue2"), zi("生", "sheng1")}, {CiData{QStringLiteral("学生"), {QStringLiteral("学"), QStringLiteral("生")}, {}}});
    lessonWords.setMode(WhackMode::word);
    lessonWords.startGame();
    const int h = waitForCorrect();
    EXPECT_EQ(lessonWords.promptMain(), QStringLiteral("学生"));
    // The prompt is the whole word but the bunny shows one of its characters, so 学 and 生 are both
    // right answers.
    EXPECT_TRUE(QStringLiteral("学生").contains(lessonWords.holes()[size_t(h)].top));
}

TEST_F(WhackRulesTest, AWronglyTappedDecoyGoesDownWithItsFlashAndTapsCountOnce) {
    WhackBunnyRules& r = make();
    r.setDifficulty(WhackDifficulty::medium);
    r.startGame();
    // A score of 3 is smaller than what a wrong tap takes away, so the result shows the floor at
    // 0.
    r.setScoreForTest(3);
    const int d = waitForDecoy();
    r.tapHole(d);
    EXPECT_EQ(r.score(), 0) << "never below 0";
    EXPECT_TRUE(r.flashWrong(d));
    r.tapHole(d);
    EXPECT_EQ(r.score(), 0);
    // The decoy stays up for the whole flash and goes down with its last millisecond, which the
    // two steps check from both sides.
    time.advance(Whack::kWrongFlashMs - 1);
    EXPECT_TRUE(r.holes()[size_t(d)].isActive);
    time.advance(1);
    EXPECT_FALSE(r.holes()[size_t(d)].isActive) << "no longer counting toward the pop limit";
    EXPECT_FALSE(r.flashWrong(d));

    // A correct tap locks solo taps for 420 ms; the same bunny twice counts once.
    const int c = waitForCorrect();
    r.tapHole(c);
    r.tapHole(c);
    EXPECT_EQ(r.hits(), 1);
    EXPECT_TRUE(r.tapLocked());
    int decoy = -1;
    for (const WhackHole& h : r.holes())
        if (h.isActive) decoy = h.index;
    // A second bunny need not be up at this moment, so the lock is tried only when one is found.
    if (decoy >= 0) {
        const int combo = r.combo();
        r.tapHole(decoy);
        EXPECT_EQ(r.combo(), combo) << "ignored under the lock";
    }
    time.advance(Whack::kCorrectFlashMs);
    EXPECT_FALSE(r.tapLocked());
}

// ---------------------------------------------------------------- the room

TEST_F(WhackRulesTest, TheLeadBroadcastsOnceABurstAndAgainWhenItsCorrectBunnyGoes) {
    // A lead who also plays, without the round path: its rounds go out through
    // broadcastBunnyRound.
    WhackBunnyRules& r = make(room(true, true, false));
    r.afterFirstFrame(std::nullopt);
    ASSERT_TRUE(r.running());
    const int h = waitForCorrect();
    EXPECT_TRUE(link.broadcasts.empty()) << "nothing before the first prompt, and 80 ms after a change";
    // Steps up to one second and stops at the first broadcast, so a separate one for each change
    // would have come too early to hold the later decoys.
    for (int i = 0; i < 100 && link.broadcasts.empty(); ++i) time.advance(10);
    ASSERT_EQ(link.broadcasts.size(), 1u) << "the reveal and the decoys after it went out as one";
    const std::optional<WhackRound> sent = readWhackRound(link.broadcasts.back());
    // The frame is read back with the reader the rules' format has, so the check covers what a
    // receiver would get. The ASSERT is needed because the optional is dereferenced next.
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->holes[size_t(h)].isActive && sent->holes[size_t(h)].isCorrect);
    EXPECT_EQ(sent->roundIndex, 1);
    EXPECT_EQ(sent->promptMain, r.promptMain());

    // The lead taps it: the pupils hear at once that it is gone.
    time.advance(10);
    const size_t before = link.broadcasts.size();
    r.tapHole(h);
    // The lead's points travel as a score delta of 10, while its tap message carries 0 points, so
    // the same hit is not reported with points twice.
    EXPECT_EQ(link.leadScores, std::vector<qint64>{10});
    ASSERT_EQ(link.taps.size(), 1u);
    EXPECT_TRUE(link.taps[0].correct);
    EXPECT_EQ(link.taps[0].points, 0);
    for (int i = 0; i < 100 && link.broadcasts.size() == before; ++i) time.advance(10);
    ASSERT_EQ(link.broadcasts.size(), before + 1);
    const std::optional<WhackRound> gone = readWhackRound(link.broadcasts.back());
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->holes[size_t(h)].isActive);
    // Between two prompts the round has no correct hole and no prompt text, so receivers have
    // nothing left to hit.
    for (const WhackRoundHole& hole : gone->holes) EXPECT_FALSE(hole.isCorrect);
    EXPECT_TRUE(gone->promptMain.isEmpty());

    // A wrong tap still sends the lead's score delta of 0; the end tells the room.
    const int d = waitForDecoy();
    r.tapHole(d);
    EXPECT_EQ(link.leadScores.back(), 0);
    r.endGame();
    EXPECT_EQ(link.endGames, 1);
}

TEST_F(WhackRulesTest, APupilAppliesOnlyWholeRoundsOfTheHost) {
    WhackBunnyRules& r = make(room(false, true, false));
    EXPECT_TRUE(r.running()) << "the game screen shows at once";
    // Counts a frame as applied only if it was accepted and the round index moved, so each frame
    // passed here needs an index different from the current one.
    const auto applied = [&](const Json& j) {
        const qint64 before = r.studentRoundIndex();
        const bool ok = r.applyBunnyRound(j);
        return ok && r.studentRoundIndex() != before;
    };
    EXPECT_TRUE(applied(roundFrame(1)));
    EXPECT_TRUE(r.studentHoles()[4].isActive && r.studentHoles()[4].isCorrect);
    // Each entry spoils one thing in an otherwise valid round. "idx twice" keeps nine holes, but 2
    // appears twice and 3 is missing, so counting the holes would not be enough to catch it.
    const struct {
        const char* what;
        std::function<void(Json&)> change;
    } broken[] = {
        {"eight holes", [](Json& j) { j["holes"].erase(j["holes"].begin()); }},
        {"idx twice", [](Json& j) { j["holes"][3]["idx"] = 2; }},
        {"idx 9", [](Json& j) { j["holes"][8]["idx"] = 9; }},
        {"idx as text", [](Json& j) { j["holes"][0]["idx"] = "0"; }},
        {"no round index", [](Json& j) { j.erase("round_index"); }},
        {"negative round index", [](Json& j) { j["round_index"] = -2; }},
        {"holes an object", [](Json& j) { j["holes"] = Json::object(); }},
        {"a hole a number", [](Json& j) { j["holes"][5] = 5; }},
    };
    for (const auto& b : broken) {
        // Round 7 must leave no trace: the index stays at 1 and the bunny from the first round is
        // still up.
        EXPECT_FALSE(r.applyBunnyRound(roundFrame(7, b.change))) << b.what;
        EXPECT_EQ(r.studentRoundIndex(), 1) << b.what;
        EXPECT_TRUE(r.studentHoles()[4].isActive) << b.what;
    }
    // Labels are cut to 16 characters; missing texts and flags count as empty and false.
    const QString longLabel = QString(40, QChar(u'字'));
    // Unlike the round index and the holes' idx, these fields may be missing. Hole 1 was up in the
    // frame as built, so finding it down shows that the absent flag was read as false.
    EXPECT_TRUE(applied(roundFrame(2, [&](Json& j) {
        j["holes"][4]["top"] = longLabel.toStdString();
        j["holes"][1].erase("isActive");
        j.erase("promptSub");
    })));
    EXPECT_EQ(r.studentHoles()[4].top.size(), 16);
    EXPECT_FALSE(r.studentHoles()[1].isActive);
    EXPECT_TRUE(r.promptSub().isEmpty());

    // The reveal sound: at its time when soon, at once when past or more than 2 s ahead.
    const auto popsNow = [&] { return std::count(sounds.begin(), sounds.end(), WhackSound::pop); };
    // With 500 ms to go there is no pop at first and one after the wait. The other two pop at
    // once, and the wait must not add a second.
    for (const auto& [ahead, delayed] : {std::pair{500, true}, std::pair{-500, false}, std::pair{60'000, false}}) {
        const auto before = popsNow();
        // Each pass adds a pop to the recorded sounds, so this index is higher than the one of the
        // pass before.
        r.applyBunnyRound(roundFrame(3 + int(sounds.size()), [&](Json& j) { j["reveal_at_ms"] = wallMs + ahead; }));
        EXPECT_EQ(popsNow() - before, delayed ? 0 : 1) << ahead;
        time.advance(500);
        EXPECT_EQ(popsNow() - before, 1) << ahead;
    }

    // On the relay path only a frame the relay marked as the host's is applied.
    Json forged = roundFrame(20);
    forged["type"] = "bunny_round";
    r.onRoomFrame(forged);
    forged["from_host"] = false;
    r.onRoomFrame(forged);
    EXPECT_NE(r.studentRoundIndex(), 20);
    forged["from_host"] = true;
    r.onRoomFrame(forged);
    EXPECT_EQ(r.studentRoundIndex(), 20);
}

TEST_F(WhackRulesTest, TheRoundLeadMovesOnOnlyForACurrentCorrectTapOfAListedPlayer) {
    WhackBunnyRules& r = make(room(true, false, true));
    r.onRoundStart();
    const int h = waitForCorrect();
    // The next hole, wrapping from the last one to 0, so it is a valid hole but never the right
    // one.
    const int other = (h + 1) % Whack::kHoles;
    // The nickname inside the data is "Ann" for each tap; only the sender in e.from changes. The
    // lead must therefore judge by the sender, or Eve's tap would count as Ann's.
    const auto tap = [&](const char* from, qint64 round, int hole, bool correct = true) {
        GameEvent e;
        e.event = QString::fromLatin1(WhackRoom::kTapEvent);
        e.data = writeWhackTap(WhackTap{QStringLiteral("Ann"), correct, round, hole});
        e.from = QString::fromUtf8(from);
        r.onGameEvent(e);
    };
    // Four taps with one fault each: an unlisted sender, an old round, another hole, and a tap
    // marked as wrong. None may move the round on.
    tap("Eve", r.promptCount(), h);
    tap("Ann", r.promptCount() - 1, h);
    tap("Ann", r.promptCount(), other);
    tap("Ann", r.promptCount(), h, false);
    EXPECT_EQ(r.currentCorrectHole(), h);
    EXPECT_TRUE(r.holes()[size_t(h)].isActive);
    EXPECT_EQ(r.otherScoredText(), QString::fromUtf8("✨ Ann +10")) << "a correct tap is shown, counted or not";
    // The same tap with everything in order, from another listed player, takes the bunny down and
    // sets the next prompt waiting.
    tap("Bo", r.promptCount(), h);
    EXPECT_FALSE(r.currentCorrectHole());
    EXPECT_FALSE(r.holes()[size_t(h)].isActive);
    EXPECT_TRUE(r.pendingPrompt()) << "the next prompt is on its way";
    // A watching lead takes no taps.
    const int next = waitForCorrect();
    r.tapHole(next);
    EXPECT_EQ(r.hits(), 0);
    // Its game's end reports the round complete, once.
    r.endGame();
    r.endGame();
    EXPECT_EQ(link.roundCompletes, 1);
    // A save would come only after this delay, so checking sooner would prove nothing.
    time.advance(Whack::kSaveDelayMs);
    EXPECT_EQ(saves, 0) << "a watching lead played nothing and earns nothing";
}

TEST_F(WhackRulesTest, APupilsStreakOutlastsRoundsItsTapsReportAndItIsAwardedOnceAtTheEnd) {
    WhackBunnyRules& r = make(room(false, true, true));
    r.onRoundStart();
    int round = 1;
    for (int i = 0; i < 3; ++i) {
        // Each round has a new index and puts the correct bunny in hole 4 again. The streak must
        // run 1, 2, 3 across them and not start over with a round.
        r.applyBunnyRound(roundFrame(round++));
        r.tapHoleStudent(4);
        EXPECT_EQ(r.studentStreak(), i + 1);
        EXPECT_TRUE(r.feedbackVisible());
        EXPECT_TRUE(r.feedbackCorrect());
        EXPECT_TRUE(WhackBunnyRules::feedbackTexts(true, i + 1).contains(r.feedbackText())) << i;
        // The second tap on the same bunny must add nothing; the three scores and three events
        // checked after the loop would show it.
        r.tapHoleStudent(4);
        time.advance(Whack::kWrongFlashMs);
        EXPECT_FALSE(r.studentHoles()[4].isActive) << "a correct bunny sinks 400 ms after the tap";
    }
    // A pupil's hits pay a flat 10 each, whatever the streak, unlike the solo combo's 10, 20, 30.
    EXPECT_EQ(link.scores, (std::vector<qint64>{10, 10, 10}));
    ASSERT_EQ(link.events.size(), 3u);
    EXPECT_EQ(link.events[0].first, QStringLiteral("bunny_tap"));
    EXPECT_EQ(link.events[0].second["hole_index"], 4);
    EXPECT_EQ(link.events[0].second["round_index"], 1);
    // A wrong tap: the bunny stays up and tapped, the streak starts again.
    r.applyBunnyRound(roundFrame(round++));
    // Hole 1 holds the decoy. The tap ends the streak but takes no points, so the total is still
    // 30 further down.
    r.tapHoleStudent(1);
    EXPECT_EQ(r.studentStreak(), 0);
    EXPECT_FALSE(r.feedbackCorrect());
    time.advance(Whack::kFeedbackMs);
    EXPECT_FALSE(r.feedbackVisible());
    EXPECT_TRUE(r.studentHoles()[1].isActive && r.studentHoles()[1].tapped);
    EXPECT_EQ(r.studentPoints(), 30);

    // Its own clock ending awards nothing; the room's end awards once.
    time.advance(60'000);
    // The pupil's own countdown stops the game on its side only. The award waits for the room's
    // game_ended frame.
    EXPECT_FALSE(r.running());
    time.advance(Whack::kSaveDelayMs);
    EXPECT_EQ(saves, 0);
    r.onRoomFrame(Json{{"type", "game_ended"}});
    // The frame is sent twice on purpose: a repeat must not award the pupil again.
    r.onRoomFrame(Json{{"type", "game_ended"}});
    EXPECT_EQ(pupilAwards, 1);
    EXPECT_TRUE(r.finalizing());
}

}  // namespace
}  // namespace quillon::test
