// The space shooter's inputs: the keyboard, the ship's movement, the move
// and aim pads, the aim rail, the field pointer and its control zones, the
// tuning mode, and the other players' ship reports. A lead who only watches
// flies no ship, so every input is ignored there.

#include "app/custom_code/games/arcade/input_mapping.h"
#include "app/custom_code/games/space_shooter/space_shooter_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

double length(QPointF p) { return std::hypot(p.x(), p.y()); }

// The angle of an offset, 0 up and positive to the right, held to -68..68.
double angleOf(double dx, double dy) { return std::clamp(std::atan2(dx, -dy) * kDegrees, -68.0, 68.0); }

}  // namespace

// ---------------------------------------------------------------- keys and movement

bool SpaceShooterRules::keyDown(int key, Feedback* fired) {
    if (monitoringOnly_) return false;
    // The key joins the held set whether or not it fires, and updateShipMovement reads that set at
    // its next step. The result is true just for Space, and fired may be null when the caller has
    // no use for the shot's feedback.
    pressedKeys_.insert(key);
    if (key != Qt::Key_Space) return false;
    Feedback shot = fire();
    if (fired) *fired = std::move(shot);
    return true;
}

void SpaceShooterRules::keyUp(int key) {
    if (monitoringOnly_) return;
    pressedKeys_.erase(key);
}

QPointF SpaceShooterRules::keyboardMoveVector() const {
    // Rebuilt from the held set on each call, so the direction follows exactly the keys not yet
    // released.
    HeldKeys held;
    for (int key : pressedKeys_) held.press(key);
    return held.moveVector();
}

void SpaceShooterRules::updateShipMovement() {
    constexpr double dt = SpaceShooter::kStepSeconds;
    // Pad and keys are added, and beyond the dead zone of 0.08 the sum gives only a direction, not
    // a speed. An input of (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8) times the top speed,
    // the same as a full push that way.
    const QPointF input = moveStick_ + keyboardMoveVector();
    const double magnitude = length(input);
    if (magnitude > 0.08) {
        const double top = SpaceShooter::kShipMaxSpeed * (adjustMode_ ? 0.8 : 1.0);
        const QPointF wanted = input / magnitude * top;
        // Each step closes a share of the gap to the wanted velocity, so the ship eases into a
        // turn. The share is held to 1, as a larger one would overshoot.
        shipVelocity_ += (wanted - shipVelocity_) * std::clamp(SpaceShooter::kShipAcceleration * dt, 0.0, 1.0);
    } else {
        // Held to 1 as well, since a greater share would turn the velocity around instead of
        // stopping it.
        shipVelocity_ *= 1 - std::clamp(SpaceShooter::kShipDamping * dt, 0.0, 1.0);
    }
    // The position is a share of the field, not pixels; setAimTowardLocal multiplies it by the
    // field's size.
    shipX_ = std::clamp(shipX_ + shipVelocity_.x() * dt, 0.14, 0.86);
    shipY_ = std::clamp(shipY_ + shipVelocity_.y() * dt, 0.10, 0.92);
    // At an edge only the velocity pointing outward is dropped. The ship still slides along the
    // edge, and it answers at once when steered back.
    if ((shipX_ <= 0.14 && shipVelocity_.x() < 0) || (shipX_ >= 0.86 && shipVelocity_.x() > 0)) shipVelocity_.setX(0);
    if ((shipY_ <= 0.10 && shipVelocity_.y() < 0) || (shipY_ >= 0.92 && shipVelocity_.y() > 0)) shipVelocity_.setY(0);
}

// ---------------------------------------------------------------- pads

void SpaceShooterRules::movePadDown(int pointer, QPointF local, double padSize) {
    // One pointer owns the pad until it lifts; a second finger is ignored and does not take over.
    if (monitoringOnly_ || movePadPointer_) return;
    movePadPointer_ = pointer;
    movePadMove(pointer, local, padSize);
}

void SpaceShooterRules::movePadMove(int pointer, QPointF local, double padSize) {
    if (movePadPointer_ != pointer) return;
    moveStick_ = stickDeflection(local, QSizeF(padSize, padSize), 0.33, 0.08);
}

void SpaceShooterRules::movePadUp(int pointer) {
    if (movePadPointer_ != pointer) return;
    // Lifting centres the stick but keeps shipVelocity_, so without held keys the ship glides to
    // rest through the damping.
    movePadPointer_.reset();
    moveStick_ = QPointF();
}

