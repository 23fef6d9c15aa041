// The space shooter's rounds: the prompt pool of each mode, the generator
// that turns the tuning and the pool into a round payload, and the loading
// of a payload of any origin into the rules.

#include "app/custom_code/games/frame/game_draws.h"
#include "app/custom_code/games/space_shooter/space_shooter_rules.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

// The spawn time in lo..hi; a range emptied by a short round keeps its lower end.
double spawnWithin(double value, double lo, double hi) { return std::clamp(value, lo, std::max(lo, hi)); }

// A number of the payload: its default when absent, not a number or not
// finite, else held to lo..hi.
double numberOr(const Json& map, const char* key, double fallback, double lo, double hi) {
    const auto it = map.find(key);
    // The default passes through the same clamp, so whatever the payload holds, the result lies in
    // lo..hi.
    if (it == map.end() || !it->is_number()) return std::clamp(fallback, lo, hi);
    const double v = it->get<double>();
    return std::isfinite(v) ? std::clamp(v, lo, hi) : std::clamp(fallback, lo, hi);
}

// The range is applied before the cut, which keeps the cast within int: with a limit of 80, 1e20
// gives 80, and 3.9 gives 3.
int wholeOr(const Json& map, const char* key, int fallback, int lo, int hi) {
    // Cut toward zero, as a whole number of the payload is read.
    return int(std::trunc(numberOr(map, key, fallback, lo, hi)));
}

std::optional<QString> textOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// maxChars counts UTF-16 units and must be at least 1. The result can be one unit shorter: with a
// limit of 4 and a surrogate pair at indexes 3 and 4, the text is cut to 3.
QString textOr(const Json& map, const char* key, const QString& fallback, int maxChars) {
    QString text = textOf(map, key).value_or(fallback);
    if (text.size() > maxChars) {
        // Never cut a character outside the Basic Multilingual Plane in half.
        int cut = maxChars;
        if (text.at(cut - 1).isHighSurrogate()) --cut;
        text.truncate(cut);
    }
    return text;
}

