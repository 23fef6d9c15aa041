// The space shooter's rules on manual game time (one fixed 0.016 s step per
// frame) with seeded draws: bolt hits as a table, combos and Pierce,
// crashes and their cooldown, each power-up, the drone, the end rules; the
// generator's derived values worked out by hand, its slots and lanes, no
// wrong target labelled as its cue; payloads written to JSON text and read
// back, and crafted payloads and ship reports from other devices.

#include "app/custom_code/games/space_shooter/space_shooter_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// A target map of a payload, at rest unless given a speed.
Json target(double x, double y, bool wrong, const char* label = "学", double spawnAt = 0) {
    // Each target carries the same cue and starts with speed 0, so a test controls exactly where
    // it is when a bolt or the ship meets it. Tests that need a target to fall set its speed after
    // loading.
    return Json{{"x", x}, {"y", y}, {"speed", 0.0}, {"spawnAt", spawnAt}, {"label", label}, {"isWrong", wrong},
                {"hintMain", "xué"}, {"hintSub", ""}};
}

Json boss(double x, double y, int hp) {
    // A mini-boss counts as a wrong target, so it is something to shoot under shoot_wrong. maxHp
    // stays 4 whatever hp is given, which lets a test load a half-beaten boss: hp 4 survives the
    // next bolt, hp 1 dies from it.
    Json t = target(x, y, true, "BOSS");
    t["isMiniBoss"] = true;
    t["hp"] = hp;
    t["maxHp"] = 4;
    return t;
}

// A round with the difficulty's tuning, no drift and the targets given.
Json round(const char* difficulty, const char* rule, Json targets, Json bonuses = Json::array()) {
    // The payload copies the difficulty's own tuning, so scores, lives and shot speed match a real
    // round of that difficulty. Drift is forced to 0 because a swaying target would slip out from
    // under bolts placed at fixed coordinates.
    const ShooterTuning t = SpaceShooterRules::tuningFor(QString::fromLatin1(difficulty));
    return Json{{"mode", "character"},
                {"difficulty", difficulty},
                {"answerRule", rule},
                {"roundSeconds", t.roundSeconds},
                {"lives", t.initialLives},
                {"targetCount", t.targetCount},
                {"baseFallSpeed", t.baseFallSpeed},
                {"targetSpawnInterval", t.targetSpawnInterval},
                {"targetSpeedVariance", t.speedVariance},
                {"targetDriftAmplitude", 0.0},
                {"shotSpeed", t.shotSpeed},
                {"hitRadius", t.hitRadius},
                {"targets", std::move(targets)},
                {"bonuses", std::move(bonuses)}};
}

class SpaceShooterRulesTest : public ::testing::Test {
protected:
    // Sets the phase after applying the payload, so one rules object can be loaded again after an
    // earlier round in the same test has run to game over. Tests that compare lives read them
    // after this call, since the payload sets them.
    void load(const Json& payload) {
        rules.applyRoundPayload(payload);
        rules.setPhase(ShooterPhase::playing);
    }
    // A bolt at rest where it hits.
    void boltAt(double x, double y, int pierce = 0) { rules.boltsInPlay().push_back(ShotBolt{x, y, 0, 0, pierce, false}); }
    // Returns the feedback of the last frame alone; toasts, gains and flags from earlier frames
    // are dropped. A test that checks an event must therefore run that frame with its own step()
    // call, as the crash test does.
    SpaceShooterRules::Feedback steps(int n) {
        SpaceShooterRules::Feedback last;
        for (int i = 0; i < n; ++i) last = rules.step();
        return last;
    }

    // Must stay declared above rules, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    SeededRandomSource random{3};
    SpaceShooterRules rules{random};
};

// ---------------------------------------------------------------- hits

struct HitCase {
    const char* name;
    const char* difficulty;
    const char* rule;
    Json hit;  // the target under the bolt
    // The score after one frame, counted from zero, and the lives lost as a positive difference.
    int score, livesLost;
    bool targetGone, boltGone;
    const char* toast;
};

// Runs every case for a single frame on a new rules object, so no combo from one row can raise the
// points of the next.
TEST_F(SpaceShooterRulesTest, BoltHitsScoreCostAndToastByTargetDifficultyAndRule) {
    // Penalties show in the toast but cannot push the score below zero: a distractor in an easy
    // round reads Wrong -6 and the expected score is still 0. The same mistake on medium also
    // costs a life. A mini-boss with 4 hp pays a small amount and stays while the bolt is used up;
    // with 1 hp it pays the kill score and goes.
    const HitCase cases[] = {
        {"right answer, easy", "easy", "shoot_correct", target(0.5, 0.5, false), 20, 0, true, true, "Correct +20"},
        {"right answer, hard", "hard", "shoot_correct", target(0.5, 0.5, false), 20, 0, true, true, "Correct +20"},
        {"wrong answer shot down, hard", "hard", "shoot_wrong", target(0.5, 0.5, true), 15, 0, true, true, "Correct +15"},
        {"distractor, easy: no life", "easy", "shoot_correct", target(0.5, 0.5, true), 0, 0, true, true, "Wrong -6"},
        {"distractor, medium: a life", "medium", "shoot_correct", target(0.5, 0.5, true), 0, 1, true, true, "Wrong -20"},
        {"right answer under shoot_wrong, hard", "hard", "shoot_wrong", target(0.5, 0.5, false), 0, 1, true, true,
         "Wrong -20"},
        {"mini-boss hit, hard", "hard", "shoot_wrong", boss(0.5, 0.5, 4), 10, 0, false, true, "+10"},
        {"mini-boss hit, easy", "easy", "shoot_wrong", boss(0.5, 0.5, 4), 16, 0, false, true, "+16"},
        {"mini-boss killed, hard", "hard", "shoot_wrong", boss(0.5, 0.5, 1), 120, 0, true, true, "Correct +120"},
        {"mini-boss killed, easy", "easy", "shoot_wrong", boss(0.5, 0.5, 1), 150, 0, true, true, "Correct +150"},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SeededRandomSource r(1);
        SpaceShooterRules s(r);
        // In a room with the player flying. With the second flag true this would be a watching
        // lead, which has no ship and ignores firing.
        s.setRoom(true, false);
        // A wrong target far away keeps the round going.
        s.applyRoundPayload(round(c.difficulty, c.rule, Json::array({c.hit, target(0.9, 0.1, true)})));
        s.setPhase(ShooterPhase::playing);
        // Read after the payload has set the difficulty's lives, so the later subtraction measures
        // this hit alone.
        const int lives = s.lives();
        s.boltsInPlay().push_back(ShotBolt{0.5, 0.5, 0, 0, 0, false});
        const SpaceShooterRules::Feedback f = s.step();
        EXPECT_EQ(s.score(), c.score);
        EXPECT_EQ(lives - s.lives(), c.livesLost);
        EXPECT_EQ(s.targets()[0].gone, c.targetGone);
        EXPECT_EQ(s.bolts().empty(), c.boltGone);
        ASSERT_TRUE(f.toast);
        EXPECT_EQ(f.toast->en, QString::fromLatin1(c.toast));
        EXPECT_TRUE(f.laser) << "the laser shows from the ship to the hit";
        // Only gains reach the room, whole.
        EXPECT_EQ(f.gains, c.score > 0 ? std::vector<int>{c.score} : std::vector<int>{});
    }
}

