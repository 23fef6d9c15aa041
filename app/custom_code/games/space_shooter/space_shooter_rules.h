#pragma once
// The space shooter's rules, without widgets: labelled targets fall down a
// normalised field (x 0..1 left to right, y 0..1 top to bottom), a cue names
// an answer, and the pupil's ship at the bottom shoots the target that
// matches it ("shoot_correct") or every target that does not ("shoot_wrong").
// Power-ups fall too, a mini-boss comes in harder "shoot_wrong" rounds, and a
// round lasts a fixed time split into three waves.
//
// The class holds one device's whole game: the round (targets, power-ups,
// bolts, effects, score, lives), the settings and tuning the next round is
// generated from, the ship and its aim with every input that moves them
// (keys, pads, aim rail, field pointer), and the other players' ships of a
// room. It is advanced by step(), a fixed 0.016 s whatever the real time, so
// a late frame slows the game down instead of making it jump, and a test
// gets the same game frame by frame.
//
// What a frame or a shot asks of the screen around it (a toast, haptic
// pulses, the mascot's reactions, score gains for the room, the laser, a
// ship report, the end) comes back as a Feedback; the rules never call out.
// Room payloads come from other devices: loading one takes the default for
// every value of the wrong kind and holds numbers to their ranges.
//
// Rounds are generated (space_shooter_round.cpp), the frame is run
// (space_shooter_rules.cpp), and the inputs are read (space_shooter_input.cpp)
// by this one class.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/custom_code/games/space_shooter/space_shooter_tuning.h"
#include "app/loomwork/util/random_source.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace quillon {

namespace SpaceShooter {
inline constexpr double kStepSeconds = 0.016;
inline constexpr const char* kShipEvent = "space_ship_pos";
inline constexpr int kToastMs = 520;
inline constexpr int kLaserMs = 130;
inline constexpr int kHoldFireMs = 220;
inline constexpr int kPlayAgainMs = 200;
// A remote ship not heard from for this long is dropped with the next report.
inline constexpr long long kShipExpiryMs = 3000;
// What a round payload from another device may hold.
inline constexpr int kMaxTargets = 120;
inline constexpr int kMaxBonuses = 16;
inline constexpr int kMaxLabelChars = 24;
inline constexpr int kMaxCueChars = 64;
inline constexpr int kMinLives = 1, kMaxLivesLimit = 8;
inline constexpr double kMinRoundSeconds = 10, kMaxRoundSeconds = 180;
// The ship, the pads and the FIRE button.
inline constexpr double kShipMaxSpeed = 0.56;
inline constexpr double kShipAcceleration = 6.8;
inline constexpr double kShipDamping = 7.8;
inline constexpr double kMovePadSize = 108;
inline constexpr double kAimPadSize = 108;
inline constexpr double kFireButtonSize = 72;
}  // namespace SpaceShooter

enum class ShooterPhase { waiting, playing, gameOver };

// The feedback pulses the rules ask for (the screen turns them into the platform's haptics).
enum class ShooterPulse { light, medium, heavy, selectionClick };

// In this order; their payload names are "life", "weapon", "shield", "bomb", "slow", "drone".
enum class BonusType { extraLife, weaponBoost, shield, bomb, slowTime, drone };

struct TargetOrb {
    double x = 0.5, y = -0.2, speed = 0, spawnAt = 0;
    QString label;
    bool isWrong = true;  // its label does not match its cue
    QString hintMain, hintSub;
    bool isMiniBoss = false;
    int hp = 1, maxHp = 1;
    bool spawned = false;
    bool gone = false;  // destroyed or fallen off; kept in the list, ignored by every rule
};

struct BonusOrb {
    double x = 0.5, y = -0.2, speed = 0, spawnAt = 0;
    BonusType type = BonusType::weaponBoost;
    bool spawned = false, gone = false;
};

struct ShotBolt {
    double x = 0, y = 0, vx = 0, vy = 0;
    int pierce = 0;  // targets it may still pass through
    bool gone = false;
};

struct PromptCard {
    QString label;     // written on a target
    QString hintMain;  // the cue that names it
};

