// Flappy gates' rules stepped headless, one 0.016 s step at a time, with
// pipes put where the bird meets them: the gate outcomes as a table (the
// streak, the score's floor, the bonus and its charge cap, the blast and
// its "No wrong target"), the gate tolerance at its edge, the crashes, time
// up, the stars at their band edges, the round payload per difficulty, the
// tuning never taken from a payload, refused payloads, the prompt pool, the
// flap and the other players' birds.

#include "app/custom_code/games/flappy_bird/flappy_gates_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using namespace Flappy;

// A round of the given difficulty with no pipes of its own, in play.
FlappyGatesRules playing(const QString& difficulty = QStringLiteral("easy")) {
    // The payload is built and applied as for a real round, so the difficulty's tuning, clock and
    // charges are in place. Its pipes are then removed, and each test puts in the ones it needs.
    // Setting the phase directly also means that no first flap is waited for: the very next step
    // moves bird and clock.
    FlappyGatesRules r;
    r.configure(QStringLiteral("character"), difficulty, QStringLiteral("sky"));
    Json payload = r.buildRoundPayload({});
    payload["pipes"] = Json::array();
    EXPECT_TRUE(r.applyRoundPayload(payload));
    r.pipesInPlay().clear();
    r.setPhase(FlappyPhase::playing);
    return r;
}

// Where the bird will be after the next step.
double nextY(const FlappyGatesRules& r) {
    // Velocity first, then height with the new velocity, the order the rules' step has to share
    // for the gates to line up. On hard, from rest, 0.24 * 0.016 gives a velocity of 0.00384 and a
    // move of about 0.00006.
    const double v = r.birdVelocity() + r.tuning().gravity * kStepSeconds;
    return r.birdY() + v * kStepSeconds;
}

// A pipe that the bird flies into on the next step, its gate off centre by `offset`.
FlappyPipe gateAtBird(const FlappyGatesRules& r, const QString& label, bool correct, bool bonus = false,
                      double offset = 0) {
    // The gap is worked out from the bird's present height and velocity, so place the bird before
    // calling this and step once afterwards. A negative offset puts the gate above the bird. A
    // pipe that is neither correct nor bonus is a wrong gate.
    FlappyPipe p;
    p.x = 0.2;
    p.gapY = nextY(r) + offset;
    p.label = label;
    p.isCorrect = correct;
    p.isBonus = bonus;
    p.hintMain = correct ? QStringLiteral("hint ") + label : QString();
    return p;
}