// Each consecutive hit adds a fixed step to the base points. Under shoot_wrong on hard that is 15
// plus 5 per earlier hit, so the seventh gives 15 + 6 x 5 = 45; under shoot_correct on easy it is
// 20 plus 6, ending at 20 + 6 x 6 = 56.
TEST_F(SpaceShooterRulesTest, CombosGrowPointsAndStartPierceUnderShootWrong) {
    struct Case {
        const char* difficulty;
        const char* rule;
        std::vector<int> points;
    };
    for (const Case& c : {Case{"hard", "shoot_wrong", {15, 20, 25, 30, 35, 40, 45}},
                          Case{"easy", "shoot_correct", {20, 26, 32, 38, 44, 50, 56}}}) {
        SeededRandomSource r(1);
        SpaceShooterRules s(r);
        Json targets = Json::array();
        const bool wrong = QLatin1String(c.rule) == QLatin1String("shoot_wrong");
        // Seven targets that are right to shoot under the rule, spread from x 0.1 to 0.82 in steps
        // of 0.12 so that a bolt placed on one does not reach its neighbour.
        for (int i = 0; i < 7; ++i) targets.push_back(target(0.1 + 0.12 * i, 0.4, wrong));
        targets.push_back(target(0.5, 0.05, !wrong));
        if (!wrong) targets.push_back(target(0.9, 0.05, true));
        s.applyRoundPayload(round(c.difficulty, c.rule, targets));
        s.setPhase(ShooterPhase::playing);
        std::vector<int> got;
        for (int i = 0; i < 7; ++i) {
            const int before = s.score();
            // Uses the target's current position, as targets can shift between frames. Index i
            // keeps pointing at the right one because a destroyed target stays in the list with
            // its gone flag set.
            s.boltsInPlay().push_back(ShotBolt{s.targets()[i].x, s.targets()[i].y, 0, 0, 0, false});
            s.step();
            got.push_back(s.score() - before);
        }
        EXPECT_EQ(got, c.points) << c.rule;
        EXPECT_EQ(s.pierceActive(), wrong) << "Pierce from a combo of 6, only under shoot_wrong";
    }
}

// A pierce value of 2 lets the bolt go on after two hits and end with the third, so three of the
// four stacked targets go although the loop runs a fourth frame.
TEST_F(SpaceShooterRulesTest, APiercingBoltTakesThreeTargetsOnePerFrameAndStopsAtAWrongOne) {
    load(round("hard", "shoot_correct",
               Json::array({target(0.5, 0.5, false), target(0.5, 0.5, false), target(0.5, 0.5, false),
                            target(0.5, 0.5, false), target(0.9, 0.05, true)})));
    // Separation pushes them apart: put them back under the bolt each frame.
    for (int frame = 0; frame < 4; ++frame) {
        for (TargetOrb& t : rules.targetsInPlay())
            if (t.x < 0.85) t.x = 0.5, t.y = 0.5;
        // The bolt is added in the first frame, after the targets are put in place, and the same
        // bolt must survive the following frames. Adding one per frame would hide a pierce count
        // that is not used up.
        if (frame == 0) boltAt(0.5, 0.5, 2);
        rules.step();
    }
    int gone = 0;
    for (const TargetOrb& t : rules.targets()) gone += t.gone ? 1 : 0;
    EXPECT_EQ(gone, 3);
    EXPECT_TRUE(rules.bolts().empty());
}

// ---------------------------------------------------------------- crashes