// The values a round is generated from (a difficulty row, or a payload's own).
struct ShooterTuning {
    double baseFallSpeed = 0.07;
    double targetSpawnInterval = 1.0;
    double speedVariance = 0.012;
    double driftAmplitude = 0.0018;
    double shotSpeed = 1.35;
    double hitRadius = 0.08;
    int targetCount = 12;
    int initialLives = 5;
    int maxLives = 8;
    double roundSeconds = 80;
};

// The eased values and the layout the generator derives from the tuning.
struct RoundShape {
    double density = 0;  // v: larger for sparse rounds
    double spacing = 0, fall = 0, step = 0, gap = 0;
    int lanes = 4;      // M
    int groupSize = 4;  // P
    double laneX(int lane) const;
};

struct ShooterToast {
    QString en, zh;
    QColor color;
};

struct RemoteShip {
    double angle = 0, x = 0, y = 0;
    long long seenMs = 0;
};

class SpaceShooterRules {
public:
    // What a frame or a shot asks of the screen.
    struct Feedback {
        std::optional<ShooterToast> toast;  // only the last one set counts
        std::vector<ShooterPulse> haptics;
        int correct = 0, wrong = 0;  // the mascot's reactions
        std::vector<int> gains;      // score gains for the room, in order
        bool laser = false;          // the laser was (re)shown: hide it 130 ms later
        bool shipReport = false;     // send the ship's position now
        bool lost = false;
        bool finished = false;
        bool refilled = false;  // adjust mode generated a new round
    };

    explicit SpaceShooterRules(RandomSource& random);

    // ---- settings, roles and tuning
    static QString validMode(const QString& mode);
    static QString validDifficulty(const QString& difficulty);
    static QString validAnswerRule(const QString& rule);
    static QString validTheme(const QString& theme);
    // Each value validated; then the difficulty's tuning row.
    void configure(const QString& mode, const QString& difficulty, const QString& answerRule, const QString& theme);
    // In a room (a round controller); the lead who has no ship of its own only watches.
    void setRoom(bool inRoom, bool monitoringOnly);
    // Whether the tuning mode may be switched on (the app's setting).
    void setAdjustAllowed(bool allowed) { adjustAllowed_ = allowed; }
    void applyDifficultyTuning();
    // The setup screen's choices, each validated; a difficulty brings its tuning row.
    void setMode(const QString& mode) { mode_ = validMode(mode); }
    void setDifficulty(const QString& difficulty);
    void setAnswerRule(const QString& rule) { answerRule_ = validAnswerRule(rule); }
    // The tuning panel (space_shooter_input.cpp): a slider's field, and
    // storing a value with what the slider also does (the ship sliders move
    // the ship at once; the gameplay sliders mark the tuning as changed).
    double tuningValue(TuningSlider slider) const;
    void setTuningValue(TuningSlider slider, double value);
    // A difficulty preset: its key and tuning row, marked as changed.
    void applyPreset(const QString& difficulty);
    // The setting was switched off under the tuning mode: the mode and the aim guide end.
    void dropAdjustMode() { adjustMode_ = aimActive_ = false; }
    static ShooterTuning tuningFor(const QString& difficulty);
    static RoundShape shapeFor(const ShooterTuning& tuning, const QString& difficulty);

    // ---- rounds (space_shooter_round.cpp)
    // The prompts of the mode from the lesson's characters and words; never empty.
    QList<PromptCard> promptPool(const QList<ZiDataStruct>& characters, const QList<CiData>& words) const;
    static QList<PromptCard> fallbackPrompts(const QString& mode);
    nlohmann::ordered_json buildRoundPayload(const QList<PromptCard>& pool);
    // Loads a round from a payload of any origin; the caller sets the phase.
    void applyRoundPayload(const nlohmann::ordered_json& payload);
    // The solo start: a fresh round from the pool, playing.
    void startRound(const QList<PromptCard>& pool);
    // The tuning mode's field ran empty: a new round, the tuning mode kept on.
    void refillAdjustRound(const QList<PromptCard>& pool);

    // ---- the frame and the shots (space_shooter_rules.cpp)
    Feedback step();
    Feedback fire();
    // Ends the round once; false when it had ended already.
    bool finish(bool cleared);
    // The room's round stop.
    void stopRound();
    // 3 stars from 220 points, 2 from 120, else 1.
    int stars() const;
    bool isShootTarget(const TargetOrb& target) const;
    bool isEasy() const;
    bool fliesShip() const { return !monitoringOnly_; }

