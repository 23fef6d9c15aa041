#pragma once
// The band a composition's result falls in and the emoji of a single score
// bar, each chosen by the integer part of the score's percentage of its
// rubric's maximum (rubric_scale.h), as the oral screen chooses them.

#include <QColor>
#include <QString>

namespace quillon {

struct CompBand {
    QString english;
    QString chinese;
    QString emoji;
    QColor color;
};

CompBand compBandFor(double percent);
QString compScoreEmoji(double percent);

}  // namespace quillon