TEST_F(SpaceShooterRulesTest, ACrashCostsALifeOnceWithinItsCooldownAndTheShieldTakesIt) {
    // The first target is placed on the ship's starting point, so the very first frame crashes.
    // The other two wait near the top and are moved onto the ship later, one for the cooldown
    // check and one for the shield check.
    const QPointF ship = rules.shipStart();
    load(round("hard", "shoot_correct",
               Json::array({target(ship.x(), ship.y(), true), target(0.9, 0.05, true), target(0.1, 0.05, true)})));
    const int lives = rules.lives();
    SpaceShooterRules::Feedback f = rules.step();
    EXPECT_EQ(rules.lives(), lives - 1);
    ASSERT_TRUE(f.toast);
    EXPECT_EQ(f.toast->en, QStringLiteral("Crash! -1 life"));
    EXPECT_EQ(f.wrong, 1);
    // The cooldown still has its full value here, so the frame that crashes does not also count it
    // down. After 62 more frames, 62 x 0.016 = 0.992 s, about 0.16 s of it remains, which is why
    // the next crash falls inside it.
    EXPECT_NEAR(rules.crashCooldown(), 1.15, 1e-9);

    // 1 s later a second crash only destroys the target.
    steps(62);
    rules.targetsInPlay()[1].x = rules.ship().x();
    rules.targetsInPlay()[1].y = rules.ship().y();
    f = rules.step();
    EXPECT_TRUE(rules.targets()[1].gone);
    EXPECT_EQ(rules.lives(), lives - 1);
    EXPECT_FALSE(f.toast);

    // After the cooldown the shield absorbs the next crash.
    steps(20);
    // The second argument is the shield time. By now 83 frames, about 1.33 s, have passed since
    // the first crash, which is over the 1.15 s cooldown; the harmless second crash did not
    // restart it, or this one would bring no toast.
    rules.setEffects(0, 6, 0, 0, 0);
    rules.targetsInPlay()[2].x = rules.ship().x();
    rules.targetsInPlay()[2].y = rules.ship().y();
    f = rules.step();
    EXPECT_EQ(rules.lives(), lives - 1);
    // The shield is spent by one crash: its 6 s drop straight to 0 instead of merely losing a
    // frame's time.
    EXPECT_EQ(rules.shieldTime(), 0);
    ASSERT_TRUE(f.toast);
    EXPECT_EQ(f.toast->zh, QStringLiteral("护盾抵挡了撞击！"));
}

// ---------------------------------------------------------------- power-ups and the drone

TEST_F(SpaceShooterRulesTest, EachPowerUpActsWhenABoltCollectsIt) {
    struct Case {
        const char* type;
        const char* toast;
    };
    // The last row covers a type name the rules do not know, which is treated as the weapon boost
    // and not refused. The bomb's toast counts the two wrong targets it clears, not the right
    // answer between them.
    for (const Case& c : {Case{"life", "Life +1"}, Case{"weapon", "Weapon Boost!"}, Case{"shield", "Shield Ready!"},
                          Case{"bomb", "Quill Bomb! Cleared 2"}, Case{"slow", "Slow Time!"},
                          Case{"drone", "Drone Wingman!"}, Case{"unknown", "Weapon Boost!"}}) {
        SCOPED_TRACE(c.type);
        SeededRandomSource r(1);
        SpaceShooterRules s(r);
        s.applyRoundPayload(round("medium", "shoot_correct",
                                  Json::array({target(0.2, 0.1, true), target(0.8, 0.1, true), target(0.5, 0.1, false)}),
                                  Json::array({Json{{"type", c.type}, {"x", 0.5}, {"y", 0.6}, {"speed", 0.0}}})));
        s.setPhase(ShooterPhase::playing);
        // Two lives are below medium's cap of 5, so the extra life has room to count. At the cap
        // the same pickup gives the Lives Full toast, as checked after the loop.
        s.setLives(2);
        s.boltsInPlay().push_back(ShotBolt{0.5, 0.6, 0, 0, 0, false});
        const SpaceShooterRules::Feedback f = s.step();
        ASSERT_TRUE(f.toast);
        EXPECT_EQ(f.toast->en, QString::fromLatin1(c.toast));
        // A collected power-up is removed from its list, unlike a target, which stays there marked
        // as gone.
        EXPECT_TRUE(s.bolts().empty() && s.bonuses().empty());
        const QString type = QString::fromLatin1(c.type);
        if (type == QLatin1String("life")) {
            EXPECT_EQ(s.lives(), 3);
        }
        if (type == QLatin1String("weapon") || type == QLatin1String("unknown")) {
            EXPECT_NEAR(s.weaponBoostTime(), 8.5, 1e-9);
        }
        if (type == QLatin1String("shield")) {
            EXPECT_NEAR(s.shieldTime(), 6, 1e-9);
        }
        if (type == QLatin1String("bomb")) {
            // The bomb pays 18 for each of the two wrong targets it clears, so 2 x 18 = 36.
            EXPECT_EQ(s.score(), 36);
            EXPECT_FALSE(s.targets()[2].gone) << "the right answer stays";
        }
        if (type == QLatin1String("slow")) {
            EXPECT_NEAR(s.slowTime(), 6.8, 1e-9);
        }
        if (type == QLatin1String("drone")) {
            EXPECT_NEAR(s.droneTime(), 9, 1e-9);
        }
    }
    // At full lives an extra life changes nothing.
    load(round("medium", "shoot_correct", Json::array({target(0.2, 0.1, true)}),
               Json::array({Json{{"type", "life"}, {"x", 0.5}, {"y", 0.6}, {"speed", 0.0}}})));
    rules.setLives(rules.tuning().maxLives);
    boltAt(0.5, 0.6);
    const SpaceShooterRules::Feedback f = rules.step();
    EXPECT_EQ(f.toast->en, QStringLiteral("Lives Full"));
    EXPECT_EQ(rules.lives(), rules.tuning().maxLives);
}