bool boolOr(const Json& map, const char* key, bool fallback) {
    const auto it = map.find(key);
    // Only a JSON boolean counts; a number such as 1 or the text "true" gives the fallback.
    return it != map.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

// Spreads the lanes evenly over 0.14..0.86, the same span updateShipMovement allows the ship. Four
// lanes lie at 0.14, 0.38, 0.62 and 0.86. The max keeps a single lane from dividing by zero.
double RoundShape::laneX(int lane) const { return 0.14 + lane * 0.72 / std::max(lanes - 1, 1); }

RoundShape SpaceShooterRules::shapeFor(const ShooterTuning& t, const QString& difficulty) {
    RoundShape s;
    // Despite its name, density grows as the round gets sparser: fewer targets raise a and longer
    // intervals raise b. With 46 targets and an interval of 0.6 both are 0.5, so density is 0.5,
    // spacing 0.6 * 1.09 = 0.654, the gap 0.4, and the fall speed 0.81 of its base.
    const double a = std::clamp((80.0 - t.targetCount) / 68.0, 0.0, 1.0);
    const double b = std::clamp((t.targetSpawnInterval - 0.2) / 0.8, 0.0, 1.0);
    s.density = std::clamp(0.55 * a + 0.45 * b, 0.0, 1.0);
    s.spacing = t.targetSpawnInterval * (1 + 0.18 * s.density);
    s.fall = t.baseFallSpeed * (1 - 0.38 * s.density);
    s.step = t.speedVariance * (1 - 0.45 * s.density);
    s.gap = 0.3 + 0.2 * s.density;
    const bool veryEasy = difficulty == QLatin1String("very_easy");
    const bool medium = difficulty == QLatin1String("medium");
    const bool hard = difficulty == QLatin1String("hard");
    // Any other difficulty name gets four lanes and groups of four.
    s.lanes = veryEasy ? 3 : medium ? 5 : hard ? 6 : 4;
    const int group = veryEasy ? 3 : medium ? 4 : hard ? 5 : 4;
    // A sparse round gets one more target per group, so very_easy goes from 3 to 4 and hard from 5
    // to 6.
    s.groupSize = std::clamp(group + (s.density >= 0.6 ? 1 : 0), 3, 6);
    return s;
}

// ---------------------------------------------------------------- prompts

QList<PromptCard> SpaceShooterRules::fallbackPrompts(const QString& mode) {
    // Each mode has three cards with different labels, so a round built from them always finds a
    // decoy that differs from its cue.
    if (mode == QLatin1String("pinyin"))
        return {{QStringLiteral("xué"), QStringLiteral("学")},
                {QStringLiteral("fēi"), QStringLiteral("飞")},
                {QStringLiteral("xīng"), QStringLiteral("星")}};
    if (mode == QLatin1String("ci"))
        return {{QStringLiteral("学生"), QStringLiteral("xué shēng")},
                {QStringLiteral("太空"), QStringLiteral("tài kōng")},
                {QStringLiteral("飞船"), QStringLiteral("fēi chuán")}};
    return {{QStringLiteral("学"), QStringLiteral("xué")},
            {QStringLiteral("星"), QStringLiteral("xīng")},
            {QStringLiteral("船"), QStringLiteral("chuán")}};
}

QList<PromptCard> SpaceShooterRules::promptPool(const QList<ZiDataStruct>& characters,
                                                const QList<CiData>& words) const {
    QList<PromptCard> pool;
    if (mode_ == QLatin1String("pinyin")) {
        for (const ZiDataStruct& z : characters) {
            const QString zi = z.zi();
            const QString pinyin = z.pinyin();
            // A character without pinyin is shown as itself, so its label and hint are then the
            // same.
            pool.append({pinyin.isEmpty() ? zi : convertPinyinTone(pinyin), zi});
        }
    } else if (mode_ == QLatin1String("ci")) {
        for (const CiData& w : words)
            pool.append({w.ci, convertPinyinTone(w.pinyin.isEmpty() ? w.chars.join(QString()) : w.pinyin)});
    } else {
        for (const ZiDataStruct& z : characters) {
            const QString pinyin = z.pinyin();
            // Without pinyin the hint comes from the character's ci() text instead.
            pool.append({z.zi(), convertPinyinTone(pinyin.isEmpty() ? z.ci() : pinyin)});
        }
    }
    return pool.isEmpty() ? fallbackPrompts(mode_) : pool;
}

// ---------------------------------------------------------------- the generator

Json SpaceShooterRules::buildRoundPayload(const QList<PromptCard>& givenPool) {
    // The fallback keeps n above 0, which every modulo by n below relies on. Targets follow from
    // the tuning, difficulty and pool alone; only the bonuses draw from random_.
    const QList<PromptCard> pool = givenPool.isEmpty() ? fallbackPrompts(mode_) : givenPool;
    const int n = int(pool.size());
    const ShooterTuning& t = tuning_;
    const RoundShape s = shapeFor(t, difficulty_);
    const int M = s.lanes, P = s.groupSize;

    struct Placed {
        double x, spawnAt;
        bool isWrong;
    };
    std::vector<Placed> placed;
    Json targets = Json::array();
    for (int i = 0; i < t.targetCount; ++i) {
        const int g = i / P, slot = i % P;
        // Each full group of P targets shares one cue and holds exactly one right target, whose
        // slot changes from group to group: with P = 4 it is slot 2, 1, 0, then 3. A last group
        // cut short may hold none.
        const bool wrong = slot != (11 * g + 2) % P;
        const PromptCard& cue = pool[g % n];
        // A wrong target never carries its cue's own label while the pool has another.
        int decoyIndex = (i + 3) % n;
        // Target 0 in a pool of three starts at card 0, its own cue, and steps on to card 1. The
        // bound of n steps ends the search when all labels are alike.
        for (int k = 0; k < n && pool[decoyIndex].label == cue.label; ++k) decoyIndex = (decoyIndex + 1) % n;
        const PromptCard& decoy = pool[decoyIndex];

        int lane = (7 * i + 3 * g) % M;
        double x = s.laneX(lane);
        double spawnAt = i * s.spacing;
        double speed = s.fall + (g % 3) * s.step;
        // Splits the round into three phases. With 30 targets, 0 to 9 give phase 0, 10 to 19 phase
        // 1 and 20 to 29 phase 2; the min catches the last target, which would come out as 3.
        const int w = std::min(int(std::floor(double(i) / std::max(t.targetCount - 1, 1) * 3)), 2);
        if (w == 0) {
            spawnAt *= 1.08;
            speed *= 0.9;
        } else if (w == 1) {
            // Even targets keep left of the centre and odd ones right, shifted by 0.1 per lane: an
            // even target in lane 0 of 4 lands at 0.5 - 0.13 - 0.15 = 0.22.
            x = std::clamp(0.5 + (i % 2 == 1 ? 0.13 : -0.13) + (lane - (M - 1) / 2.0) * 0.1, 0.1, 0.9);
            spawnAt = i * s.spacing * 0.98 + (i % 3) * 0.04;
        } else {
            x = std::clamp(0.5 + 0.29 * std::sin(1.7 * i), 0.12, 0.88);
            // The last phase packs its targets closer, so the list is not in spawn order. With 30
            // targets and a spacing of 1, target 19 is due at 18.66 but target 20 at 17.38, before
            // any move for a conflict.
            spawnAt = i * s.spacing * 0.86 + (i % 4 == 0 ? 0.18 : 0.0);
            speed *= 1.08;
        }
        // Two targets conflict when close in both position and time. A wrong target must also keep
        // a wider distance from the right ones already placed: with a gap of 0.4, anything under
        // 0.24 across and 1 s apart. All placed targets are checked, since spawn times do not rise
        // steadily.
        auto conflicts = [&] {
            for (const Placed& p : placed) {
                const double dx = std::abs(x - p.x), ds = std::abs(spawnAt - p.spawnAt);
                if (dx < 0.15 && ds < s.gap) return true;
                if (wrong && !p.isWrong && dx < 0.24 && ds < 2.5 * s.gap) return true;
            }
            return false;
        };
        // Each move goes to the next lane and a little later, giving up the position its phase
        // chose. After 24 moves the target is placed where it stands, which bounds the work in a
        // crowded round.
        for (int moves = 0; moves < 24 && conflicts(); ++moves) {
            lane = (lane + 1) % M;
            x = s.laneX(lane);
            spawnAt += 0.75 * s.gap;
        }
        placed.push_back({x, spawnAt, wrong});
        Json m = Json::object();
        m["x"] = x;
        // The slots of a group start staggered above the top edge, from -0.18 for slot 0 to -0.30
        // for slot 3.
        m["y"] = -0.18 - 0.04 * slot;
        m["speed"] = speed;
        m["spawnAt"] = spawnAt;
        m["label"] = utf8(wrong ? decoy.label : cue.label);
        m["isWrong"] = wrong;
        // A wrong target also carries the hint of its group's cue, not that of the decoy it shows.
        m["hintMain"] = utf8(cue.hintMain);
        m["hintSub"] = "";
        targets.push_back(std::move(m));
    }

    const double rs = t.roundSeconds;
    const bool harder = difficulty_ == QLatin1String("medium") || difficulty_ == QLatin1String("hard");
    if (!adjustMode_ && answerRule_ == QLatin1String("shoot_wrong") && harder) {
        Json boss = Json::object();
        boss["x"] = 0.5;
        boss["y"] = -0.26;
        boss["speed"] = 0.68 * s.fall;
        // In a round of 60 s the boss comes at 48. At 15 s the range 10..8 would be empty, so it
        // comes at 10.
        boss["spawnAt"] = spawnWithin(0.8 * rs, 10, rs - 7);
        boss["label"] = "BOSS";
        boss["isWrong"] = true;
        boss["isMiniBoss"] = true;
        boss["hp"] = 4;
        boss["maxHp"] = 4;
        boss["hintMain"] = utf8(pool[(3 * t.targetCount) % n].hintMain);
        boss["hintSub"] = "Mini-boss incoming / 小首领来袭";
        targets.push_back(std::move(boss));
    }

    Json bonuses = Json::array();
    // Each call draws one number for x, so changing the order of the calls below changes where the
    // bonuses appear for the same state of random_.
    auto bonus = [&](const char* type, double x0, double xSpan, double y, double speedShare, double at, double lo,
                     double hi) {
        Json b = Json::object();
        b["type"] = type;
        b["x"] = x0 + xSpan * drawReal(random_);
        b["y"] = y;
        b["speed"] = speedShare * s.fall;
        b["spawnAt"] = spawnWithin(at, lo, hi);
        bonuses.push_back(std::move(b));
    };
    bonus("life", 0.26, 0.48, -0.22, 0.62, 0.48 * rs, 8, rs - 14);
    // Weapon boosts come at 0.28 and, on the harder difficulties, also 0.58 of the round: 16.8 s
    // and 34.8 s out of 60.
    for (int k = 0; k < (harder ? 2 : 1); ++k) bonus("weapon", 0.2, 0.6, -0.2, 0.72, (0.28 + 0.3 * k) * rs, 5, rs - 9);
    if (harder) bonus("shield", 0.22, 0.56, -0.24, 0.66, 0.68 * rs, 10, rs - 8);
    bonus("slow", 0.22, 0.56, -0.22, 0.7, 0.4 * rs, 7, rs - 10);
    if (harder) {
        bonus("drone", 0.24, 0.52, -0.22, 0.68, 0.58 * rs, 10, rs - 9);
        bonus("bomb", 0.22, 0.56, -0.24, 0.62, 0.76 * rs, 12, rs - 6);
    }

    Json p = Json::object();
    p["adjustMode"] = adjustMode_;
    p["mode"] = utf8(mode_);
    p["difficulty"] = utf8(difficulty_);
    p["answerRule"] = utf8(answerRule_);
    p["theme"] = utf8(theme_);
    // Whole seconds only: a tuned length of 45.5 goes out as 46, and loading the payload puts that
    // into the tuning.
    p["roundSeconds"] = std::lround(t.roundSeconds);
    p["lives"] = t.initialLives;
    p["targetCount"] = t.targetCount;
    p["baseFallSpeed"] = t.baseFallSpeed;
    p["targetSpawnInterval"] = t.targetSpawnInterval;
    p["targetSpeedVariance"] = t.speedVariance;
    p["targetDriftAmplitude"] = t.driftAmplitude;
    p["shotSpeed"] = t.shotSpeed;
    p["hitRadius"] = t.hitRadius;
    const bool any = !targets.empty();
    // Both hints are copied before the targets are moved into the payload, since the moved-from
    // array no longer holds them.
    p["initialHintMain"] = any ? targets[0]["hintMain"] : Json("");
    p["initialHintSub"] = any ? targets[0]["hintSub"] : Json("");
    p["targets"] = std::move(targets);
    p["bonuses"] = std::move(bonuses);
    return p;
}

// ---------------------------------------------------------------- loading

QString SpaceShooterRules::bonusName(BonusType type) {
    switch (type) {
    case BonusType::extraLife: return QStringLiteral("life");
    case BonusType::weaponBoost: return QStringLiteral("weapon");
    case BonusType::shield: return QStringLiteral("shield");
    case BonusType::bomb: return QStringLiteral("bomb");
    case BonusType::slowTime: return QStringLiteral("slow");
    case BonusType::drone: return QStringLiteral("drone");
    }
    return QStringLiteral("weapon");
}

BonusType SpaceShooterRules::bonusOfName(const QString& name) {
    // The reverse of bonusName, with the names buildRoundPayload writes. An unknown or missing
    // name becomes a weapon boost, so a new type needs an entry in both.
    if (name == QLatin1String("life")) return BonusType::extraLife;
    if (name == QLatin1String("shield")) return BonusType::shield;
    if (name == QLatin1String("bomb")) return BonusType::bomb;
    if (name == QLatin1String("slow")) return BonusType::slowTime;
    if (name == QLatin1String("drone")) return BonusType::drone;
    return BonusType::weaponBoost;
}

void SpaceShooterRules::applyRoundPayload(const Json& given) {
    using namespace SpaceShooter;
    // Anything but an object loads as an empty one, which gives a round without targets, on the
    // tuning of the difficulty.
    const Json& payload = given.is_object() ? given : Json::object();
    mode_ = validMode(textOf(payload, "mode").value_or(mode_));
    difficulty_ = validDifficulty(textOf(payload, "difficulty").value_or(difficulty_));
    answerRule_ = validAnswerRule(textOf(payload, "answerRule").value_or(answerRule_));
    theme_ = validTheme(textOf(payload, "theme").value_or(theme_));

    // This key marks a payload that brings its own tuning. Without it the payload's other tuning
    // numbers do not reach tuning_.
    if (payload.contains("baseFallSpeed")) {
        // Within the tuning panel's ranges, widened to hold every difficulty row.
        ShooterTuning& t = tuning_;
        t.baseFallSpeed = numberOr(payload, "baseFallSpeed", t.baseFallSpeed, 0.05, 0.3);
        t.targetSpawnInterval = numberOr(payload, "targetSpawnInterval", t.targetSpawnInterval, 0.2, 1.12);
        t.speedVariance = numberOr(payload, "targetSpeedVariance", t.speedVariance, 0, 0.05);
        t.driftAmplitude = numberOr(payload, "targetDriftAmplitude", t.driftAmplitude, 0, 0.006);
        t.shotSpeed = numberOr(payload, "shotSpeed", t.shotSpeed, 0.8, 2.2);
        t.hitRadius = numberOr(payload, "hitRadius", t.hitRadius, 0.04, 0.16);
        t.targetCount = wholeOr(payload, "targetCount", t.targetCount, 10, 80);
        t.initialLives = wholeOr(payload, "lives", t.initialLives, kMinLives, kMaxLivesLimit);
        // At least two lives can be gained above the start: 3 lives give a limit of 5, and 4 give
        // 6.
        t.maxLives = std::max(5, t.initialLives + 2);
        t.roundSeconds = numberOr(payload, "roundSeconds", t.roundSeconds, kMinRoundSeconds, kMaxRoundSeconds);
    } else {
        applyDifficultyTuning();
    }
    const double rs = tuning_.roundSeconds;

    elapsed_ = 0;
    // Time and lives are read again because a payload without baseFallSpeed may still carry them.
    // The time left may be as low as 0, while the round length above is held to kMinRoundSeconds.
    timeLeft_ = numberOr(payload, "roundSeconds", rs, 0, kMaxRoundSeconds);
    lives_ = wholeOr(payload, "lives", tuning_.initialLives, kMinLives, kMaxLivesLimit);
    score_ = combo_ = 0;
    ended_ = cleared_ = laserVisible_ = false;
    hintMain_ = textOr(payload, "initialHintMain", QString(), kMaxCueChars);
    hintSub_ = textOr(payload, "initialHintSub", QString(), kMaxCueChars);

    targets_.clear();
    const auto targets = payload.find("targets");
    if (targets != payload.end() && targets->is_array()) {
        for (const Json& m : *targets) {
            // The cap counts accepted targets; entries that are not objects are skipped and use up
            // no place.
            if (int(targets_.size()) >= kMaxTargets) break;
            if (!m.is_object()) continue;
            TargetOrb t;
            t.x = numberOr(m, "x", 0.5, 0, 1);
            t.y = numberOr(m, "y", -0.2, -1, 1.2);
            t.speed = numberOr(m, "speed", tuning_.baseFallSpeed, 0, 1);
            // Held to the round's length: in a round of 60 s a target due at 70 is moved to 60.
            t.spawnAt = numberOr(m, "spawnAt", 0, 0, rs);
            t.label = textOr(m, "label", QStringLiteral("学"), kMaxLabelChars);
            // A target that does not say which it is counts as wrong.
            t.isWrong = boolOr(m, "isWrong", true);
            t.hintMain = textOr(m, "hintMain", QString(), kMaxCueChars);
            t.hintSub = textOr(m, "hintSub", QString(), kMaxCueChars);
            t.isMiniBoss = boolOr(m, "isMiniBoss", false);
            t.maxHp = wholeOr(m, "maxHp", 1, 1, 20);
            t.hp = wholeOr(m, "hp", 1, 1, 20);
            targets_.push_back(t);
        }
    }
    bolts_.clear();
    bonuses_.clear();
    const auto bonuses = payload.find("bonuses");
    if (bonuses != payload.end() && bonuses->is_array()) {
        for (const Json& m : *bonuses) {
            if (int(bonuses_.size()) >= kMaxBonuses) break;
            if (!m.is_object()) continue;
            BonusOrb b;
            b.type = bonusOfName(textOf(m, "type").value_or(QString()));
            b.x = numberOr(m, "x", 0.5, 0, 1);
            b.y = numberOr(m, "y", -0.2, -1, 1.2);
            b.speed = numberOr(m, "speed", 0.7 * tuning_.baseFallSpeed, 0, 1);
            b.spawnAt = numberOr(m, "spawnAt", 0, 0, rs);
            bonuses_.push_back(b);
        }
    }

    // The other ships return with their next reports.
    remoteShips_.clear();
    shipPosEmitClock_ = 0;
    shipX_ = shipCenterX_;
    shipY_ = shipCenterY_;
    resetRoundInputs();
    // The payload can only ask for the tuning mode; it must also be allowed here and the game
    // outside a room. aimActive_ follows last, as resetRoundInputs does not touch it.
    adjustMode_ = adjustAllowed_ && !inRoom_ && boolOr(payload, "adjustMode", false);
    aimActive_ = adjustMode_;
}

void SpaceShooterRules::resetRoundInputs() {
    // Shared by loading and by setAdjustMode. Position, lives and score are left to the caller.
    releaseInputs();
    pierceActive_ = false;
    pierceTime_ = weaponBoostTime_ = shieldTime_ = slowTime_ = droneTime_ = droneCooldown_ = crashCooldown_ = 0;
    nextPierceCombo_ = 6;
    wave_ = 1;
}

void SpaceShooterRules::startRound(const QList<PromptCard>& pool) {
    const Json payload = buildRoundPayload(pool);
    applyRoundPayload(payload);
    // Loading a payload leaves the phase alone, so it is set here.
    phase_ = ShooterPhase::playing;
}

void SpaceShooterRules::refillAdjustRound(const QList<PromptCard>& pool) {
    const Json payload = buildRoundPayload(pool);
    applyRoundPayload(payload);
    // Sets the mode again whatever the payload said. Unlike startRound, this leaves the phase as
    // it was.
    adjustMode_ = aimActive_ = adjustAllowed_ && !inRoom_;
}

}  // namespace quillon