void SpaceShooterRules::aimPadDown(int pointer, QPointF local) {
    if (monitoringOnly_ || aimPadPointer_) return;
    aimPadPointer_ = pointer;
    aimActive_ = true;
    aimPadMove(pointer, local);
}

void SpaceShooterRules::aimPadMove(int pointer, QPointF local) {
    if (aimPadPointer_ != pointer) return;
    const QPointF d = stickDeflection(local, QSizeF(SpaceShooter::kAimPadSize, SpaceShooter::kAimPadSize));
    const double m = length(d);
    // Near the centre the direction of so small an offset would jump about, so the stick reads as
    // centred and the angle stays where it was.
    if (m < 0.12) {
        aimStick_ = QPointF();
        return;
    }
    aimStick_ = d;
    const double target = angleOf(d.x(), d.y());
    // The further the stick is pushed, the larger the share of the gap covered per call, up to
    // 0.48. At full deflection toward 50 degrees, an angle of 0 goes to 24 and then to 36.48.
    const double blend = std::clamp(0.22 + 0.26 * std::pow(std::min(m, 1.0), 0.78), 0.22, 0.48);
    aimAngleDeg_ += (target - aimAngleDeg_) * blend;
}

void SpaceShooterRules::aimPadUp(int pointer) {
    if (aimPadPointer_ != pointer) return;
    aimPadPointer_.reset();
    aimStick_ = QPointF();
    // The tuning mode keeps the aim active between touches; elsewhere it ends with the touch.
    aimActive_ = adjustMode_;
}

// ---------------------------------------------------------------- the aim rail

void SpaceShooterRules::setAimFromDx(double x, double width) {
    if (width <= 0) return;
    // The rail spans -65..65 degrees: a quarter of the way along gives 0.25 * 130 - 65 = -32.5. A
    // point beyond either end counts as that end.
    aimAngleDeg_ = std::clamp(x / width, 0.0, 1.0) * 130 - 65;
}

void SpaceShooterRules::beginAimDrag(double x, double width) {
    if (monitoringOnly_) return;
    aimActive_ = true;
    setAimFromDx(x, width);
}

void SpaceShooterRules::updateAimDrag(double x, double width, bool primaryHeld) {
    if (monitoringOnly_ || !aimActive_) return;
    // A move without the button held ends the drag, which also covers a release that did not
    // arrive.
    if (primaryHeld) setAimFromDx(x, width);
    else endAimDrag();
}

void SpaceShooterRules::endAimDrag() {
    if (aimActive_) aimActive_ = adjustMode_;
}

// The inverse of setAimFromDx. The pads and the field can aim out to 68 degrees, past the rail's
// 65, and the clamp then rests the knob at the end.
double SpaceShooterRules::railKnobShare() const { return std::clamp((aimAngleDeg_ + 65) / 130, 0.0, 1.0); }

// ---------------------------------------------------------------- the field

bool SpaceShooterRules::isInsideControlZones(QPointF p, QSizeF field) {
    // The three circles are fixed in pixels to the lower corners and do not scale with the field.
    // In a field of 400 by 600 they lie at (66, 534) and (334, 534) with radius 64, and at (334,
    // 432) with radius 44.64.
    const double w = field.width(), h = field.height();
    auto within = [&p](QPointF c, double r) { return length(p - c) <= r; };
    return within(QPointF(66, h - 66), 64) || within(QPointF(w - 66, h - 66), 64) ||
           within(QPointF(w - 66, h - 168), 44.64);
}

void SpaceShooterRules::setAimTowardLocal(QPointF p, QSizeF field) {
    if (field.width() <= 0 || field.height() <= 0) return;
    const QPointF ship(shipX_ * field.width(), shipY_ * field.height());
    const QPointF d = p - ship;
    // A point on the ship itself has no usable direction, so the angle is kept.
    if (length(d) <= 1) return;
    // One call covers 0.38 of the gap, so a single press toward 50 degrees turns an angle of 0
    // only to 19, and further moves bring it closer. A point below the ship ends at the 68 degree
    // limit of its side.
    aimAngleDeg_ += (angleOf(d.x(), d.y()) - aimAngleDeg_) * 0.38;
}