// The drone picks wrong targets by their distance from the ship, so they are placed at clearly
// different distances. The right answer is there to show that it is passed over.
TEST_F(SpaceShooterRulesTest, TheDroneShootsTheNearestWrongTargetOnItsCooldown) {
    rules.setRoom(true, false);
    const QPointF ship = rules.shipStart();
    load(round("hard", "shoot_correct",
               Json::array({target(0.2, 0.1, true), target(ship.x(), 0.5, true), boss(0.85, 0.3, 2),
                            target(0.5, 0.2, false)})));
    // The fourth argument is the drone time. Nine seconds outlast the shots checked here, which
    // come about 0.72 s apart, so the effect cannot run out halfway through.
    rules.setEffects(0, 0, 0, 9, 0);
    SpaceShooterRules::Feedback f = rules.step();
    EXPECT_TRUE(rules.targets()[1].gone) << "the nearest";
    EXPECT_EQ(f.gains, std::vector<int>{14});
    EXPECT_NEAR(rules.droneCooldown(), 0.72, 1e-9);
    // The drone's kills score points but do not build the player's combo.
    EXPECT_EQ(rules.combo(), 0);
    EXPECT_FALSE(f.toast);
    // Next, 0.72 s later: the mini-boss (nearer than the first target), 8 then 48.
    auto nextShot = [this] {
        const int before = rules.score();
        int frames = 0;
        // Waits for the score to change and counts the frames taken. The limit of 100 frames makes
        // a drone that stops shooting fail the checks below instead of hanging the test.
        while (rules.score() == before && frames < 100) {
            rules.step();
            ++frames;
        }
        return frames;
    };
    // A cooldown of 0.72 s divided by 0.016 s a frame gives 45 frames; the tolerance of one
    // absorbs rounding. The running score is then 14 + 8 = 22 after the boss is hit, 22 + 48 = 70
    // when it dies and 70 + 14 = 84 after the last wrong target.
    EXPECT_NEAR(nextShot(), 45, 1);
    EXPECT_EQ(rules.targets()[2].hp, 1);
    EXPECT_EQ(rules.score(), 22);
    nextShot();
    EXPECT_TRUE(rules.targets()[2].gone);
    EXPECT_EQ(rules.score(), 70);
    nextShot();
    EXPECT_TRUE(rules.targets()[0].gone);
    EXPECT_EQ(rules.score(), 84);
    // No wrong target left: it looks again in 0.36 s (the right answer is never its target).
    EXPECT_FALSE(rules.targets()[3].gone);
}

// ---------------------------------------------------------------- the end

TEST_F(SpaceShooterRulesTest, RoundsEndByClearingAfter8sByTimeAndByLives) {
    // No wrong target left before 8 s: the round goes on; after 8 s it is cleared.
    load(round("easy", "shoot_correct", Json::array({target(0.5, 0.05, false)})));
    // 8 s are 500 frames. Stopping at 498, or 7.968 s, stays just short of the limit, and five
    // more reach 8.048 s, so accumulated rounding cannot decide the result. The right answer still
    // on the field does not prevent the clear.
    steps(8 / 0.016 - 2);
    EXPECT_FALSE(rules.ended());
    steps(5);
    EXPECT_TRUE(rules.ended());
    EXPECT_TRUE(rules.cleared());

    // Time up with lives left is cleared, hits or none.
    Json r = round("hard", "shoot_correct", Json::array({target(0.5, 0.05, true)}));
    // The wrong target stays at rest and out of the ship's way, so neither clearing the field nor
    // losing lives can end this round first. At 0.016 s a frame it takes about 625 frames.
    r["roundSeconds"] = 10;
    load(r);
    SpaceShooterRules::Feedback f;
    while (!rules.ended()) f = rules.step();
    EXPECT_TRUE(f.finished);
    EXPECT_TRUE(rules.cleared());
    EXPECT_EQ(rules.score(), 0);
    EXPECT_EQ(rules.phase(), ShooterPhase::gameOver);

    // A missed mini-boss as a shoot target costs two lives outside easy rounds: lost.
    Json m = round("hard", "shoot_wrong", Json::array({boss(0.2, 1.07, 4), target(0.8, 0.05, true)}));
    m["lives"] = 2;
    load(m);
    // Loaded at rest at y 1.07, already below the field, so with this speed a single frame takes
    // it past the point where it counts as missed. The two lives it costs are exactly those set
    // above, which loses the round at once.
    rules.targetsInPlay()[0].speed = 1;
    f = rules.step();
    EXPECT_TRUE(f.lost);
    EXPECT_EQ(rules.lives(), 0);
    EXPECT_FALSE(rules.cleared());

    // In easy rounds a missed shoot target only breaks the combo.
    load(round("easy", "shoot_correct", Json::array({target(0.2, 1.07, false), target(0.8, 0.05, true)})));
    rules.targetsInPlay()[0].speed = 1;
    const int lives = rules.lives();
    rules.step();
    EXPECT_EQ(rules.lives(), lives);

    // After the end, firing and frames do nothing.
    load(round("hard", "shoot_correct", Json::array({target(0.8, 0.05, true)})));
    // Ends the round directly. From here fire() must return empty feedback and add no bolt, and
    // step() must leave the elapsed time alone, so late input or a late frame cannot alter a
    // finished result.
    rules.finish(true);
    EXPECT_TRUE(rules.fire().haptics.empty());
    EXPECT_TRUE(rules.bolts().empty());
    const double elapsed = rules.elapsed();
    rules.step();
    EXPECT_EQ(rules.elapsed(), elapsed);
}

