/*
 * Turns a percentage into display data by testing thresholds from the highest down, so the first
 * match wins and the order of the tests matters.
 */
#include "app/custom_code/widgets/oral_control/oral_score_scale.h"

#include <cmath>

namespace quillon::oral {

using namespace Qt::StringLiterals;

ResultBand resultBand(double percent) {
    // The fraction is cut, not rounded: 89.9 becomes 89 and stays in the 80 band.
    const int p = int(std::trunc(percent));
    if (p >= 90) return {QColor(76, 175, 80), u"🌟"_s, u"Excellent!"_s, u"太棒了！"_s};
    if (p >= 80) return {QColor(102, 187, 106), u"😊"_s, u"Great job!"_s, u"表现很好！"_s};
    if (p >= 70) return {QColor(255, 167, 38), u"👍"_s, u"Good effort!"_s, u"不错哦！"_s};
    if (p >= 60) return {QColor(255, 112, 67), u"💪"_s, u"Keep going!"_s, u"继续加油！"_s};
    if (p >= 1) return {QColor(239, 83, 80), u"🌱"_s, u"Practice more!"_s, u"多多练习！"_s};
    return {QColor(92, 107, 192), u"📊"_s, u"Your Results"_s, u"你的成绩"_s};
}

// Repeats the thresholds of resultBand, so change both together; here 0 falls through to the
// seedling.
QString bandEmoji(double percent) {
    const int p = int(std::trunc(percent));
    if (p >= 90) return u"🌟"_s;
    if (p >= 80) return u"😊"_s;
    if (p >= 70) return u"👍"_s;
    if (p >= 60) return u"💪"_s;
    return u"🌱"_s;
}

}  // namespace quillon::oral
