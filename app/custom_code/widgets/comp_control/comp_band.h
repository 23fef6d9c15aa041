#pragma once
// The band a composition's overall score falls in, chosen by its integer
// part, and the emoji of a single score bar.

#include <QColor>
#include <QString>

namespace quillon {

struct CompBand {
    QString english;
    QString chinese;
    QString emoji;
    QColor color;
};

CompBand compBandFor(double overallScore);
QString compScoreEmoji(double score);

}  // namespace quillon
