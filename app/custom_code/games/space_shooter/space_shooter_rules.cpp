/*
 * Advances the game one fixed frame at a time and turns shots, crashes and power-ups into score,
 * lives and a request list for the screen. The settings come first: names are reduced to known
 * values, then a difficulty picks the tuning row that the frame reads. fire() only adds bolts;
 * step() later moves them and resolves what they hit. Within a frame, clocks run down first, then
 * the ship, targets, power-ups, bolts and drone act in turn, and the end is decided last. Things
 * that die are only flagged as gone while the loops run.
 */
#include "app/custom_code/games/space_shooter/space_shooter_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
const QColor kAmber(255, 224, 130);
const QColor kGreen(178, 255, 89);
const QColor kRed(255, 138, 128);
const QColor kCyan(128, 222, 234);

double distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// Unit vector for an angle measured clockwise from straight up. The cosine is negated because y
// grows downwards: 0 degrees gives (0, -1) and 90 degrees gives (1, 0).
QPointF direction(double degrees) { return {std::sin(degrees * kDegree), -std::cos(degrees * kDegree)}; }

// Stops at exactly zero, so a clock that has run out stays put and the tests against zero hold.
void countDown(double& clock) { clock = std::max(0.0, clock - SpaceShooter::kStepSeconds); }

ShooterToast toast(const QString& en, const QString& zh, const QColor& color) { return ShooterToast{en, zh, color}; }

}  // namespace

// The random source is held by reference and must outlive this object. Applying the default
// difficulty here also lowers the initial time left from 80 to 76.
SpaceShooterRules::SpaceShooterRules(RandomSource& random) : random_(random) { applyDifficultyTuning(); }

// ---------------------------------------------------------------- settings

QString SpaceShooterRules::validMode(const QString& mode) {
    return mode == QLatin1String("pinyin") || mode == QLatin1String("ci") ? mode : QStringLiteral("character");
}

QString SpaceShooterRules::validDifficulty(const QString& difficulty) {
    // The match is exact and case-sensitive, so "Hard" falls through to "very_easy".
    for (const char* key : {"very_easy", "easy", "medium", "hard"})
        if (difficulty == QLatin1String(key)) return difficulty;
    return QStringLiteral("very_easy");
}

QString SpaceShooterRules::validAnswerRule(const QString& rule) {
    return rule == QLatin1String("shoot_wrong") ? rule : QStringLiteral("shoot_correct");
}

QString SpaceShooterRules::validTheme(const QString& theme) {
    return theme == QLatin1String("deep") || theme == QLatin1String("aurora") ? theme : QStringLiteral("nebula");
}

void SpaceShooterRules::configure(const QString& mode, const QString& difficulty, const QString& answerRule,
                                  const QString& theme) {
    mode_ = validMode(mode);
    difficulty_ = validDifficulty(difficulty);
    answerRule_ = validAnswerRule(answerRule);
    theme_ = validTheme(theme);
    // Has to follow the assignment of difficulty_, which picks the row.
    applyDifficultyTuning();
}

void SpaceShooterRules::setRoom(bool inRoom, bool monitoringOnly) {
    inRoom_ = inRoom;
    // Watching only exists inside a room, so a solo player has a ship whatever the second argument
    // says.
    monitoringOnly_ = inRoom && monitoringOnly;
}

ShooterTuning SpaceShooterRules::tuningFor(const QString& difficulty) {
    ShooterTuning t;
    auto row = [&t](double fall, double interval, double variance, double drift, double shot, double radius, int count,
                    int lives, double seconds) {
        t.baseFallSpeed = fall;
        t.targetSpawnInterval = interval;
        t.speedVariance = variance;
        t.driftAmplitude = drift;
        t.shotSpeed = shot;
        t.hitRadius = radius;
        t.targetCount = count;
        t.initialLives = lives;
        t.roundSeconds = seconds;
        // Leaves room for two extra lives above the start, and for at least five in all: 3 lives
        // give 5, 5 give 7.
        t.maxLives = lives < 3 ? 5 : lives + 2;
    };
    if (difficulty == QLatin1String("very_easy")) row(0.058, 1.12, 0.004, 0.0008, 1.62, 0.118, 10, 7, 76);
    else if (difficulty == QLatin1String("medium")) row(0.11, 0.56, 0.012, 0.0018, 1.35, 0.08, 36, 3, 70);
    else if (difficulty == QLatin1String("hard")) row(0.135, 0.5, 0.016, 0.0022, 1.3, 0.075, 42, 3, 64);
    else row(0.075, 0.78, 0.007, 0.0011, 1.5, 0.102, 20, 5, 72);
    return t;
}

