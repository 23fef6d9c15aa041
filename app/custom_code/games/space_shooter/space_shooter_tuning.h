#pragma once
// The tuning panel's sliders as data: what each one writes, its range, its
// steps and how its value is shown; and the slider's pointer-to-value rule.
// The rules apply a slider's value (SpaceShooterRules::setTuningValue).

#include <QString>

#include <array>

namespace quillon {

enum class TuningSlider {
    // The ship section: act at once, never mark the tuning as changed.
    shipCenterX,
    shipCenterY,
    shipVisualAngleOffsetDeg,
    // The gameplay section: shape the next round and mark the tuning as changed.
    roundSeconds,
    initialLives,
    targetCount,
    targetSpawnInterval,
    baseFallSpeed,
    speedVariance,
    driftAmplitude,
    shotSpeed,
    hitRadius,
};

struct TuningSliderSpec {
    TuningSlider id;
    const char* label;  // "hitRadius: ", the same in both languages
    double min, max;
    int divisions;
    int decimals;  // shown; 0 for the whole-number sliders
    bool whole;    // stored as a whole number
    bool gameplay;
};

inline constexpr int kShipSliders = 3;
inline constexpr int kGameplaySliders = 9;
// The ship sliders first, then the gameplay sliders, each in the panel's order.
const std::array<TuningSliderSpec, kShipSliders + kGameplaySliders>& tuningSliders();
const TuningSliderSpec& tuningSlider(TuningSlider id);

// The value for a pointer at x on a track of width: the nearest step from
// min, held to min..max; the current value when the track has no width.
double tuningSliderValue(const TuningSliderSpec& spec, double x, double width, double current);
// Where the knob stands on the track: (value - min) / (max - min), held to 0..1.
double tuningSliderShare(const TuningSliderSpec& spec, double value);
// The line above the slider: its label and the value with its decimals ("hitRadius: 0.080").
QString tuningSliderLine(const TuningSliderSpec& spec, double value);

}  // namespace quillon