// The aim is measured in degrees from straight up, positive to the right, with y growing downward.
// At 30 degrees and a speed of 1.3 the bolt gets vx = 1.3 x 0.5 = 0.65 and vy = -1.3 x 0.866,
// about -1.126.
TEST_F(SpaceShooterRulesTest, FiringShootsOneBoltOrThreeUnderTheWeaponBoost) {
    load(round("hard", "shoot_correct", Json::array({target(0.8, 0.05, true)})));
    rules.setAimAngle(30);
    SpaceShooterRules::Feedback f = rules.fire();
    ASSERT_EQ(rules.bolts().size(), 1u);
    EXPECT_NEAR(rules.bolts()[0].vx, 1.3 * std::sin(30 * std::numbers::pi / 180), 1e-9);
    EXPECT_NEAR(rules.bolts()[0].vy, -1.3 * std::cos(30 * std::numbers::pi / 180), 1e-9);
    EXPECT_EQ(rules.bolts()[0].pierce, 0);
    EXPECT_EQ(f.haptics, std::vector<ShooterPulse>{ShooterPulse::selectionClick});
    rules.setEffects(2, 0, 0, 0, 0);
    rules.fire();
    // No frame runs between the two shots, so the plain bolt is still there at index 0 and the
    // boosted three follow at 1 to 3.
    ASSERT_EQ(rules.bolts().size(), 4u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(rules.bolts()[i].pierce, 2);
    // The boost makes bolts 1.2 times as fast, 1.56 instead of 1.3. The length of the velocity is
    // compared because the three bolts need not share a direction.
    EXPECT_NEAR(std::hypot(rules.bolts()[1].vx, rules.bolts()[1].vy), 1.3 * 1.2, 1e-9);
}

// ---------------------------------------------------------------- the generator

TEST_F(SpaceShooterRulesTest, TheGeneratorsDerivedValuesForEachDifficulty) {
    struct Case {
        const char* difficulty;
        double v, spacing, fall;
        int groupSize, lanes;
    };
    // By hand: very easy a = 70/68 -> 1, b = 0.92/0.8 -> 1: v = 1; spacing = 1.12 x 1.18; fall = 0.058 x 0.62.
    // Easy: a = 60/68, b = 0.58/0.8: v = 0.4853 + 0.32625. Medium: a = 44/68, b = 0.45. Hard: a = 38/68, b = 0.375.
    for (const Case& c : {Case{"very_easy", 1.0, 1.3216, 0.03596, 4, 3},
                          Case{"easy", 0.81154, 0.78 * (1 + 0.18 * 0.81154), 0.075 * (1 - 0.38 * 0.81154), 5, 4},
                          Case{"medium", 0.55838, 0.56 * (1 + 0.18 * 0.55838), 0.11 * (1 - 0.38 * 0.55838), 4, 5},
                          Case{"hard", 0.47610, 0.5 * (1 + 0.18 * 0.47610), 0.135 * (1 - 0.38 * 0.47610), 5, 6}}) {
        SCOPED_TRACE(c.difficulty);
        const QString d = QString::fromLatin1(c.difficulty);
        // The density v is the weighted sum 0.55a + 0.45b. For medium: 0.55 x 44/68 = 0.35588 and
        // 0.45 x 0.45 = 0.2025, together 0.55838. A higher density widens the spacing by up to 18
        // percent and slows the fall by up to 38 percent.
        const RoundShape s = SpaceShooterRules::shapeFor(SpaceShooterRules::tuningFor(d), d);
        EXPECT_NEAR(s.density, c.v, 1e-4);
        EXPECT_NEAR(s.spacing, c.spacing, 1e-4);
        EXPECT_NEAR(s.fall, c.fall, 1e-5);
        EXPECT_EQ(s.groupSize, c.groupSize);
        EXPECT_EQ(s.lanes, c.lanes);
    }
    // The rows themselves, with their life caps.
    EXPECT_EQ(SpaceShooterRules::tuningFor(QStringLiteral("hard")).targetCount, 42);
    EXPECT_EQ(SpaceShooterRules::tuningFor(QStringLiteral("very_easy")).maxLives, 9);
    EXPECT_EQ(SpaceShooterRules::tuningFor(QStringLiteral("medium")).maxLives, 5);
    // An unknown name falls back to the easy row here, while an unknown difficulty inside a
    // payload leaves the rules on very_easy, as the crafted payload test shows. The two paths do
    // not share one default.
    EXPECT_EQ(SpaceShooterRules::tuningFor(QStringLiteral("nonsense")).targetCount, 20) << "the easy row";
}

TEST_F(SpaceShooterRulesTest, VeryEasyRoundsHaveOneMatchingSlotPerGroupOnThreeLanes) {
    rules.configure(QStringLiteral("character"), QStringLiteral("very_easy"), {}, {});
    const QList<PromptCard> pool = {{"大", "dà"}, {"小", "xiǎo"}, {"山", "shān"}, {"水", "shuǐ"}};
    const Json p = rules.buildRoundPayload(pool);
    const Json& t = p["targets"];
    ASSERT_EQ(t.size(), 10u);
    // Group g's match is slot (11 g + 2) mod 4: 2, 1, 0 and (the short last group) none.
    std::vector<int> matches;
    // A match's index is 4g plus its slot: 0 + 2 = 2, 4 + 1 = 5 and 8 + 0 = 8. The last group
    // holds just targets 8 and 9, and slot 0 still falls within it.
    for (int i = 0; i < 10; ++i)
        if (!t[i]["isWrong"].get<bool>()) matches.push_back(i);
    EXPECT_EQ(matches, (std::vector<int>{2, 5, 8}));
    for (int i = 0; i < 10; ++i) {
        // The four targets of a group share one cue, so the cue changes every fourth target. They
        // start above the field, each 0.04 higher than the one before: target 6 has i mod 4 = 2
        // and y = -0.18 - 0.08 = -0.26.
        EXPECT_EQ(QString::fromStdString(t[i]["hintMain"].get<std::string>()), pool[(i / 4) % 4].hintMain);
        EXPECT_NEAR(t[i]["y"].get<double>(), -0.18 - 0.04 * (i % 4), 1e-12);
    }
    // Target 0 stands in lane 0 at x 0.14, from 0 s, at 0.9 of the eased fall.
    EXPECT_NEAR(t[0]["x"].get<double>(), 0.14, 1e-12);
    EXPECT_NEAR(t[0]["spawnAt"].get<double>(), 0, 1e-12);
    EXPECT_NEAR(t[0]["speed"].get<double>(), 0.9 * 0.03596, 1e-6);
    EXPECT_EQ(p["initialHintMain"], t[0]["hintMain"]);
    EXPECT_EQ(p["bonuses"].size(), 3u) << "life, weapon and slow";
}

TEST_F(SpaceShooterRulesTest, NoWrongTargetCarriesItsCuesLabelWhileThePoolHasAnother) {
    for (const char* difficulty : {"very_easy", "easy", "medium", "hard"}) {
        rules.configure(QStringLiteral("character"), QString::fromLatin1(difficulty), {}, {});
        // The two-card pool is the tightest case, as it leaves one other label for each cue; the
        // built-in prompts cover the ordinary one.
        for (const QList<PromptCard>& pool : {SpaceShooterRules::fallbackPrompts(QStringLiteral("character")),
                                              QList<PromptCard>{{"大", "dà"}, {"小", "xiǎo"}}}) {
            const Json p = rules.buildRoundPayload(pool);
            for (const Json& t : p["targets"]) {
                if (!t["isWrong"].get<bool>()) continue;
                const QString hint = QString::fromStdString(t["hintMain"].get<std::string>());
                const QString label = QString::fromStdString(t["label"].get<std::string>());
                for (const PromptCard& c : pool)
                    if (c.hintMain == hint) {
                        EXPECT_NE(c.label, label) << difficulty;
                    }
            }
        }
    }
    // One prompt only: nothing else to show.
    const Json p = rules.buildRoundPayload({{"大", "dà"}});
    EXPECT_EQ(p["targets"][0]["label"], "大");
}

TEST_F(SpaceShooterRulesTest, MiniBossPowerUpsAndShortRoundsSpawnWithinTheirRanges) {
    rules.configure(QStringLiteral("ci"), QStringLiteral("hard"), QStringLiteral("shoot_wrong"), {});
    Json p = rules.buildRoundPayload({});
    EXPECT_EQ(p["targets"].size(), 43u) << "42 and the mini-boss";
    const Json& bossMap = p["targets"].back();
    EXPECT_TRUE(bossMap["isMiniBoss"].get<bool>());
    // The boss comes at 0.8 of the round, the same factor as in the short round below, so 51.2 s
    // corresponds to a 64 s round.
    EXPECT_NEAR(bossMap["spawnAt"].get<double>(), 51.2, 1e-9);
    EXPECT_EQ(p["bonuses"].size(), 7u);
    rules.configure(QStringLiteral("ci"), QStringLiteral("hard"), QStringLiteral("shoot_correct"), {});
    EXPECT_EQ(rules.buildRoundPayload({})["targets"].size(), 42u) << "no mini-boss under shoot_correct";

    // A 12 s round (below 22 s the ranges close): every spawn time at or after its lower end.
    rules.configure(QStringLiteral("character"), QStringLiteral("medium"), QStringLiteral("shoot_wrong"), {});
    // Changed after configure, which brings in the difficulty's own tuning, and before the payload
    // is built, which takes its spawn times from it.
    rules.tuning().roundSeconds = 12;
    p = rules.buildRoundPayload({});
    EXPECT_EQ(p["targets"].back()["spawnAt"].get<double>(), 10) << "0.8 x 12 held to 10 .. max(10, 5)";
    // The earliest spawn time of each power-up type. The lookup with at() throws for a type that
    // is not listed, so a new power-up fails this test until its lower end is added here.
    const std::map<std::string, double> lower = {{"life", 8}, {"weapon", 5}, {"shield", 10},
                                                 {"slow", 7}, {"drone", 10}, {"bomb", 12}};
    for (const Json& b : p["bonuses"]) EXPECT_GE(b["spawnAt"].get<double>(), lower.at(b["type"].get<std::string>()));
    load(p);
    for (const BonusOrb& b : rules.bonuses()) EXPECT_LE(b.spawnAt, 12) << "loaded within the round";
}

TEST_F(SpaceShooterRulesTest, PromptPoolsOfEachModeAndTheirFallbacks) {
    // The first character has tone-number pinyin, which must come out with its tone mark as shān.
    // The second has no pinyin, just a word, to exercise the fallback cue.
    const QList<ZiDataStruct> chars = {ZiDataStruct({.zi = QStringLiteral("山"), .pinyin = QStringLiteral("shan1")}),
                                       ZiDataStruct({.zi = QStringLiteral("水"), .ci = QStringLiteral("水果")})};
    const QList<CiData> words = {CiData{QStringLiteral("火车"), {QStringLiteral("火"), QStringLiteral("车")}, {}}};
    rules.configure(QStringLiteral("character"), {}, {}, {});
    QList<PromptCard> pool = rules.promptPool(chars, words);
    ASSERT_EQ(pool.size(), 2);
    EXPECT_EQ(pool[0].label, QStringLiteral("山"));
    EXPECT_EQ(pool[0].hintMain, QStringLiteral("shān"));
    EXPECT_EQ(pool[1].hintMain, QStringLiteral("水果")) << "the word when the pinyin is empty";
    rules.configure(QStringLiteral("pinyin"), {}, {}, {});
    pool = rules.promptPool(chars, words);
    // Pinyin mode swaps the two sides of the card: the pinyin becomes the label on the target and
    // the character becomes the cue.
    EXPECT_EQ(pool[0].label, QStringLiteral("shān"));
    EXPECT_EQ(pool[0].hintMain, QStringLiteral("山"));
    rules.configure(QStringLiteral("ci"), {}, {}, {});
    pool = rules.promptPool(chars, words);
    ASSERT_EQ(pool.size(), 1);
    EXPECT_EQ(pool[0].hintMain, QStringLiteral("火车"));
    // An empty lesson: the three built-in prompts of the mode.
    for (const char* mode : {"character", "pinyin", "ci"}) {
        rules.configure(QString::fromLatin1(mode), {}, {}, {});
        EXPECT_EQ(rules.promptPool({}, {}).size(), 3) << mode;
    }
    // The mode is still ci, the last one set by the loop.
    EXPECT_EQ(rules.promptPool({}, {})[0].label, QStringLiteral("学生"));
}

// ---------------------------------------------------------------- payloads

TEST_F(SpaceShooterRulesTest, APayloadWrittenToJsonTextLoadsBackUnchanged) {
    rules.configure(QStringLiteral("pinyin"), QStringLiteral("medium"), QStringLiteral("shoot_wrong"),
                    QStringLiteral("aurora"));
    const Json p = rules.buildRoundPayload({{"dà", "大"}, {"xiǎo", "小"}, {"shān", "山"}, {"shuǐ", "水"}});
    const std::string text = p.dump();
    const Json back = Json::parse(text);
    EXPECT_EQ(back, p);
    // Comparing the text as well also checks the order of the keys, which ordered_json keeps as
    // inserted.
    EXPECT_EQ(back.dump(), text);

    // A different seed from the fixture's: if loading drew any of the compared values at random
    // instead of reading them from the payload, the two sides would disagree.
    SeededRandomSource r(9);
    SpaceShooterRules other(r);
    other.applyRoundPayload(back);
    rules.applyRoundPayload(p);
    EXPECT_EQ(other.mode(), QStringLiteral("pinyin"));
    EXPECT_EQ(other.theme(), QStringLiteral("aurora"));
    EXPECT_EQ(other.tuning().targetCount, 36);
    EXPECT_EQ(other.hintMain(), rules.hintMain());
    ASSERT_EQ(other.targets().size(), rules.targets().size());
    for (size_t i = 0; i < other.targets().size(); ++i) {
        const TargetOrb &a = other.targets()[i], &b = rules.targets()[i];
        // Exact equality is intended for these numbers, because the JSON library writes a double
        // with enough digits to read the same value back.
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.spawnAt, b.spawnAt);
        EXPECT_EQ(a.speed, b.speed);
        EXPECT_EQ(a.label, b.label);
        EXPECT_EQ(a.isWrong, b.isWrong);
        EXPECT_EQ(a.isMiniBoss, b.isMiniBoss);
        EXPECT_EQ(a.hp, b.hp);
    }
    ASSERT_EQ(other.bonuses().size(), rules.bonuses().size());
    for (size_t i = 0; i < other.bonuses().size(); ++i) EXPECT_EQ(other.bonuses()[i].type, rules.bonuses()[i].type);
}

