/*
 * Holds the rows that the tuning panel lays out, paints and hit-tests from, with the arithmetic
 * between a pointer's x, a slider's value and its share of the track. A press or drag turns x into
 * a stepped value through tuningSliderValue; painting turns the value back into a fraction through
 * tuningSliderShare. The panel indexes its rectangles by row position, so the rows must keep the
 * ship sliders first.
 */
#include "app/custom_code/games/space_shooter/space_shooter_tuning.h"

#include <algorithm>
#include <cmath>

namespace quillon {

// In the whole-number rows divisions equals max - min, such as 98 for 22 to 120, so a step is
// exactly 1.
const std::array<TuningSliderSpec, kShipSliders + kGameplaySliders>& tuningSliders() {
    // The round length starts at 22 s: below it the round generator's spawn ranges run empty.
    static const std::array<TuningSliderSpec, kShipSliders + kGameplaySliders> specs{{
        {TuningSlider::shipCenterX, "shipCenterX: ", 0.35, 0.75, 80, 2, false, false},
        {TuningSlider::shipCenterY, "shipCenterY: ", 0.75, 0.98, 92, 2, false, false},
        {TuningSlider::shipVisualAngleOffsetDeg, "shipVisualAngleOffsetDeg: ", -120, 40, 160, 1, false, false},
        {TuningSlider::roundSeconds, "roundSeconds: ", 22, 120, 98, 0, true, true},
        {TuningSlider::initialLives, "initialLives: ", 1, 8, 7, 0, true, true},
        {TuningSlider::targetCount, "targetCount: ", 12, 80, 68, 0, true, true},
        {TuningSlider::targetSpawnInterval, "targetSpawnInterval: ", 0.2, 1.0, 80, 2, false, true},
        {TuningSlider::baseFallSpeed, "baseFallSpeed: ", 0.05, 0.3, 100, 3, false, true},
        {TuningSlider::speedVariance, "speedVariance: ", 0, 0.05, 100, 3, false, true},
        {TuningSlider::driftAmplitude, "driftAmplitude: ", 0, 0.006, 120, 4, false, true},
        {TuningSlider::shotSpeed, "shotSpeed: ", 0.8, 2.2, 140, 2, false, true},
        {TuningSlider::hitRadius, "hitRadius: ", 0.04, 0.16, 120, 3, false, true},
    }};
    return specs;
}

const TuningSliderSpec& tuningSlider(TuningSlider id) {
    for (const TuningSliderSpec& s : tuningSliders())
        if (s.id == id) return s;
    // Reached only by an id that has no row; it then gets the shipCenterX row.
    return tuningSliders().front();
}

// For hitRadius (0.04 to 0.16 in 120 divisions) a step is 0.001, so x = 50 on a width of 200 lands
// on step 30 and gives 0.07.
double tuningSliderValue(const TuningSliderSpec& spec, double x, double width, double current) {
    // The negated test refuses a NaN width as well as zero and negative ones.
    if (!(width > 0) || !std::isfinite(x)) return current;
    const double t = std::clamp(x / width, 0.0, 1.0);
    const double span = spec.max - spec.min;
    const double step = span / std::max(spec.divisions, 1);
    // std::round takes halves away from zero.
    const double value = spec.min + std::round(t * span / step) * step;
    // The multiplied step can pass max by a rounding error, so the result is clamped again.
    return std::clamp(value, spec.min, spec.max);
}

double tuningSliderShare(const TuningSliderSpec& spec, double value) {
    const double span = spec.max - spec.min;
    if (!(span > 0)) return 0;
    return std::clamp((value - spec.min) / span, 0.0, 1.0);
}

QString tuningSliderLine(const TuningSliderSpec& spec, double value) {
    const QString shown = spec.whole ? QString::number(std::lround(value)) : QString::number(value, 'f', spec.decimals);
    return QString::fromLatin1(spec.label) + shown;
}

}  // namespace quillon