void SpaceShooterRules::fieldPointerDown(int pointer, QPointF p, QSizeF field, bool primary) {
    // A press on a control zone belongs to the pad there and must not turn the aim as well.
    if (monitoringOnly_ || !primary || isInsideControlZones(p, field)) return;
    fieldPointer_ = pointer;
    fieldPointerLastX_ = p.x();
    setAimTowardLocal(p, field);
    aimActive_ = true;
}

void SpaceShooterRules::fieldPointerMove(int pointer, QPointF p, QSizeF field, bool primaryHeld, bool isMouse) {
    if (monitoringOnly_) return;
    // With no press in progress a mouse aims just by moving, while a touch has to press first.
    if (!fieldPointer_) {
        if (isMouse) {
            setAimTowardLocal(p, field);
            aimActive_ = true;
        }
        return;
    }
    if (*fieldPointer_ != pointer || isInsideControlZones(p, field)) return;
    if (!primaryHeld) {
        fieldPointerUp(pointer);
        return;
    }
    const double dx = p.x() - fieldPointerLastX_;
    fieldPointerLastX_ = p.x();
    // Travel is measured from the previous move, not from the press. A drag straight up or down
    // leaves the angle alone.
    if (std::abs(dx) >= 0.1) setAimTowardLocal(p, field);
}

void SpaceShooterRules::fieldPointerHover(QPointF p, QSizeF field) {
    if (monitoringOnly_) return;
    setAimTowardLocal(p, field);
    aimActive_ = true;
}

void SpaceShooterRules::fieldPointerUp(int pointer) {
    if (fieldPointer_ != pointer) return;
    fieldPointer_.reset();
    endAimDrag();
}

void SpaceShooterRules::releaseInputs() {
    // Unlike lifting a pad, this also stops the ship dead. The aim angle and aimActive_ stay as
    // they are, so callers set aimActive_ themselves.
    pressedKeys_.clear();
    moveStick_ = aimStick_ = shipVelocity_ = QPointF();
    movePadPointer_.reset();
    aimPadPointer_.reset();
    fieldPointer_.reset();
}

// ---------------------------------------------------------------- tuning mode

bool SpaceShooterRules::setAdjustMode(bool on) {
    // Only switching on can be refused. Switching off also resets the clock, the lives and the
    // field and leaves an empty round, which toggleAdjustMode then fills with startRound.
    if (on && (!adjustAllowed_ || inRoom_)) return false;
    adjustMode_ = aimActive_ = on;
    ended_ = false;
    phase_ = ShooterPhase::playing;
    timeLeft_ = tuning_.roundSeconds;
    lives_ = tuning_.initialLives;
    targets_.clear();
    bonuses_.clear();
    bolts_.clear();
    hintMain_.clear();
    hintSub_.clear();
    shipX_ = shipCenterX_;
    shipY_ = shipCenterY_;
    // Leaves aimActive_ alone, so the value set above survives.
    resetRoundInputs();
    return true;
}

bool SpaceShooterRules::toggleAdjustMode(bool on, const QList<PromptCard>& pool) {
    if (inRoom_ || !adjustAllowed_) return false;
    tuningDirty_ = false;
    if (on) return setAdjustMode(true);
    // The mode must be off before the round is built: buildRoundPayload leaves out the mini-boss
    // while it is on, and writes the flag into the payload, from which loading would switch it on
    // again.
    setAdjustMode(false);
    startRound(pool);
    return true;
}

void SpaceShooterRules::restartWithCurrentTuning(const QList<PromptCard>& pool) {
    // The payload carries the tuning, baseFallSpeed included, so loading reads the tuned values
    // back instead of taking those of the difficulty.
    startRound(pool);
    ended_ = cleared_ = false;
    tuningDirty_ = false;
    releaseInputs();
}

// ---------------------------------------------------------------- tuning panel

double SpaceShooterRules::tuningValue(TuningSlider slider) const {
    switch (slider) {
    case TuningSlider::shipCenterX: return shipCenterX_;
    case TuningSlider::shipCenterY: return shipCenterY_;
    case TuningSlider::shipVisualAngleOffsetDeg: return shipVisualAngleOffsetDeg_;
    case TuningSlider::roundSeconds: return tuning_.roundSeconds;
    case TuningSlider::initialLives: return tuning_.initialLives;
    case TuningSlider::targetCount: return tuning_.targetCount;
    case TuningSlider::targetSpawnInterval: return tuning_.targetSpawnInterval;
    case TuningSlider::baseFallSpeed: return tuning_.baseFallSpeed;
    case TuningSlider::speedVariance: return tuning_.speedVariance;
    case TuningSlider::driftAmplitude: return tuning_.driftAmplitude;
    case TuningSlider::shotSpeed: return tuning_.shotSpeed;
    case TuningSlider::hitRadius: return tuning_.hitRadius;
    }
    return 0;
}