TEST(FlappyGatesRules, GateOutcomesAsATable) {
    enum Gate { right, wrong, bonus, blast };
    struct Case {
        Gate gate;
        int score, streak, charges;
        QString toast;
    };
    // One round runs through all the rows, so every score, streak and charge count in the table is
    // a running total and the order of the rows matters.
    FlappyGatesRules r = playing();
    r.setBlastCharges(1);
    // A right gate gives 10, 15 and 20 at streaks 1, 2 and 3, so 0 becomes 10, 25 and 45. A wrong
    // one takes 5 and sets the streak to 0, and the next right one is back at 10. Bonus gates and
    // blasts leave the streak alone, which is why the last row gives 15 for streak 2. The third
    // bonus adds points but no charge, as 3 is the cap.
    const Case cases[] = {
        {right, 10, 1, 1, QStringLiteral("Correct +10")},  {right, 25, 2, 1, QStringLiteral("Correct +15")},
        {right, 45, 3, 1, QStringLiteral("Correct +20")},  {wrong, 40, 0, 1, QStringLiteral("Wrong -5")},
        {right, 50, 1, 1, QStringLiteral("Correct +10")},  {bonus, 65, 1, 2, QStringLiteral("+15 Bonus")},
        {bonus, 80, 1, 3, QStringLiteral("+15 Bonus")},    {bonus, 95, 1, 3, QStringLiteral("+15 Bonus")},
        {blast, 103, 1, 2, QStringLiteral("Cleared +8")},  {right, 118, 2, 2, QStringLiteral("Correct +15")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        // The previous row's step has moved the bird. Starting each row from the middle keeps that
        // from adding up to a crash over the table.
        r.placeBird(0.46);
        FlappyGatesRules::Feedback f;
        if (c.gate == blast) {
            // Well ahead of the bird, so that the blast resolves the gate and not a meeting with
            // it. No step is run in this branch.
            FlappyPipe far = gateAtBird(r, QStringLiteral("错"), false);
            far.x = 0.6;
            r.pipesInPlay() = {far};
            f = r.blast();
            EXPECT_TRUE(r.pipes()[0].label.isEmpty()) << "a blasted gate loses its label";
            EXPECT_TRUE(r.pipes()[0].resolved);
            EXPECT_TRUE(f.blastFx);
        } else {
            r.pipesInPlay() = {gateAtBird(r, c.gate == bonus ? QStringLiteral("⭐") : QStringLiteral("学"), c.gate == right,
                                          c.gate == bonus)};
            f = r.step(0);
            EXPECT_TRUE(r.pipes()[0].resolved);
        }
        EXPECT_EQ(r.score(), c.score);
        EXPECT_EQ(r.streak(), c.streak);
        EXPECT_EQ(r.blastCharges(), c.charges);
        // An ASSERT, because the next line reads the optional's value.
        ASSERT_TRUE(f.toast.has_value());
        EXPECT_EQ(f.toast->en, c.toast);
        EXPECT_EQ(f.gains.empty(), c.gate == wrong) << "a wrong gate is not reported";
        EXPECT_FALSE(r.finished());
    }
    // The score never goes below 0; the toast says -5 all the same.
    r.setScore(3);
    // 3 - 5 would be -2 and is held at 0, while the toast keeps the full penalty.
    r.pipesInPlay() = {gateAtBird(r, QStringLiteral("错"), false)};
    const auto f = r.step(0);
    EXPECT_EQ(r.score(), 0);
    EXPECT_EQ(f.toast->en, QStringLiteral("Wrong -5"));
    EXPECT_EQ(f.sounds, QList<QString>{QStringLiteral("wrong")});
}

TEST(FlappyGatesRules, BlastFindsTheNearestWrongGateOrSaysThereIsNone) {
    FlappyGatesRules r = playing();
    r.setBlastCharges(2);
    FlappyPipe correct = gateAtBird(r, QStringLiteral("学"), true);
    correct.x = 0.5;
    FlappyPipe star = gateAtBird(r, QStringLiteral("⭐"), false, true);
    star.x = 0.7;
    // A right gate and a bonus gate are both on screen and unresolved, yet neither is a target for
    // a blast.
    r.pipesInPlay() = {correct, star};
    FlappyGatesRules::Feedback f = r.blast();
    ASSERT_TRUE(f.toast.has_value());
    EXPECT_EQ(f.toast->en, QStringLiteral("No wrong target"));
    EXPECT_EQ(r.blastCharges(), 2) << "the charge is kept";
    EXPECT_EQ(r.score(), 0);

    // Two wrong gates on screen: the one nearest the bird goes; one off screen comes next.
    FlappyPipe near = gateAtBird(r, QStringLiteral("近"), false), farther = near, later = near;
    near.x = 0.3;
    farther.x = 0.9;
    later.x = 1.4;
    r.pipesInPlay() = {near, farther, later};
    r.blast();
    EXPECT_TRUE(r.pipes()[0].label.isEmpty());
    EXPECT_FALSE(r.pipes()[1].label.isEmpty());
    // The list is replaced, so the charge left over from two has just the off-screen gate to go
    // to. After it the count is 0, and the next blast does nothing but click.
    r.pipesInPlay() = {later};
    r.blast();
    EXPECT_TRUE(r.pipes()[0].label.isEmpty()) << "none on screen: the first ahead of the bird";
    EXPECT_EQ(r.blastCharges(), 0);
    f = r.blast();
    EXPECT_FALSE(f.toast.has_value()) << "no charges: only the click";
    EXPECT_EQ(f.haptics, std::vector<FlappyPulse>{FlappyPulse::selectionClick});
}

TEST(FlappyGatesRules, TheGateToleranceAtItsEdge) {
    // Easy: 0.16 x 0.54 is held to 0.065.
    const double tolerance = 0.065;
    FlappyGatesRules inside = playing();
    // The product 0.0864 would let this gate and the next case's both score, so the pair pins down
    // the cap of 0.065. The gate lies above the bird by a hair less than that, with 1e-9 left for
    // rounding.
    inside.pipesInPlay() = {gateAtBird(inside, QStringLiteral("学"), true, false, -(tolerance - 1e-9))};
    inside.step(0);
    EXPECT_EQ(inside.score(), 10);

    FlappyGatesRules outside = playing();
    // A millionth too far off for the gate, but still deep inside the opening, which reaches 0.27
    // to either side at a height of 0.54. The bird flies through without a crash and without
    // points.
    outside.pipesInPlay() = {gateAtBird(outside, QStringLiteral("学"), true, false, -(tolerance + 1e-6))};
    const QString hint = outside.hintMain();
    // A missed gate is resolved once it has gone past the bird, which takes several steps, so the
    // loop runs until then and at most 80 times.
    for (int i = 0; i < 80 && !outside.pipes()[0].resolved; ++i) outside.step(0);
    ASSERT_TRUE(outside.pipes()[0].resolved) << "passed by";
    EXPECT_EQ(outside.score(), 0);
    EXPECT_EQ(outside.hintMain(), hint) << "a passed gate leaves the prompt";
    EXPECT_FALSE(outside.finished());
}

TEST(FlappyGatesRules, CrashesAtTheCeilingTheGroundAndABlastedPipe) {
    struct Case {
        const char* name;
        double y, velocity;
        bool blastedPipe;
    };
    // Each start is one step away from the crash: 0.046 - 0.6 * 0.016 is about 0.036 at the
    // ceiling, and 0.834 + 0.6 * 0.016 is about 0.844 at the ground. The third bird is at rest in
    // the middle and has nothing but the pipe to hit.
    const Case cases[] = {{"ceiling", 0.046, -0.6, false}, {"ground", 0.834, 0.6, false}, {"blasted pipe", 0.46, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlappyGatesRules r = playing();
        r.placeBird(c.y, c.velocity);
        if (c.blastedPipe) {
            // A blasted gate has no label and is resolved, but its pipe still stands. With the
            // centre at 0.05 the opening ends near 0.32, so the bird at 0.46 hits the part below
            // it.
            FlappyPipe p = gateAtBird(r, QString(), false);
            p.gapY = 0.05;  // the opening far above the bird
            p.resolved = true;
            r.pipesInPlay() = {p};
        }
        const auto f = r.step(0);
        EXPECT_TRUE(f.finished);
        EXPECT_TRUE(r.finished());
        EXPECT_FALSE(r.cleared());
        EXPECT_EQ(r.phase(), FlappyPhase::gameOver);
        EXPECT_EQ(r.toast().en, QStringLiteral("Crash!"));
        EXPECT_TRUE(r.wrongFlash());
        EXPECT_FALSE(f.reportComplete) << "solo: nothing for a room";
        // One step has passed, so about 59.98 s are left: the crash ended the round, not the
        // clock.
        EXPECT_GT(r.remainingSeconds(), 59);
        // A further step reports no change, so the end's sounds and results cannot be given twice.
        EXPECT_FALSE(r.step(0).changed) << "ended once";
    }
}

TEST(FlappyGatesRules, TimeUpEndsTheRoundClearedAndACrashInThatStepWins) {
    FlappyGatesRules r = playing();
    // Two steps leave 0.016 s, still shown as 1 because the seconds are rounded up. The third step
    // brings 0 and ends the round.
    r.setRemainingSeconds(3 * kStepSeconds);
    r.step(0);
    r.step(0);
    EXPECT_FALSE(r.finished());
    EXPECT_EQ(r.secondsShown(), 1);
    const auto f = r.step(0);
    EXPECT_TRUE(f.finished);
    EXPECT_TRUE(r.cleared());
    EXPECT_EQ(r.secondsShown(), 0);
    EXPECT_EQ(f.sounds, QList<QString>{QStringLiteral("win")});

    FlappyGatesRules both = playing();
    // The last of the time and the crash at the ground fall into the same step. Both finish the
    // round, so the cleared flag is what tells which one was counted.
    both.setRemainingSeconds(kStepSeconds);
    both.placeBird(0.834, 0.6);
    both.step(0);
    EXPECT_TRUE(both.finished());
    EXPECT_FALSE(both.cleared()) << "a crash in the last step is a crash";
}

TEST(FlappyGatesRules, StarsAtTheBandEdges) {
    // Both sides of each edge: up to 99 gives one star, 100 to 159 two, and 160 or more three.
    // Even a score of 0 has one star.
    const std::pair<int, int> cases[] = {{0, 1}, {99, 1}, {100, 2}, {159, 2}, {160, 3}, {500, 3}};
    for (auto [score, stars] : cases) EXPECT_EQ(FlappyGatesRules::starsFor(score), stars) << score;
}

TEST(FlappyGatesRules, TheFlapCapsTheFallAndTheRise) {
    FlappyGatesRules r = playing(QStringLiteral("medium"));
    // From 0.9 a plain push of 0.08 would leave the bird falling at 0.82. The fall is cut down
    // first, so one tap always has a visible effect.
    r.placeBird(0.46, 0.9);
    r.flap();
    EXPECT_DOUBLE_EQ(r.birdVelocity(), 0.22) << "a tap while falling fast";
    // Ten pushes of 0.08 from 0.22 would reach -0.58. The velocity stops at -0.145, so quick
    // tapping cannot shoot the bird upwards.
    for (int i = 0; i < 10; ++i) r.flap();
    EXPECT_DOUBLE_EQ(r.birdVelocity(), -0.145) << "no faster than the flap impulse";
    r.placeBird(0.46, 0);
    const auto f = r.flap();
    EXPECT_DOUBLE_EQ(r.birdVelocity(), -0.08);
    EXPECT_EQ(f.sounds, QList<QString>{QStringLiteral("flap")});
    // Outside of play a flap changes nothing and reports nothing.
    r.setPhase(FlappyPhase::waiting);
    EXPECT_FALSE(r.flap().changed);
}

TEST(FlappyGatesRules, ThePayloadLayoutPerDifficulty) {
    struct Case {
        const char* difficulty;
        double spacing;
        std::vector<int> correct, bonus;
        int charges;
    };
    // In the first three rows each group of three pipes has one right gate, and its place moves on
    // by one from group to group: 0, 4, 8, then 9, 13, 17. On hard, groups 0 (pipes 0 to 2) and 5
    // (pipes 15 to 17) have none, so the first right gate is pipe 3. No pipe is both right and
    // bonus.
    const Case cases[] = {
        {"very_easy", 0.5, {0, 4, 8, 9, 13, 17, 18, 22, 26, 27}, {10, 16, 28}, 1},
        {"easy", 0.45, {0, 4, 8, 9, 13, 17, 18, 22, 26, 27}, {10, 16, 28}, 1},
        {"medium", 0.38, {0, 4, 8, 9, 13, 17, 18, 22, 26, 27}, {10, 16, 28}, 0},
        {"hard", 0.34, {3, 6, 9, 12, 19, 22, 25, 28}, {4, 10, 16}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        FlappyGatesRules r;
        r.configure(QStringLiteral("character"), QString::fromLatin1(c.difficulty), QStringLiteral("city"));
        // The charges the building state holds do not leak into the round.
        r.setBlastCharges(3);
        const Json p = r.buildRoundPayload(FlappyGatesRules::fallbackCards(QStringLiteral("character")));
        EXPECT_EQ(p["difficulty"], c.difficulty);
        EXPECT_EQ(p["theme"], "city");
        EXPECT_EQ(p["roundSeconds"], 60);
        EXPECT_EQ(p["blastCharges"], c.charges);
        ASSERT_EQ(p["pipes"].size(), 30u);
        std::vector<int> correct, bonus;
        for (int i = 0; i < 30; ++i) {
            const Json& pipe = p["pipes"][size_t(i)];
            // The first pipe starts past the right edge, and the others follow at the difficulty's
            // spacing. On easy, pipe 29 is at 1.12 + 29 * 0.45 = 14.17.
            EXPECT_NEAR(pipe["x"].get<double>(), 1.12 + i * c.spacing, 1e-12);
            if (pipe["isCorrect"].get<bool>()) correct.push_back(i);
            if (pipe["isBonus"].get<bool>()) {
                bonus.push_back(i);
                EXPECT_EQ(pipe["label"], "⭐");
                EXPECT_EQ(pipe["hintSub"], "Bonus");
            }
            // The first eight gaps are all in the same place for an easy beginning. Later ones may
            // move by up to 0.11 to either side of 0.48, which gives the range checked below.
            if (i < 8) {
                EXPECT_NEAR(pipe["gapY"].get<double>(), 0.48, 1e-12) << i;
            }
            EXPECT_GE(pipe["gapY"].get<double>(), 0.37 - 1e-9);
            EXPECT_LE(pipe["gapY"].get<double>(), 0.59 + 1e-9);
        }
        EXPECT_EQ(correct, c.correct);
        EXPECT_EQ(bonus, c.bonus);
        // The prompt shown at the start belongs to the first right gate, which on hard is pipe 3
        // and not pipe 0.
        const Json& first = p["pipes"][size_t(c.correct[0])];
        EXPECT_EQ(p["initialHintMain"], first["hintMain"]);
    }
}

TEST(FlappyGatesRules, TheTuningIsTheDifficultysNotThePayloadsNumbers) {
    FlappyGatesRules r;
    Json p = r.buildRoundPayload({});
    // The payload names another difficulty than it was built for and brings numbers of its own.
    // The name is followed, giving 0.24 and 0.42, while the 1.0 and 0.9 are ignored.
    p["difficulty"] = "hard";
    p["gravity"] = 1.0;
    p["gapHeight"] = 0.9;
    p.erase("blastCharges");
    ASSERT_TRUE(r.applyRoundPayload(p));
    EXPECT_DOUBLE_EQ(r.tuning().gravity, 0.24);
    EXPECT_DOUBLE_EQ(r.tuning().gapHeight, 0.42);
    EXPECT_EQ(r.blastCharges(), 0) << "without \"blastCharges\" no charges";
    // Unknown settings fall back; a missing mode keeps the current one.
    FlappyGatesRules s;
    s.setMode(QStringLiteral("ci"));
    // Texts of unknown value are accepted and replaced by defaults. This differs from values of
    // the wrong type, which the next test expects to be refused.
    ASSERT_TRUE(s.applyRoundPayload(Json{{"difficulty", "insane"}, {"theme", "moon"}}));
    EXPECT_EQ(s.mode(), QStringLiteral("ci"));
    EXPECT_EQ(s.difficulty(), QStringLiteral("easy"));
    EXPECT_EQ(s.theme(), QStringLiteral("sky"));
    // Missing keys: 60 s, the single "学" pipe and its prompt.
    EXPECT_DOUBLE_EQ(s.remainingSeconds(), 60);
    EXPECT_DOUBLE_EQ(s.birdY(), 0.46);
    ASSERT_EQ(s.pipes().size(), 1u);
    EXPECT_EQ(s.pipes()[0].label, QStringLiteral("学"));
    EXPECT_EQ(s.hintMain(), QStringLiteral("xué"));
}

TEST(FlappyGatesRules, PayloadsOfTheWrongShapeAreRefusedWhole) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starts from a pipe with good values and sets a single key, so each case built with it has
    // one thing wrong.
    auto withPipe = [](const char* key, const Json& value) {
        Json pipe{{"x", 1.2}, {"gapY", 0.5}, {"label", "学"}};
        pipe[key] = value;
        return Json{{"pipes", Json::array({pipe})}};
    };
    Json many = Json{{"pipes", Json::array()}};
    for (int i = 0; i < 65; ++i) many["pipes"].push_back(Json{{"x", 1.0 + i}});
    // The double braces make an object with one key, so the cases without a pipe contain nothing
    // but the value under test.
    const std::pair<const char*, Json> cases[] = {
        {"not an object", Json::array()},
        {"mode a number", Json{{"mode", 3}}},
        {"roundSeconds a text", Json{{"roundSeconds", "60"}}},
        {"roundSeconds 0", Json{{"roundSeconds", 0}}},
        {"roundSeconds 601", Json{{"roundSeconds", 601}}},
        {"birdY not finite", Json{{"birdY", nan}}},
        {"blastCharges not whole", Json{{"blastCharges", 1.5}}},
        {"pipes not a list", Json{{"pipes", Json::object()}}},
        {"65 pipes", many},
        {"a pipe not an object", Json{{"pipes", Json::array({1})}}},
        {"label of 17 characters", withPipe("label", "一二三四五六七八九十一二三四五六七")},
        {"gapY a text", withPipe("gapY", "0.5")},
        {"x not finite", withPipe("x", nan)},
        {"isCorrect a text", withPipe("isCorrect", "yes")},
        {"hintMain a number", withPipe("hintMain", 7)},
    };
    for (const auto& [name, payload] : cases) {
        SCOPED_TRACE(name);
        FlappyGatesRules r = playing();
        r.setScore(42);
        // The score 42 and the one marked pipe stand for a round in progress. Both must survive,
        // so a payload has to be checked completely before any part of it is applied.
        r.pipesInPlay() = {gateAtBird(r, QStringLiteral("留"), true)};
        EXPECT_FALSE(FlappyGatesRules::checkPayload(payload).isEmpty());
        EXPECT_FALSE(r.applyRoundPayload(payload));
        EXPECT_EQ(r.score(), 42) << "nothing of it applied";
        ASSERT_EQ(r.pipes().size(), 1u);
        EXPECT_EQ(r.pipes()[0].label, QStringLiteral("留"));
    }
    // An empty text from the check means that the payload is fine. Together with the 17 characters
    // above, this fixes the longest label at 16.
    EXPECT_TRUE(FlappyGatesRules::checkPayload(withPipe("label", "一二三四五六七八九十一二三四五六")).isEmpty())
        << "16 characters are fine";
    // One second is accepted where 0 was refused, and the key "round_index" beside it does no
    // harm.
    EXPECT_TRUE(FlappyGatesRules::checkPayload(Json{{"roundSeconds", 1}, {"round_index", 2}}).isEmpty());
}

TEST(FlappyGatesRules, ThePromptPoolByModeAndItsTopUp) {
    auto zi = [](const char16_t* z, const char* pinyin) {
        ZiDataStruct d;
        d.setZi(QString::fromUtf16(z));
        d.setPinyin(QString::fromLatin1(pinyin));
        return d;
    };
    FlappyGatesRules r;
    // No lesson: the mode's three cards.
    EXPECT_EQ(r.promptPool({}, {}), FlappyGatesRules::fallbackCards(QStringLiteral("character")));
    r.setMode(QStringLiteral("pinyin"));
    // In pinyin mode the sides are swapped: the gate's label is the reading and the prompt is the
    // character. The tone number becomes a mark, so zhong1 turns into zhōng. Two different labels
    // are enough, and nothing is added.
    const QList<FlappyPromptCard> pinyin = r.promptPool({zi(u"中", "zhong1"), zi(u"国", "guo2")}, {});
    ASSERT_EQ(pinyin.size(), 2);
    EXPECT_EQ(pinyin[0], (FlappyPromptCard{QStringLiteral("zhōng"), QStringLiteral("中")}));
    r.setMode(QStringLiteral("ci"));
    const QList<FlappyPromptCard> ci = r.promptPool({}, {CiData{QStringLiteral("中国"), {}, QStringLiteral("zhong1 guo2")},
                                                         CiData{QStringLiteral("大家"), {}, QString()}});
    EXPECT_EQ(ci[0].hintMain, QStringLiteral("zhōng guó"));
    EXPECT_EQ(ci[1].hintMain, QString()) << "no pinyin and no characters listed";

    // One label only: the fallback cards of other labels come in, so wrong gates differ.
    r.setMode(QStringLiteral("character"));
    // The lesson's own 学 is also among the fallback cards and is not taken a second time, so the
    // pool has three cards and not four.
    const QList<FlappyPromptCard> one = r.promptPool({zi(u"学", "xue2")}, {});
    ASSERT_EQ(one.size(), 3) << "学, then 飞 and 鸟";
    EXPECT_EQ(one[1].label, QStringLiteral("飞"));
    const Json p = r.buildRoundPayload(one);
    // Each wrong gate differs from its group's right one (groups of three).
    for (size_t i = 0; i < 30; ++i) {
        const Json& pipe = p["pipes"][i];
        if (pipe["isCorrect"].get<bool>() || pipe["isBonus"].get<bool>()) continue;
        // Whole-number division finds the start of the group: for i = 7, 7 / 3 * 3 is 6, and pipes
        // 6 to 8 are compared.
        for (size_t j = i / 3 * 3; j < i / 3 * 3 + 3; ++j)
            if (p["pipes"][j]["isCorrect"].get<bool>()) {
                EXPECT_NE(pipe["label"], p["pipes"][j]["label"]) << i;
            }
    }
    // Two cards: group 0's right gate is pipe 0, its wrong gates carry the other label.
    const Json two = r.buildRoundPayload({{QStringLiteral("大"), QStringLiteral("dà")}, {QStringLiteral("小"), QStringLiteral("xiǎo")}});
    EXPECT_TRUE(two["pipes"][0]["isCorrect"].get<bool>());
    EXPECT_EQ(two["pipes"][0]["label"], "大");
    EXPECT_EQ(two["pipes"][1]["label"], "小");
    EXPECT_EQ(two["pipes"][2]["label"], "小");
    EXPECT_EQ(two["initialHintMain"], "dà");
}

TEST(FlappyGatesRules, OtherBirdsComeUnderTheRelaysSenderAndGoAfterTwoSeconds) {
    FlappyGatesRules r = playing();
    r.setRoom(true, false, false);
    // The sender is set apart from the data, because the two may disagree: the relay states the
    // first, and the other player's program writes the second.
    auto pos = [](std::optional<QString> from, const Json& data) {
        return GameEvent{QString::fromLatin1(kPositionEvent), data, std::move(from), false};
    };
    // Stored as Ann although the data says Zed, and the height 0.95 is held to 0.84. Cy's 0 below
    // is likewise raised to 0.04, and being a whole number does not matter.
    EXPECT_TRUE(r.takePeerPosition(pos(QStringLiteral("Ann"), Json{{"nickname", "Zed"}, {"y", 0.95}}), QStringLiteral("Bo"), 0));
    EXPECT_TRUE(r.takePeerPosition(pos(QStringLiteral("Cy"), Json{{"y", 0}}), QStringLiteral("Bo"), 1000));
    EXPECT_FALSE(r.takePeerPosition(pos(std::nullopt, Json{{"nickname", "Zed"}, {"y", 0.5}}), QStringLiteral("Bo"), 0))
        << "no relay sender: dropped, whatever the data says";
    EXPECT_FALSE(r.takePeerPosition(pos(QString(), Json{{"y", 0.5}}), QStringLiteral("Bo"), 0));
    EXPECT_FALSE(r.takePeerPosition(pos(QStringLiteral("Bo"), Json{{"y", 0.5}}), QStringLiteral("Bo"), 0)) << "own echo";
    EXPECT_FALSE(r.takePeerPosition(pos(QStringLiteral("Dee"), Json{{"y", "0.5"}}), QStringLiteral("Bo"), 0));
    EXPECT_FALSE(r.takePeerPosition(GameEvent{QStringLiteral("other"), Json{{"y", 0.5}}, QStringLiteral("Dee")},
                                    QStringLiteral("Bo"), 0));
    ASSERT_EQ(r.peers().size(), 2);
    EXPECT_DOUBLE_EQ(r.peers().value(QStringLiteral("Ann")), 0.84);
    EXPECT_DOUBLE_EQ(r.peers().value(QStringLiteral("Cy")), 0.04);
    // Ann was last heard at 0 and Cy at 1000. At 2000 Ann is exactly two seconds old and stays; at
    // 2001 she goes, while Cy is at 1001.
    r.step(2000);
    EXPECT_EQ(r.peers().size(), 2);
    r.step(2001);
    EXPECT_EQ(r.peers().keys(), QList<QString>{QStringLiteral("Cy")}) << "Ann silent for over 2 s";
    // Stopping also clears the other birds, so none is left hanging in a field that no longer
    // steps.
    r.stopRound();
    EXPECT_TRUE(r.peers().isEmpty());
    EXPECT_TRUE(r.finished());
}

TEST(FlappyGatesRules, ARoomBirdReportsEveryFifthStepAndAWatchingLeadNever) {
    FlappyGatesRules pupil = playing();
    pupil.setRoom(true, false, false);
    std::vector<int> reported;
    for (int i = 1; i <= 15; ++i)
        if (const auto f = pupil.step(0); f.position) {
            // Steps are counted from 1, so the first report comes with the fifth step and not at
            // once. The heights sent are already within the range that receivers hold them to.
            reported.push_back(i);
            EXPECT_GE(*f.position, kPeerMinY);
            EXPECT_LE(*f.position, kPeerMaxY);
        }
    EXPECT_EQ(reported, (std::vector<int>{5, 10, 15}));

    FlappyGatesRules lead = playing();
    lead.setRoom(true, true, true);
    lead.placeBird(0.87, 1);  // would crash if it flew
    // The gate is placed exactly where a flying bird would take it, so the score of 0 shows that a
    // watching lead's bird is not in the game at all.
    lead.pipesInPlay() = {gateAtBird(lead, QStringLiteral("学"), true)};
    lead.setRemainingSeconds(10 * kStepSeconds);
    FlappyGatesRules::Feedback f;
    for (int i = 0; i < 10; ++i) {
        f = lead.step(0);
        EXPECT_FALSE(f.position.has_value());
    }
    EXPECT_EQ(lead.score(), 0) << "takes no gates";
    EXPECT_TRUE(lead.finished());
    EXPECT_TRUE(lead.cleared()) << "cannot crash; time up ends it cleared";
    // This is the feedback of the tenth and last step, in which the lead's clock ran out.
    EXPECT_TRUE(f.reportComplete);
    EXPECT_FALSE(lead.flap().changed);
    EXPECT_FALSE(lead.blast().changed);
}

TEST(FlappyGatesRules, APlayingLeadsCrashLeavesItsClockRunningToTheRoundsEnd) {
    FlappyGatesRules lead = playing();
    lead.setRoom(true, true, false);
    // One second is 63 steps of 0.016 s. The crash uses the first, so the loop below needs 62 of
    // its 80.
    lead.setRemainingSeconds(1);
    lead.placeBird(0.834, 0.6);
    auto f = lead.step(0);
    // The lead's bird is out, but the round is not over, because its clock has to run on for the
    // room.
    EXPECT_FALSE(f.finished);
    EXPECT_TRUE(lead.birdOut());
    EXPECT_EQ(f.toast->en, QStringLiteral("Crash!"));
    int reports = 0;
    for (int i = 0; i < 80 && !lead.finished(); ++i) {
        f = lead.step(0);
        EXPECT_FALSE(f.position.has_value()) << "no positions once out";
        // Adds 1 for each step that reports, so a report repeated in a later step would show in
        // the total.
        reports += f.reportComplete;
    }
    EXPECT_TRUE(lead.finished());
    EXPECT_FALSE(lead.cleared());
    EXPECT_EQ(reports, 1) << "at zero the lead reports the round complete";

    FlappyGatesRules pupil = playing();
    pupil.setRoom(true, false, false);
    // The same crash without the lead's part: the pupil's round ends in that very step.
    pupil.placeBird(0.834, 0.6);
    f = pupil.step(0);
    EXPECT_TRUE(f.finished);
    EXPECT_FALSE(f.reportComplete) << "a pupil's crash reports nothing";
}

}  // namespace
}  // namespace quillon
