/*
 * Scores one drawn stroke against the model's median and decides whether to accept it. judgeStroke
 * decodes the median, brings both strokes into the same units and passes them to
 * _calculateStrokeSimilarity, which classifies the expected stroke, scores position from the two
 * boxes and direction with the validator of that class, and blends the two. A length test in
 * drawing units then has the last word. Where no median can be read, a plain pixel length decides
 * instead.
 */
#include "app/custom_code/actions/handwriting/stroke_judge.h"

#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/stroke_validators.h"
#include "app/custom_code/actions/handwriting/trace_format.h"

#include <algorithm>
#include <exception>
#include <numbers>

namespace quillon {

using namespace trace_format;
using std::numbers::pi;

StrokePoints _normalizePoints(const StrokePoints& points, const WritingSurface& surface) {
    StrokePoints out;
    out.reserve(points.size());
    for (const QPointF& p : points) out.append(surface.surfaceToUnits(p));
    return out;
}

// A short point gets a placeholder rather than being dropped, so the result has as many points as
// the median.
StrokePoints _convertMedianToPoints(const QList<QList<int>>& median, const WritingSurface& surface) {
    StrokePoints out;
    out.reserve(median.size());
    for (const QList<int>& p : median) out.append(p.size() < 2 ? QPointF(0, 0) : surface.modelToUnits(p[0], p[1]));
    return out;
}

// Needs at least one point, as the ends are read. The order of the tests decides: a short stroke
// is a dot whatever its form, and a bent one is complex whatever the slope of its chord.
StrokeType _classifyStroke(const StrokePoints& e, double expectedLength) {
    if (expectedLength < 0.15) return StrokeType::dot;
    const auto m = e.size();
    if (m >= 3) {
        // Compares the heading over the first two segments with that over the last two; the limit
        // is about 50 degrees. With exactly three points both vectors are the same, so this test
        // cannot fire.
        const QPointF s = e[2] - e[0];
        const QPointF t = e[m - 1] - e[m - 3];
        if (vectorLength(s) > 0.01 && vectorLength(t) > 0.01 &&
            foldedDifference(vectorAngle(s), vectorAngle(t)) > 0.8726646)
            return StrokeType::complex;
    }
    if (_hasSignificantTurns(e)) return StrokeType::complex;
    // The absolute value treats up and down alike, so 170 and -170 degrees are both horizontal.
    // Diagonal is what remains: 30 to 60 and 120 to 150, bounds included.
    const double a = std::abs(vectorAngle(e.back() - e.front())) * 180 / pi;
    if (a < 30 || a > 150) return StrokeType::horizontal;
    if (a > 60 && a < 120) return StrokeType::vertical;
    return StrokeType::diagonal;
}

double _calculatePositionScore(double uCenterX, double uCenterY, double uMinX, double uMaxX, double uMinY, double uMaxY,
                               double eCenterX, double eCenterY, double eMinX, double eMaxX, double eMinY, double eMaxY,
                               const StrokeTrace& trace) {
    const double ox = std::max(0.0, std::min(uMaxX, eMaxX) - std::max(uMinX, eMinX));
    const double oy = std::max(0.0, std::min(uMaxY, eMaxY) - std::max(uMinY, eMinY));
    // The floor keeps the divisions below finite when the expected stroke is perfectly straight
    // along an axis. Such a box has no extent across the stroke, so its overlap there is 0 and the
    // centre distance decides: within 0.1 it still scores 0.8.
    const double w = std::max(0.01, eMaxX - eMinX);
    const double h = std::max(0.01, eMaxY - eMinY);
    const double rx = ox / w;
    const double ry = oy / h;
    const double cx = std::abs(uCenterX - eCenterX);
    const double cy = std::abs(uCenterY - eCenterY);
    if (trace.enabled()) {
        trace.line(QStringLiteral("  BBox overlap: X=%1, Y=%2").arg(fixed(rx, 2), fixed(ry, 2)));
        trace.line(QStringLiteral("  Center dist: X=%1, Y=%2").arg(fixed(cx, 2), fixed(cy, 2)));
    }
    const auto result = [&trace](double score, const QString& line) {
        trace.line(line);
        return score;
    };
    // A wide stroke by its vertical fit alone, a tall one by its horizontal
    // fit alone: overlap r and centre distance c across the stroke's length.
    const auto along = [&result](bool wide, double r, double c) {
        const QString kind = wide ? QStringLiteral("HORIZONTAL") : QStringLiteral("VERTICAL");
        const QChar axis = wide ? QLatin1Char('Y') : QLatin1Char('X');
        if (r < 0.1 && c > 0.15)
            return result(0.15, QStringLiteral("  Position (%1) - FAIL: No %2 overlap, %2 dist %3")
                                    .arg(kind)
                                    .arg(axis)
                                    .arg(fixed(c, 2)));
        // Either good overlap or a near centre is enough for a grade, so the tests must run from
        // best to worst. With r = 0.3 and c = 0.12 this one fails and the next gives 0.5 + 0.09 =
        // 0.59.
        if (r > 0.5 || c < 0.1)
            return result(0.8 + 0.2 * std::min(1.0, r),
                          QStringLiteral("  Position (%1) - PASS: %2 overlap %3").arg(kind).arg(axis).arg(fixed(r, 2)));
        // The tall case's last two lines carry no figure.
        const QString figure = wide ? QStringLiteral(": Y overlap ") + fixed(r, 2) : QString();
        if (r > 0.2 || c < 0.2)
            return result(0.5 + 0.3 * r, QStringLiteral("  Position (%1) - MARGINAL%2").arg(kind, figure));
        return result(0.25, QStringLiteral("  Position (%1) - POOR%2").arg(kind, figure));
    };
    // An expected box of 0.6 by 0.2 is wide and judged on y alone, so drawing it too short or too
    // long does not cost position here. The floored sizes are compared, so a perfectly flat stroke
    // is wide once w exceeds 0.015.
    if (w > 1.5 * h) return along(true, ry, cy);
    if (h > 1.5 * w) return along(false, rx, cx);
    const double a = (rx + ry) / 2;
    const double d = std::hypot(cx, cy);
    // Overlaps of 0.5 and 0.3 average to 0.4 and score 0.7 + 0.12 = 0.82.
    if (a > 0.3 || d < 0.15) return result(0.7 + 0.3 * a, QStringLiteral("  Position (OTHER) - PASS"));
    if (a > 0.1 || d < 0.25) return result(0.4 + 0.3 * a, QStringLiteral("  Position (OTHER) - MARGINAL"));
    return result(0.2, QStringLiteral("  Position (OTHER) - FAIL"));
}

double _calculateStrokeSimilarity(const StrokePoints& user, const StrokePoints& expected, const StrokeTrace& trace) {
    const auto n = user.size();
    const auto m = expected.size();
    trace.line(QStringLiteral("  Calculating similarity: user points=%1, expected points=%2").arg(n).arg(m));
    // Tested before the empty user stroke, so two empty strokes give 1.0. Past both returns,
    // front() and back() are valid on either list.
    if (m == 0) {
        trace.line(QStringLiteral("  Expected stroke is empty, returning 1.0"));
        return 1.0;
    }
    if (n == 0) {
        trace.line(QStringLiteral("  User stroke is empty, returning 0.0"));
        return 0.0;
    }
    const QPointF e = expected.back() - expected.front();
    const double length = vectorLength(e);
    const StrokeBox eb = StrokeBox::of(expected);
    const StrokeBox ub = StrokeBox::of(user);
    const StrokeType type = _classifyStroke(expected, length);
    if (trace.enabled()) {
        trace.line(
            QStringLiteral("  Stroke type: %1, Expected length: %2").arg(strokeTypeText(type), fixed(length, 3)));
        const auto area = [](const StrokeBox& b) {
            return QStringLiteral("X[%1-%2] Y[%3-%4]")
                .arg(fixed(b.minX, 2), fixed(b.maxX, 2), fixed(b.minY, 2), fixed(b.maxY, 2));
        };
        trace.line(QStringLiteral("  Expected area: ") + area(eb));
        trace.line(QStringLiteral("  User area: ") + area(ub));
    }
    // Computed ahead of the switch, so its trace lines appear for a dot as well, although a dot's
    // result is its validator's score alone.
    const double p = _calculatePositionScore(ub.centreX(), ub.centreY(), ub.minX, ub.maxX, ub.minY, ub.maxY,
                                             eb.centreX(), eb.centreY(), eb.minX, eb.maxX, eb.minY, eb.maxY, trace);
    double w = 0;
    switch (type) {
    case StrokeType::dot: return _validateDot(user, expected, trace);
    case StrokeType::horizontal: w = _validateHorizontal(user, e, trace, expected); break;
    case StrokeType::vertical: w = _validateVertical(user, e, trace, expected); break;
    case StrokeType::diagonal: w = _validateDiagonal(user, e, trace); break;
    case StrokeType::complex: w = _validateComplex(user, expected, trace); break;
    }
    double similarity;
    QString verdict;
    // Direction is tested before position. With w = 0.3 and a perfect p = 1 the blend would be
    // 0.44; the cap of 0.35 keeps it under judgeStroke's threshold of 0.4, so a good place cannot
    // make up for a wrong direction.
    if (w < 0.35) {
        similarity = std::min(0.35, 0.8 * w + 0.2 * p);
        verdict = QStringLiteral("  DIRECTION FAIL - Wrong direction! Direction: %1%, Position: %2% => Capped: %3%");
    } else if (p < 0.3) {
        // Here w = 1 and p = 0.25 would blend to 0.475, and the cap again holds the stroke below
        // the threshold.
        similarity = std::min(0.35, 0.3 * w + 0.7 * p);
        verdict = QStringLiteral("  POSITION FAIL - Wrong area! Direction: %1%, Position: %2% => Capped: %3%");
    } else {
        // A doubtful position weighs as much as direction, a good one less: w = 0.6 gives 0.5 with
        // p = 0.4, and 0.66 with p = 0.8.
        similarity = p < 0.5 ? 0.5 * w + 0.5 * p : 0.7 * w + 0.3 * p;
        verdict = QStringLiteral("  Direction: %1%, Position: %2% => Combined: %3%");
    }
    if (trace.enabled()) trace.line(verdict.arg(percent(w), percent(p), percent(similarity)));
    return similarity;
}

namespace {

void traceEnds(const StrokeTrace& trace, const char* stroke, const char* direction, const StrokePoints& points) {
    if (!trace.enabled() || points.size() < 2) return;
    const QPointF v = points.back() - points.front();
    trace.line(QStringLiteral("%1: first=%2, last=%3")
                   .arg(QString::fromLatin1(stroke), point(points.front()), point(points.back())));
    trace.line(
        QStringLiteral("%1: dx=%2, dy=%3").arg(QString::fromLatin1(direction), fixed(v.x(), 4), fixed(v.y(), 4)));
}

}  // namespace

StrokeJudgement judgeStroke(const StrokePoints& points, const ZiDataStruct* currentZi, int strokeIndex, double boxSide,
                            const StrokeTrace& trace) {
    const auto n = points.size();
    if (n < 2) {
        trace.line(QStringLiteral("Stroke rejected: too few points (%1)").arg(n));
        return {};
    }
    const double length = pathLength(points);
    if (trace.enabled()) trace.line(QStringLiteral("Stroke input: %1 pixels, %2 points").arg(fixed(length, 1)).arg(n));
    // The answer for each exit that has no median to score against. It is measured in surface
    // pixels, unlike the lengths compared further down, which are in drawing units.
    const StrokeJudgement byLength{length > 50, std::nullopt};
    if (!currentZi || currentZi->medians().isEmpty()) return byLength;

    try {
        const MedianList medians = MedianList::decode(currentZi->medians());
        // An index past the end leaves here. A negative one passes this test, but stroke() throws
        // on it and the catch below returns the same length verdict.
        if (strokeIndex >= medians.size()) return byLength;
        const QList<QList<int>> median = medians.stroke(strokeIndex);
        if (median.isEmpty()) return {true, std::nullopt};
        const WritingSurface surface(boxSide);
        const StrokePoints user = _normalizePoints(points, surface);
        const StrokePoints expected = _convertMedianToPoints(median, surface);
        traceEnds(trace, "USER STROKE", "USER DIRECTION", user);
        traceEnds(trace, "EXPECTED STROKE", "EXPECTED DIRECTION", expected);
        const double similarity = _calculateStrokeSimilarity(user, expected, trace);
        if (trace.enabled())
            trace.line(QStringLiteral("Stroke validation: score=%1 (threshold=0.4)").arg(fixed(similarity, 3)));
        // A stroke must also cover a good part of the model's length: a dab at
        // the start of a long stroke points the right way from the right place,
        // and direction and position alone would take it.
        const double drawn = pathLength(user);
        const double model = pathLength(expected);
        // A third of the model, and no dab, where the model is no dab itself.
        const double needed = std::max(model / 3, std::min(kDabLength, 0.75 * model));
        // A model of 0.6 needs 0.2 and one of 0.1 needs 0.04; a model of 0.04 needs only 0.03, as
        // 0.75 of its length is then the smaller bound. From 0.12 upwards the third decides.
        if (drawn < needed) {
            if (trace.enabled())
                trace.line(QStringLiteral("Stroke rejected: too short (%1 of the model stroke's %2)")
                               .arg(fixed(drawn, 3), fixed(model, 3)));
            // The score is kept with the rejection, so a refused stroke can carry a similarity
            // above 0.4.
            return {false, similarity};
        }
        return {similarity > 0.4, similarity};
    } catch (const std::exception& e) {
        // The handler spans scoring as well as decoding, so any standard exception from the block
        // ends in the length verdict rather than reaching the caller.
        trace.line(QStringLiteral("Stroke validation ERROR: ") + QString::fromUtf8(e.what()));
        trace.line(QStringLiteral("Stack trace: while decoding the medians of stroke %1").arg(strokeIndex));
        return byLength;
    }
}

bool _validateStroke(const StrokePoints& points, const ZiDataStruct* currentZi, int strokeIndex, double boxSide,
                     const StrokeTrace& trace) {
    return judgeStroke(points, currentZi, strokeIndex, boxSide, trace).accepted;
}

}  // namespace quillon
