#pragma once
// Where a score sits on its rubric: the rubrics mark each item out of the
// points their headings give ("内容评分（10分）") and the overall out of the
// headings' sum, so a bar is filled by score / that maximum, never by a
// fixed scale of 100. Also the result bands shown above the bars.

#include <QColor>
#include <QString>

namespace quillon::oral {

struct RubricScale {
    double itemMaximum = 100.0;
    double overallMaximum = 100.0;
};

// The scale the rubric text declares; 100 for both when it declares none.
RubricScale rubricScale(const QString& rubric);

// The share of the bar a score fills, held between 0 and 1.
double barFraction(double score, double maximum);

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