    // ---- input (space_shooter_input.cpp)
    // Handled: the space bar's press fires (its Feedback in `fired`).
    bool keyDown(int key, Feedback* fired = nullptr);
    void keyUp(int key);
    QPointF keyboardMoveVector() const;
    void updateShipMovement();
    // Pads: position local to the pad of the given size.
    void movePadDown(int pointer, QPointF local, double padSize);
    void movePadMove(int pointer, QPointF local, double padSize);
    void movePadUp(int pointer);
    void aimPadDown(int pointer, QPointF local);
    void aimPadMove(int pointer, QPointF local);
    void aimPadUp(int pointer);
    // The aim rail: x along a rail of the given width.
    void beginAimDrag(double x, double width);
    void updateAimDrag(double x, double width, bool primaryHeld);
    void endAimDrag();
    void setAimFromDx(double x, double width);
    double railKnobShare() const;
    // The field: positions in field pixels.
    static bool isInsideControlZones(QPointF local, QSizeF field);
    void setAimTowardLocal(QPointF local, QSizeF field);
    void fieldPointerDown(int pointer, QPointF local, QSizeF field, bool primary);
    void fieldPointerMove(int pointer, QPointF local, QSizeF field, bool primaryHeld, bool isMouse);
    void fieldPointerHover(QPointF local, QSizeF field);
    void fieldPointerUp(int pointer);
    // Tuning mode (solo only, with the setting on).
    bool setAdjustMode(bool on);
    bool toggleAdjustMode(bool on, const QList<PromptCard>& pool);
    void restartWithCurrentTuning(const QList<PromptCard>& pool);
    bool showAimGuide() const { return !monitoringOnly_ && (adjustMode_ || aimActive_); }
    QPointF aimUnit() const;
    // Every pad, pointer, key and the ship's velocity back at rest.
    void releaseInputs();

    // ---- room ships
    nlohmann::ordered_json shipReport() const;
    // Another player's report under the relay's sender name; false when ignored.
    bool takeShipReport(const GameEvent& event, const QString& ownName, long long nowMs);
    const QHash<QString, RemoteShip>& remoteShips() const { return remoteShips_; }

    // ---- state, read by the screen and the tests
    ShooterPhase phase() const { return phase_; }
    void setPhase(ShooterPhase phase) { phase_ = phase; }
    const QString& mode() const { return mode_; }
    const QString& difficulty() const { return difficulty_; }
    const QString& answerRule() const { return answerRule_; }
    const QString& theme() const { return theme_; }
    void setTheme(const QString& theme) { theme_ = validTheme(theme); }
    ShooterTuning& tuning() { return tuning_; }
    const ShooterTuning& tuning() const { return tuning_; }
    double elapsed() const { return elapsed_; }
    double timeLeft() const { return timeLeft_; }
    int lives() const { return lives_; }
    int score() const { return score_; }
    int combo() const { return combo_; }
    bool ended() const { return ended_; }
    bool cleared() const { return cleared_; }
    int wave() const { return wave_; }
    const QString& hintMain() const { return hintMain_; }
    const QString& hintSub() const { return hintSub_; }
    bool adjustMode() const { return adjustMode_; }
    bool adjustAllowed() const { return adjustAllowed_; }
    bool monitoringOnly() const { return monitoringOnly_; }
    bool inRoom() const { return inRoom_; }
    bool aimActive() const { return aimActive_; }
    double aimAngle() const { return aimAngleDeg_; }
    void setAimAngle(double degrees) { aimAngleDeg_ = degrees; }
    QPointF ship() const { return {shipX_, shipY_}; }
    void placeShip(double x, double y) { shipX_ = x, shipY_ = y; }
    QPointF shipStart() const { return {shipCenterX_, shipCenterY_}; }
    QPointF shipVelocity() const { return shipVelocity_; }
    double shipPictureOffset() const { return shipVisualAngleOffsetDeg_; }
    QPointF moveStick() const { return moveStick_; }
    QPointF aimStick() const { return aimStick_; }
    std::optional<int> movePadPointer() const { return movePadPointer_; }
    std::optional<int> aimPadPointer() const { return aimPadPointer_; }
    std::optional<int> fieldPointer() const { return fieldPointer_; }
    bool laserVisible() const { return laserVisible_; }
    void hideLaser() { laserVisible_ = false; }
    QPointF laserFrom() const { return laserFrom_; }
    QPointF laserTo() const { return laserTo_; }
    bool pierceActive() const { return pierceActive_; }
    double pierceTime() const { return pierceTime_; }
    double weaponBoostTime() const { return weaponBoostTime_; }
    double shieldTime() const { return shieldTime_; }
    double slowTime() const { return slowTime_; }
    double droneTime() const { return droneTime_; }
    double droneCooldown() const { return droneCooldown_; }
    double crashCooldown() const { return crashCooldown_; }
    bool tuningDirty() const { return tuningDirty_; }
    void setTuningDirty(bool dirty) { tuningDirty_ = dirty; }
    const std::vector<TargetOrb>& targets() const { return targets_; }
    const std::vector<BonusOrb>& bonuses() const { return bonuses_; }
    const std::vector<ShotBolt>& bolts() const { return bolts_; }
    // For tests and the gallery: the entities in place.
    std::vector<TargetOrb>& targetsInPlay() { return targets_; }
    std::vector<BonusOrb>& bonusesInPlay() { return bonuses_; }
    std::vector<ShotBolt>& boltsInPlay() { return bolts_; }
    void setLives(int lives) { lives_ = lives; }
    void setEffects(double weaponBoost, double shield, double slow, double drone, double droneCooldown);
    void setPierce(double seconds) {
        pierceActive_ = seconds > 0;
        pierceTime_ = std::max(0.0, seconds);
    }