TEST_F(SpaceShooterRulesTest, CraftedPayloadsTakeDefaultsAndRanges) {
    // Allows the tuning mode on purpose, so that when the payload asks for it, being in a room is
    // what keeps it off and not the setting.
    rules.setAdjustAllowed(true);
    rules.setRoom(true, false);
    Json targets = Json::array();
    for (int i = 0; i < 200; ++i) targets.push_back(target(0.5, 0.1, true));
    // Almost every field here has the wrong type or lies out of range. Wrong types and infinities
    // take the field's default, so the text x becomes 0.5, while finite numbers are held to their
    // range: speed -4 becomes 0, hp -3 becomes 1. The spawn time of 999 ends at 10 because the
    // round length of -5 is itself raised to 10.
    targets[0] = Json{{"x", "left"}, {"y", std::numeric_limits<double>::infinity()}, {"speed", -4},
                      {"spawnAt", 999}, {"label", 7}, {"isWrong", "no"}, {"hp", -3},
                      {"hintMain", std::string(100, 'a')}};
    targets[1]["label"] = "学生学生学生学生学生学生学生学生学生学生学生学生学生学生";
    targets[2] = 5;
    Json bonuses = Json::array();
    for (int i = 0; i < 30; ++i) bonuses.push_back(Json{{"type", i == 0 ? Json(3) : Json("slow")}, {"x", 7}});
    // Built in memory and not parsed from text, since JSON text has no way to write NaN or
    // infinity.
    const Json p{{"mode", 5},
                 {"difficulty", "impossible"},
                 {"theme", nullptr},
                 {"adjustMode", true},
                 {"baseFallSpeed", "fast"},
                 {"lives", 99},
                 {"targetCount", 1e9},
                 {"hitRadius", std::numeric_limits<double>::quiet_NaN()},
                 {"roundSeconds", -5},
                 {"initialHintMain", Json::array()},
                 {"targets", targets},
                 {"bonuses", bonuses}};
    load(p);
    EXPECT_EQ(rules.mode(), QStringLiteral("character"));
    EXPECT_EQ(rules.difficulty(), QStringLiteral("very_easy"));
    EXPECT_EQ(rules.theme(), QStringLiteral("nebula"));
    EXPECT_FALSE(rules.adjustMode()) << "a room's payload never switches the tuning mode on";
    EXPECT_EQ(rules.lives(), 8);
    EXPECT_EQ(rules.tuning().targetCount, 80);
    EXPECT_EQ(rules.tuning().roundSeconds, 10);
    EXPECT_TRUE(std::isfinite(rules.tuning().hitRadius));
    EXPECT_EQ(rules.tuning().baseFallSpeed, 0.058) << "very easy's value stands";
    EXPECT_EQ(rules.hintMain(), QString());
    ASSERT_EQ(rules.targets().size(), size_t(SpaceShooter::kMaxTargets));
    const TargetOrb& t = rules.targets()[0];
    EXPECT_EQ(t.x, 0.5);
    EXPECT_EQ(t.y, -0.2) << "not finite: the default";
    EXPECT_EQ(t.speed, 0);
    EXPECT_EQ(t.spawnAt, 10) << "within the round";
    EXPECT_EQ(t.label, QStringLiteral("学"));
    EXPECT_TRUE(t.isWrong);
    EXPECT_EQ(t.hp, 1);
    EXPECT_EQ(t.hintMain.size(), SpaceShooter::kMaxCueChars);
    EXPECT_EQ(rules.targets()[1].label.size(), SpaceShooter::kMaxLabelChars);
    ASSERT_EQ(rules.bonuses().size(), size_t(SpaceShooter::kMaxBonuses));
    EXPECT_EQ(rules.bonuses()[0].type, BonusType::weaponBoost);
    EXPECT_EQ(rules.bonuses()[0].x, 1);
    // It still plays.
    for (int i = 0; i < 120; ++i) rules.step();
    EXPECT_GE(rules.score(), 0);

    // Not an object at all: an empty round of the current settings.
    load(Json::array({1, 2}));
    EXPECT_TRUE(rules.targets().empty());
}

