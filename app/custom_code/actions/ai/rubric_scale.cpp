/*
 * Derives score maxima from the headings inside a rubric's text and places scores on them, so
 * scale and rubric cannot drift apart.
 */
#include "app/custom_code/actions/ai/rubric_scale.h"

#include "app/custom_code/actions/ai/moe_standard.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quillon {

RubricScale rubricScale(const QString& rubric) {
    // Band lines such as "5分" do not match, as no full-width bracket precedes them.
    static const QRegularExpression heading(QStringLiteral("（(\\d+)分"));
    QList<double> points;
    for (auto it = heading.globalMatch(rubric); it.hasNext();) {
        const double value = it.next().captured(1).toDouble();
        if (value > 0) points.append(value);
    }
    if (points.isEmpty()) return {};
    if (points.size() == 1) return {points[0], points[0], points[0], points[0]};
    double sum = 0;
    for (double p : points) sum += p;
    // Rubric B's headings 20 and 15 give content 20, expression 15, overall 35 and item 20.
    return {points[0], points[1], sum, *std::max_element(points.begin(), points.end())};
}

// An index out of range finds no rubric and so gets the default scale of 100.
RubricScale rubricScaleFor(bool oral, std::optional<int> gradeIndex) {
    return rubricScale(moeStandardFor(oral, gradeIndex.value_or(2)).value_or(QString()));
}

double barFraction(double score, double maximum) {
    if (!(maximum > 0) || !std::isfinite(score)) return 0.0;
    return std::clamp(score / maximum, 0.0, 1.0);
}

}  // namespace quillon
