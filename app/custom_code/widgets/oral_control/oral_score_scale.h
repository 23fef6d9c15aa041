#pragma once
// The result bands of the oral screen: a score is placed on its rubric's
// scale (rubric_scale.h) and its share of the maximum, as a percentage,
// picks the band shown above the bars and each bar's emoji.

#include "app/custom_code/actions/ai/rubric_scale.h"

#include <QColor>
#include <QString>

namespace quillon::oral {

using quillon::barFraction;
using quillon::RubricScale;
using quillon::rubricScale;

struct ResultBand {
    QColor colour;
    QString emoji;
    QString english;
    QString chinese;
};

// The band of a percentage (the score on its scale, times 100, cut to a whole number).
ResultBand resultBand(double percent);
QString bandEmoji(double percent);

}  // namespace quillon::oral