void SpaceShooterRules::applyDifficultyTuning() {
    tuning_ = tuningFor(difficulty_);
    // Can only lower the time shown. In a running round the next step() works it out afresh from
    // the new round length.
    timeLeft_ = std::min(timeLeft_, tuning_.roundSeconds);
}

void SpaceShooterRules::setDifficulty(const QString& difficulty) {
    difficulty_ = validDifficulty(difficulty);
    applyDifficultyTuning();
}

bool SpaceShooterRules::isEasy() const {
    return difficulty_ == QLatin1String("very_easy") || difficulty_ == QLatin1String("easy");
}

bool SpaceShooterRules::isShootTarget(const TargetOrb& target) const {
    // isWrong describes the label, not what to do with it; the answer rule decides which of the
    // two kinds is to be shot.
    return answerRule_ == QLatin1String("shoot_wrong") ? target.isWrong : !target.isWrong;
}

int SpaceShooterRules::stars() const { return score_ >= 220 ? 3 : score_ >= 120 ? 2 : 1; }

void SpaceShooterRules::setEffects(double weaponBoost, double shield, double slow, double drone, double droneCooldown) {
    weaponBoostTime_ = weaponBoost;
    shieldTime_ = shield;
    slowTime_ = slow;
    droneTime_ = drone;
    droneCooldown_ = droneCooldown;
}

// ---------------------------------------------------------------- the frame