void SpaceShooterRules::setTuningValue(TuningSlider slider, double value) {
    const TuningSliderSpec& spec = tuningSlider(slider);
    // NaN would pass through the clamp unchanged, and rounding it has no specified result.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, spec.min, spec.max);
    const int whole = int(std::lround(value));
    switch (slider) {
    // The ship moves along with its start position, so the change takes effect at once.
    case TuningSlider::shipCenterX: shipCenterX_ = shipX_ = value; break;
    case TuningSlider::shipCenterY: shipCenterY_ = shipY_ = value; break;
    case TuningSlider::shipVisualAngleOffsetDeg: shipVisualAngleOffsetDeg_ = value; break;
    case TuningSlider::roundSeconds:
        // From the next frame the tuning mode holds the clock at the new length.
        tuning_.roundSeconds = value;
        // Shortening cuts the time left and lengthening does not add to it: with 40 s left, a
        // length of 30 leaves 30 and a length of 60 leaves 40.
        timeLeft_ = std::min(timeLeft_, value);
        break;
    case TuningSlider::initialLives:
        tuning_.initialLives = whole;
        // Outside the tuning mode the running round keeps its lives, and the new number counts
        // from the next round built.
        if (adjustMode_) lives_ = whole;
        break;
    case TuningSlider::targetCount: tuning_.targetCount = whole; break;
    case TuningSlider::targetSpawnInterval: tuning_.targetSpawnInterval = value; break;
    case TuningSlider::baseFallSpeed: tuning_.baseFallSpeed = value; break;
    case TuningSlider::speedVariance: tuning_.speedVariance = value; break;
    case TuningSlider::driftAmplitude: tuning_.driftAmplitude = value; break;
    case TuningSlider::shotSpeed: tuning_.shotSpeed = value; break;
    case TuningSlider::hitRadius: tuning_.hitRadius = value; break;
    }
    if (spec.gameplay) tuningDirty_ = true;
}

void SpaceShooterRules::applyPreset(const QString& difficulty) {
    setDifficulty(difficulty);
    tuningDirty_ = true;
}

// ---------------------------------------------------------------- room ships

Json SpaceShooterRules::shipReport() const {
    // The keys must match those takeShipReport reads. Positions go out as shares of the field, so
    // fields of different sizes agree on them.
    Json j = Json::object();
    j["x"] = shipX_;
    j["y"] = shipY_;
    j["angle"] = aimAngleDeg_;
    return j;
}

bool SpaceShooterRules::takeShipReport(const GameEvent& event, const QString& ownName, long long nowMs) {
    // A report under the player's own name is dropped, so the own ship never becomes a remote one.
    if (event.event != QLatin1String(SpaceShooter::kShipEvent) || !event.from || event.from->isEmpty() ||
        *event.from == ownName)
        return false;
    auto number = [&event](const char* key) -> std::optional<double> {
        const auto it = event.data.find(key);
        if (it == event.data.end() || !it->is_number()) return std::nullopt;
        const double v = it->get<double>();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    // A report needs both coordinates; without them nothing is stored and no old ship is swept. A
    // missing angle counts as 0, straight up.
    const std::optional<double> x = number("x"), y = number("y");
    if (!x || !y) return false;
    RemoteShip ship;
    ship.x = std::clamp(*x, 0.0, 1.0);
    ship.y = std::clamp(*y, -1.0, 1.2);
    ship.angle = std::clamp(number("angle").value_or(0), -180.0, 180.0);
    ship.seenMs = nowMs;
    remoteShips_.insert(*event.from, ship);
    // Old ships are swept whenever a report is accepted. The one just stored has age 0, and erase
    // returns the next entry, so the loop advances only when nothing was removed.
    for (auto it = remoteShips_.begin(); it != remoteShips_.end();) {
        if (nowMs - it->seenMs > SpaceShooter::kShipExpiryMs) it = remoteShips_.erase(it);
        else ++it;
    }
    return true;
}

}  // namespace quillon