TEST_F(SpaceShooterRulesTest, ShipReportsCountUnderTheSenderAndExpireAfter3s) {
    auto report = [](std::optional<QString> from, Json data) {
        return GameEvent{QString::fromLatin1(SpaceShooter::kShipEvent), std::move(data), std::move(from), false};
    };
    const QString me = QStringLiteral("Bo");
    // The report is filed under the sender's name although its data claims to be Bo, so a device
    // cannot move another player's ship by naming it. The angle may be left out and is then 0; x
    // and y are required.
    EXPECT_TRUE(rules.takeShipReport(report(QStringLiteral("Ann"), Json{{"x", 0.3}, {"y", 0.8}, {"nickname", "Bo"}}), me, 0));
    ASSERT_TRUE(rules.remoteShips().contains(QStringLiteral("Ann"))) << "the relay's name, not the data's";
    EXPECT_EQ(rules.remoteShips()[QStringLiteral("Ann")].angle, 0);
    EXPECT_FALSE(rules.takeShipReport(report(me, Json{{"x", 0.3}, {"y", 0.8}}), me, 10)) << "one's own";
    EXPECT_FALSE(rules.takeShipReport(report(std::nullopt, Json{{"x", 0.3}, {"y", 0.8}}), me, 10));
    EXPECT_FALSE(rules.takeShipReport(report(QStringLiteral("Cy"), Json{{"x", 0.3}}), me, 10));
    EXPECT_FALSE(rules.takeShipReport(
        report(QStringLiteral("Cy"), Json{{"x", std::numeric_limits<double>::quiet_NaN()}, {"y", 0.8}}), me, 10));
    EXPECT_FALSE(rules.takeShipReport(report(QStringLiteral("Cy"), Json{{"x", "0.3"}, {"y", 0.8}}), me, 10));
    // The position is valid here, so the event's name is the one reason for the refusal.
    GameEvent other = report(QStringLiteral("Cy"), Json{{"x", 0.3}, {"y", 0.8}});
    other.event = QStringLiteral("space_ship_fire");
    EXPECT_FALSE(rules.takeShipReport(other, me, 10));
    // Cy reports at 2.9 s; at 3.1 s Ann (silent since 0) is dropped, Cy kept.
    EXPECT_TRUE(rules.takeShipReport(report(QStringLiteral("Cy"), Json{{"x", 9}, {"y", 0.5}, {"angle", 20}}), me, 2900));
    // A finite position outside the field is held to its edge, 9 becoming 1, whereas one that is
    // NaN or text is refused outright. Both ships are still listed because Ann has been silent for
    // 2.9 s, just under the limit.
    EXPECT_EQ(rules.remoteShips()[QStringLiteral("Cy")].x, 1);
    EXPECT_EQ(rules.remoteShips().size(), 2);
    EXPECT_TRUE(rules.takeShipReport(report(QStringLiteral("Cy"), Json{{"x", 0.4}, {"y", 0.5}}), me, 3100));
    EXPECT_FALSE(rules.remoteShips().contains(QStringLiteral("Ann")));
    EXPECT_TRUE(rules.remoteShips().contains(QStringLiteral("Cy")));
}