SpaceShooterRules::Feedback SpaceShooterRules::step() {
    Feedback out;
    // Outside a running round nothing moves and no clock runs, so a caller may keep calling this
    // harmlessly.
    if (phase_ != ShooterPhase::playing || ended_) return out;
    constexpr double dt = SpaceShooter::kStepSeconds;
    const bool easy = isEasy();
    const bool flies = fliesShip();
    bool lost = false;

    elapsed_ += dt;
    // Derived from the elapsed time rather than counted down, so a changed round length takes
    // effect on the next frame.
    timeLeft_ = std::max(0.0, tuning_.roundSeconds - elapsed_);

    if (inRoom_ && flies) {
        shipPosEmitClock_ += dt;
        // With 0.016 s steps the clock reads 0.112 after seven frames and 0.128 after eight, so a
        // report goes out on each eighth frame.
        if (shipPosEmitClock_ >= 0.12) {
            shipPosEmitClock_ = 0;
            out.shipReport = true;
        }
    }

    // Splits the round into thirds: 30 s into a 72 s round gives 1.25, floored to 1, so wave 2.
    // The minimum holds wave 3 at the very end, and the inner maximum keeps the divisor from
    // reaching zero.
    wave_ = std::min(3, int(std::floor(elapsed_ / std::max(tuning_.roundSeconds, 1.0) * 3)) + 1);

    if (pierceActive_) {
        countDown(pierceTime_);
        if (pierceTime_ <= 0) pierceActive_ = false;
    }
    for (double* clock : {&weaponBoostTime_, &shieldTime_, &slowTime_, &crashCooldown_})
        if (*clock > 0) countDown(*clock);
    // The drone's cooldown runs only while the drone is active.
    if (droneTime_ > 0) {
        countDown(droneTime_);
        countDown(droneCooldown_);
    }

    updateShipMovement();

    // Slow time scales the fall only. The sideways sway follows elapsed_ and keeps its pace.
    const double targetSlow = slowTime_ > 0 ? 0.58 : 1.0;
    const double bonusSlow = slowTime_ > 0 ? 0.65 : 1.0;

    for (TargetOrb& t : targets_) {
        if (!t.spawned && elapsed_ >= t.spawnAt) t.spawned = true;
        if (!t.spawned || t.gone) continue;
        t.y += t.speed * dt * targetSlow;
        // The sway is added per frame and not scaled by dt, so an amplitude of 0.0018 means at
        // most about 0.11 of the field width per second. Adding spawnAt shifts the phase, so
        // targets with different spawn times do not sway in step.
        t.x = std::clamp(t.x + std::sin((elapsed_ + t.spawnAt) * 2.8) * tuning_.driftAmplitude, 0.08, 0.92);
        // Touching the ship counts as a crash for right and wrong labels alike. The target is used
        // up and the combo ends even during the cooldown, but then no life or shield is spent.
        if (flies && !adjustMode_ && distance(t.x, t.y, shipX_, shipY_) <= (t.isMiniBoss ? 0.102 : 0.078)) {
            t.gone = true;
            combo_ = 0;
            if (crashCooldown_ > 0) continue;
            crashCooldown_ = 1.15;
            if (shieldTime_ > 0) {
                // One crash uses up the whole shield, however much time it had left.
                shieldTime_ = 0;
                out.toast = toast(QStringLiteral("Shield saved you!"), QStringLiteral("护盾抵挡了撞击！"), kCyan);
                out.haptics.push_back(ShooterPulse::light);
            } else {
                lives_ = std::max(0, lives_ - 1);
                out.toast = toast(QStringLiteral("Crash! -1 life"), QStringLiteral("碰撞！-1 生命"), kRed);
                out.haptics.push_back(ShooterPulse::medium);
                ++out.wrong;
                // Only noted here; the rest of the frame still runs and the round ends at the
                // bottom of step().
                if (lives_ < 1) lost = true;
            }
            continue;
        }
        if (t.y > 1.08) {
            t.gone = true;
            // Letting a target escape matters only if it should have been shot. That breaks the
            // combo on any difficulty, but costs lives only above the easy ones: two for a
            // mini-boss, one otherwise.
            if (isShootTarget(t) && flies && !adjustMode_) {
                combo_ = 0;
                if (!easy) {
                    lives_ = std::max(0, lives_ - (t.isMiniBoss ? 2 : 1));
                    out.haptics.push_back(ShooterPulse::medium);
                    ++out.wrong;
                    if (lives_ < 1) lost = true;
                }
            }
        }
    }

    for (BonusOrb& b : bonuses_) {
        if (!b.spawned && elapsed_ >= b.spawnAt) b.spawned = true;
        if (!b.spawned || b.gone) continue;
        b.y += b.speed * dt * bonusSlow;
        b.x = std::clamp(b.x + std::sin((elapsed_ + b.spawnAt) * 2.2) * 0.0009, 0.12, 0.88);
        if (b.y > 1.08) b.gone = true;
    }

    // Targets closer than 0.145 push each other apart, mostly sideways.
    for (size_t i = 0; i < targets_.size(); ++i) {
        TargetOrb& a = targets_[i];
        if (!a.spawned || a.gone) continue;
        // Starting at i + 1 visits each pair once, so no pair is pushed twice in a frame.
        for (size_t j = i + 1; j < targets_.size(); ++j) {
            TargetOrb& b = targets_[j];
            if (!b.spawned || b.gone) continue;
            const double raw = distance(a.x, a.y, b.x, b.y);
            if (raw >= 0.145) continue;
            // Keeps the division below finite when two targets share the same spot.
            const double d = std::max(raw, 0.0001);
            const double ux = (b.x - a.x) / d, uy = (b.y - a.y) / d;
            // Each target takes half of the missing distance. At x 0.40 and 0.50 on one height, d
            // is 0.10 and push 0.0225, giving 0.3775 and 0.5225, which are 0.145 apart. Vertically
            // only a quarter is applied, so falling is hardly disturbed.
            const double push = (0.145 - d) / 2;
            a.x = std::clamp(a.x - ux * push, 0.08, 0.92);
            b.x = std::clamp(b.x + ux * push, 0.08, 0.92);
            a.y = std::clamp(a.y - uy * push * 0.25, -0.4, 1.2);
            b.y = std::clamp(b.y + uy * push * 0.25, -0.4, 1.2);
        }
    }

    for (size_t i = 0; i < bolts_.size(); ++i) {
        ShotBolt& bolt = bolts_[i];
        if (bolt.gone) continue;
        // A frame moves a bolt by far less than the hit radius: 1.62 * 0.016 is about 0.026
        // against 0.118 on "very_easy". Much faster shots or a much smaller radius could skip over
        // targets.
        bolt.x += bolt.vx * dt;
        bolt.y += bolt.vy * dt;
        if (bolt.x < -0.1 || bolt.x > 1.1 || bolt.y < -0.1 || bolt.y > 1.1) {
            bolt.gone = true;
            continue;
        }
        // The first target in list order within reach is hit, not the nearest, and a bolt hits at
        // most one per frame. A piercing bolt goes on to others in later frames.
        for (TargetOrb& t : targets_) {
            if (!t.spawned || t.gone) continue;
            if (distance(bolt.x, bolt.y, t.x, t.y) > tuning_.hitRadius * (t.isMiniBoss ? 1.3 : 1.0)) continue;
            showLaser(QPointF(t.x, t.y));
            out.laser = true;
            // hitTarget() returns nothing, so a lost life is detected by comparing the count
            // before and after.
            const int livesBefore = lives_;
            hitTarget(bolt, t, easy, out);
            if (lives_ < livesBefore && lives_ < 1 && !adjustMode_) lost = true;
            break;
        }
        if (bolt.gone) continue;
        for (BonusOrb& b : bonuses_) {
            if (!b.spawned || b.gone) continue;
            if (distance(bolt.x, bolt.y, b.x, b.y) > 0.07) continue;
            b.gone = true;
            // A power-up stops the bolt even if it could still pierce.
            bolt.gone = true;
            applyBonus(b.type, out);
            out.haptics.push_back(ShooterPulse::light);
            break;
        }
    }

    runDrone(out);

    // Erased only after the loops, because they hold references into these lists. Gone targets
    // stay, so every check on targets_ must test the flag.
    std::erase_if(bolts_, [](const ShotBolt& b) { return b.gone; });
    std::erase_if(bonuses_, [](const BonusOrb& b) { return b.gone; });

    bool finished = false;
    if (adjustMode_) {
        timeLeft_ = tuning_.roundSeconds;
        // Targets yet to spawn also count as present, so a new round is asked for only when all of
        // them are used up.
        const bool empty = std::none_of(targets_.begin(), targets_.end(), [](const TargetOrb& t) { return !t.gone; });
        if (empty) out.refilled = true;  // the caller generates and loads a round
    } else {
        const bool wrongLeft =
            std::any_of(targets_.begin(), targets_.end(), [](const TargetOrb& t) { return !t.gone && t.isWrong; });
        // wrongLeft includes wrong targets that have not spawned yet, so the round cannot end
        // early while some are still to come. Even an emptied field plays on past 8 s.
        finished = (elapsed_ > 8 && !wrongLeft) || timeLeft_ <= 0;
    }

    updateHintFromTargets();

    // Losing the last life wins over finishing in the same frame.
    if (lost && !adjustMode_) {
        out.lost = true;
        finish(false);
    } else if (finished) {
        out.finished = true;
        finish(lives_ > 0);
    }
    return out;
}

