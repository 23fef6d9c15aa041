/*
 * Drops the fraction of a percentage and tests the cut-offs from the highest down, so the first
 * one reached decides the result. Both functions share the cut-offs from 60 up and differ at the
 * bottom.
 */
#include "app/custom_code/widgets/comp_control/comp_band.h"

#include <cmath>

namespace quillon {

CompBand compBandFor(double percent) {
    // Nothing is rounded up: 89.9 becomes 89 and stays in the band from 80.
    const double whole = std::trunc(percent);
    if (whole >= 90)
        return {QStringLiteral("Excellent!"), QStringLiteral("太棒了！"), QStringLiteral("🌟"), QColor(76, 175, 80)};
    if (whole >= 80)
        return {QStringLiteral("Great job!"), QStringLiteral("表现很好！"), QStringLiteral("😊"), QColor(102, 187, 106)};
    if (whole >= 70)
        return {QStringLiteral("Good effort!"), QStringLiteral("不错哦！"), QStringLiteral("👍"), QColor(255, 167, 38)};
    if (whole >= 60)
        return {QStringLiteral("Keep going!"), QStringLiteral("继续加油！"), QStringLiteral("💪"), QColor(255, 112, 67)};
    if (whole >= 1)
        return {QStringLiteral("Practice more!"), QStringLiteral("多多练习！"), QStringLiteral("🌱"),
                QColor(239, 83, 80)};
    // Anything below 1 lands here, so 0.9 gets the neutral heading instead of a verdict.
    return {QStringLiteral("Your Results"), QStringLiteral("你的成绩"), QStringLiteral("📊"), QColor(255, 107, 107)};
}

QString compScoreEmoji(double percent) {
    const double whole = std::trunc(percent);
    if (whole >= 90) return QStringLiteral("🌟");
    if (whole >= 80) return QStringLiteral("😊");
    if (whole >= 70) return QStringLiteral("👍");
    if (whole >= 60) return QStringLiteral("💪");
    // There is no neutral case here: 0 gets the seedling too, where compBandFor gives the chart.
    return QStringLiteral("🌱");
}

}  // namespace quillon