    static QString bonusName(BonusType type);
    static BonusType bonusOfName(const QString& name);

private:
    // One bolt's hit on a target.
    void hitTarget(ShotBolt& bolt, TargetOrb& target, bool easy, Feedback& out);
    void applyBonus(BonusType type, Feedback& out);
    void runDrone(Feedback& out);
    void showLaser(QPointF to);
    void gain(int points, Feedback& out);
    void updateHintFromTargets();
    void resetRoundInputs();

    RandomSource& random_;
    ShooterPhase phase_ = ShooterPhase::waiting;
    QString mode_ = QStringLiteral("character");
    QString difficulty_ = QStringLiteral("very_easy");
    QString answerRule_ = QStringLiteral("shoot_correct");
    QString theme_ = QStringLiteral("nebula");
    ShooterTuning tuning_;
    bool inRoom_ = false;
    bool monitoringOnly_ = false;
    bool adjustAllowed_ = false;

    double elapsed_ = 0;
    double timeLeft_ = 80;
    int lives_ = 3;
    int score_ = 0;
    int combo_ = 0;
    bool ended_ = false;
    bool cleared_ = false;
    bool laserVisible_ = false;
    QPointF laserFrom_{0.51, 0.89}, laserTo_{0.5, 0.5};
    double aimAngleDeg_ = 0;
    bool adjustMode_ = false;
    double shipCenterX_ = 0.51, shipCenterY_ = 0.89;
    double shipX_ = 0.51, shipY_ = 0.89;
    double shipVisualAngleOffsetDeg_ = -43;
    bool pierceActive_ = false;
    double pierceTime_ = 0, weaponBoostTime_ = 0, shieldTime_ = 0, slowTime_ = 0, droneTime_ = 0,
           droneCooldown_ = 0, crashCooldown_ = 0;
    int nextPierceCombo_ = 6;
    int wave_ = 1;
    QString hintMain_, hintSub_;
    std::vector<TargetOrb> targets_;
    std::vector<BonusOrb> bonuses_;
    std::vector<ShotBolt> bolts_;
    bool tuningDirty_ = false;

    std::set<int> pressedKeys_;
    QPointF moveStick_, aimStick_, shipVelocity_;
    std::optional<int> movePadPointer_, aimPadPointer_, fieldPointer_;
    double fieldPointerLastX_ = 0;
    bool aimActive_ = false;

    QHash<QString, RemoteShip> remoteShips_;
    double shipPosEmitClock_ = 0;
};

}  // namespace quillon