void SpaceShooterRules::hitTarget(ShotBolt& bolt, TargetOrb& t, bool easy, Feedback& out) {
    const bool shootWrong = answerRule_ == QLatin1String("shoot_wrong");
    if (isShootTarget(t)) {
        if (t.isMiniBoss) {
            // Each hit on a mini-boss takes one point of hp and stops the bolt, piercing or not.
            // With 3 hp on "medium" the hits score 10, 10 and 120, and only the last one raises
            // the combo.
            t.hp = std::max(0, t.hp - 1);
            bolt.gone = true;
            if (t.hp > 0) {
                const int points = easy ? 16 : 10;
                gain(points, out);
                out.toast = toast(QStringLiteral("+%1").arg(points), QStringLiteral("+%1").arg(points), kAmber);
                out.haptics.push_back(ShooterPulse::medium);
            } else {
                t.gone = true;
                ++combo_;
                const int points = easy ? 150 : 120;
                gain(points, out);
                out.toast = toast(QStringLiteral("Correct +%1").arg(points), QStringLiteral("正确 +%1").arg(points), kGreen);
                out.haptics.push_back(ShooterPulse::heavy);
                ++out.correct;
            }
        } else {
            t.gone = true;
            ++combo_;
            // The combo was raised just above, so the first hit earns the base alone. The third in
            // a row on "medium" with "shoot_wrong" gives 5 * 2 + 15 = 25.
            const int points = (easy ? 6 : 5) * (combo_ - 1) + (shootWrong ? 15 : 20);
            gain(points, out);
            out.toast = toast(QStringLiteral("Correct +%1").arg(points), QStringLiteral("正确 +%1").arg(points), kGreen);
            out.haptics.push_back(ShooterPulse::light);
            ++out.correct;
            if (bolt.pierce >= 1) --bolt.pierce;
            else bolt.gone = true;
        }
        // Piercing is earned by streaks under "shoot_wrong" only. The threshold starts at 6 and
        // moves up by 7 with each award, to 13 and then 20, so a streak does not win it again on
        // each hit.
        if (!adjustMode_ && !pierceActive_ && shootWrong && combo_ >= nextPierceCombo_) {
            pierceActive_ = true;
            pierceTime_ = 4.8;
            nextPierceCombo_ += 7;
        }
        return;
    }
    // From here on the hit was a mistake: it stops the bolt whatever its pierce count and removes
    // even a mini-boss at once. Tuning mode leaves before any penalty.
    t.gone = true;
    bolt.gone = true;
    if (adjustMode_) return;
    combo_ = 0;
    const int penalty = easy ? 6 : 20;
    // The score stops at zero, so 12 points less 20 leave 0, while the toast still names the full
    // 20.
    score_ = std::max(0, score_ - penalty);
    out.toast = toast(QStringLiteral("Wrong -%1").arg(penalty), QStringLiteral("错误 -%1").arg(penalty), kRed);
    if (easy) {
        out.haptics.push_back(ShooterPulse::selectionClick);
        return;
    }
    lives_ = std::max(0, lives_ - 1);
    out.haptics.push_back(ShooterPulse::heavy);
    ++out.wrong;
}