TEST_F(SpaceShooterRulesTest, AWatchingLeadFliesNoShipLosesNothingAndIgnoresInput) {
    rules.setRoom(true, true);
    // One target sits where the ship would be and the other is a right answer about to be missed.
    // For a playing member of a hard round both would matter; here the lives must stay the same.
    const QPointF ship = rules.shipStart();
    load(round("hard", "shoot_correct", Json::array({target(ship.x(), ship.y(), true), target(0.3, 1.07, false)})));
    rules.targetsInPlay()[1].speed = 1;
    const int lives = rules.lives();
    SpaceShooterRules::Feedback f = rules.step();
    EXPECT_EQ(rules.lives(), lives);
    EXPECT_FALSE(rules.targets()[0].gone) << "no crash";
    EXPECT_FALSE(f.shipReport);
    EXPECT_FALSE(rules.keyDown(Qt::Key_Space));
    EXPECT_TRUE(rules.fire().haptics.empty());
    // The point lies 46 px right of the centre of a 108 px pad, well clear of the centre, so the
    // refusal comes from watching and not from the dead zone.
    rules.movePadDown(1, QPointF(100, 54), 108);
    EXPECT_FALSE(rules.movePadPointer());
    EXPECT_FALSE(rules.showAimGuide());
}

TEST_F(SpaceShooterRulesTest, TheTuningModeLosesNothingHoldsTheTimeAndRefills) {
    rules.setAdjustAllowed(true);
    ASSERT_TRUE(rules.toggleAdjustMode(true, {}));
    EXPECT_TRUE(rules.adjustMode());
    EXPECT_TRUE(rules.targets().empty());
    SpaceShooterRules::Feedback f = rules.step();
    // With no targets left the step asks for a refill through this flag, and the caller then
    // supplies the new targets with refillAdjustRound, as the next line does.
    EXPECT_TRUE(f.refilled);
    rules.refillAdjustRound({});
    EXPECT_TRUE(rules.adjustMode());
    EXPECT_FALSE(rules.targets().empty());
    // 2000 frames are 32 s of game time, long enough for a running clock to show clearly in the
    // time left.
    for (int i = 0; i < 2000; ++i) rules.step();
    EXPECT_EQ(rules.timeLeft(), rules.tuning().roundSeconds);
    EXPECT_FALSE(rules.ended());
    // Turning it off starts a fresh round at once.
    ASSERT_TRUE(rules.toggleAdjustMode(false, {}));
    EXPECT_FALSE(rules.adjustMode());
    EXPECT_EQ(rules.phase(), ShooterPhase::playing);
    EXPECT_EQ(rules.elapsed(), 0);
    // Not in a room, nor without the setting.
    rules.setRoom(true, false);
    EXPECT_FALSE(rules.toggleAdjustMode(true, {}));
}

}  // namespace
}  // namespace quillon
