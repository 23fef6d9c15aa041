#pragma once
// Where a score sits on its rubric. The rubrics mark each part out of the
// points their headings give ("内容评分（7分）", "表达评分（8分，含发音）")
// and the whole out of the headings' sum; a rubric with one heading marks
// every score out of that heading's points. Every screen that draws a score
// as a bar or picks a band by it places it on this scale, never on a fixed
// scale of 100.

#include <QString>

#include <optional>

namespace quillon {

struct RubricScale {
    double contentMaximum = 100.0;
    double expressionMaximum = 100.0;
    double overallMaximum = 100.0;
    // The largest part (fluency is marked like the parts).
    double itemMaximum = 100.0;
};

// The scale the rubric text declares; 100 for everything when it declares none.
RubricScale rubricScale(const QString& rubric);

// The scale of the rubric an assessment is scored with: the oral or the
// composition rubric of the grade (0 to 5; Primary 3 when none).
RubricScale rubricScaleFor(bool oral, std::optional<int> gradeIndex);

// The share of the maximum a score reaches, held between 0 and 1 (0 for a
// maximum that is not above 0 or a score that is not a number).
double barFraction(double score, double maximum);

}  // namespace quillon