void SpaceShooterRules::applyBonus(BonusType type, Feedback& out) {
    switch (type) {
    case BonusType::extraLife: {
        const int before = lives_;
        lives_ = std::min(tuning_.maxLives, lives_ + 1);
        out.toast = lives_ > before ? toast(QStringLiteral("Life +1"), QStringLiteral("生命 +1"), QColor(255, 241, 118))
                                    : toast(QStringLiteral("Lives Full"), QStringLiteral("生命已满"), QColor(255, 241, 118));
        return;
    }
    case BonusType::weaponBoost:
        // Taking the larger value refreshes the effect instead of stacking it: with 3 s left it
        // goes back to 8.5, not to 11.5. Shield, slow time and drone work the same way.
        weaponBoostTime_ = std::max(weaponBoostTime_, 8.5);
        out.toast = toast(QStringLiteral("Weapon Boost!"), QStringLiteral("火力增强！"), QColor(255, 171, 64));
        return;
    case BonusType::shield:
        shieldTime_ = std::max(shieldTime_, 6.0);
        out.toast = toast(QStringLiteral("Shield Ready!"), QStringLiteral("护盾启动！"), kCyan);
        return;
    case BonusType::bomb: {
        int cleared = 0;
        // Removes wrong labels under either answer rule, mini-bosses included whatever their hp,
        // and leaves the combo alone. Four cleared targets give 72 points.
        for (TargetOrb& t : targets_)
            if (t.spawned && !t.gone && t.isWrong) {
                t.gone = true;
                ++cleared;
            }
        if (cleared > 0) gain(18 * cleared, out);
        out.toast = toast(QStringLiteral("Quill Bomb! Cleared %1").arg(cleared),
                          QStringLiteral("智能炸弹！清除 %1 个").arg(cleared), QColor(225, 190, 231));
        return;
    }
    case BonusType::slowTime:
        slowTime_ = std::max(slowTime_, 6.8);
        out.toast = toast(QStringLiteral("Slow Time!"), QStringLiteral("时停减速！"), QColor(128, 203, 196));
        return;
    case BonusType::drone:
        droneTime_ = std::max(droneTime_, 9.0);
        // Brings the first drone shot forward to 0.22 s at most, without delaying one that is due
        // sooner.
        droneCooldown_ = std::min(droneCooldown_, 0.22);
        out.toast = toast(QStringLiteral("Drone Wingman!"), QStringLiteral("无人机僚机！"), QColor(144, 202, 249));
        return;
    }
}

void SpaceShooterRules::runDrone(Feedback& out) {
    if (droneTime_ <= 0 || droneCooldown_ > 0) return;
    TargetOrb* nearest = nullptr;
    double best = 999;
    for (TargetOrb& t : targets_) {
        // The drone goes for wrong labels under either answer rule, so with "shoot_correct" it
        // clears the decoys and never takes the answer.
        if (!t.spawned || t.gone || !t.isWrong) continue;
        const double d = distance(t.x, t.y, shipX_, shipY_);
        if (d < best) {
            best = d;
            nearest = &t;
        }
    }
    if (!nearest) {
        // With nothing to shoot it looks again after half the delay that follows a shot.
        droneCooldown_ = 0.36;
        return;
    }
    // An ordinary target gives 14 points; a mini-boss gives 8 per hit and 48 for the last one. The
    // combo is not touched.
    int points = 14;
    if (nearest->isMiniBoss) {
        nearest->hp = std::max(0, nearest->hp - 1);
        points = 8;
        if (nearest->hp <= 0) {
            nearest->gone = true;
            points = 48;
        }
    } else {
        nearest->gone = true;
    }
    gain(points, out);
    droneCooldown_ = 0.72;
}

void SpaceShooterRules::gain(int points, Feedback& out) {
    score_ += points;
    // The list keeps each gain separate and in order. Penalties bypass this method and change only
    // the local score.
    if (inRoom_) out.gains.push_back(points);
}

void SpaceShooterRules::showLaser(QPointF to) {
    laserVisible_ = true;
    laserFrom_ = QPointF(shipX_, shipY_);
    laserTo_ = to;
}

void SpaceShooterRules::updateHintFromTargets() {
    const TargetOrb* first = nullptr;
    // Picks the remaining target with the earliest spawn time, spawned or not; on a tie the first
    // in the list stays. Once none remain, the last cue is left in place.
    for (const TargetOrb& t : targets_)
        if (!t.gone && (!first || t.spawnAt < first->spawnAt)) first = &t;
    if (!first) return;
    hintMain_ = first->hintMain;
    hintSub_ = first->hintSub;
}

// ---------------------------------------------------------------- shots and the end

SpaceShooterRules::Feedback SpaceShooterRules::fire() {
    Feedback out;
    if (phase_ != ShooterPhase::playing || ended_ || !fliesShip()) return out;
    const bool boosted = weaponBoostTime_ > 0;
    // A bolt with pierce 2 passes through two ordinary targets and is stopped by the third.
    const int pierce = boosted || pierceActive_ ? 2 : 0;
    const double speed = boosted ? tuning_.shotSpeed * 1.2 : tuning_.shotSpeed;
    auto shoot = [&](double degrees) {
        const QPointF d = direction(degrees);
        // The velocity is fixed at launch, so turning the aim later does not bend bolts in flight.
        bolts_.push_back(ShotBolt{shipX_, shipY_, speed * d.x(), speed * d.y(), pierce, false});
    };
    if (boosted) {
        for (double offset : {-9.0, 0.0, 9.0}) shoot(aimAngleDeg_ + offset);
    } else {
        shoot(aimAngleDeg_);
    }
    // A short flash along the aim; a hit found by step() redraws the beam to the target.
    showLaser(QPointF(shipX_, shipY_) + 0.12 * aimUnit());
    out.laser = true;
    out.haptics.push_back(ShooterPulse::selectionClick);
    return out;
}

bool SpaceShooterRules::finish(bool cleared) {
    // The first result stands: a later call cannot turn a loss into a cleared round or the
    // reverse.
    if (ended_) return false;
    ended_ = true;
    cleared_ = cleared;
    phase_ = ShooterPhase::gameOver;
    return true;
}

void SpaceShooterRules::stopRound() {
    // Ends the round without deciding whether it was cleared; cleared_ is left as it is. Outside
    // play it does nothing, so the other players' ships are then kept.
    if (phase_ == ShooterPhase::playing) {
        phase_ = ShooterPhase::gameOver;
        ended_ = true;
        remoteShips_.clear();
    }
}

QPointF SpaceShooterRules::aimUnit() const { return direction(aimAngleDeg_); }

}  // namespace quillon
