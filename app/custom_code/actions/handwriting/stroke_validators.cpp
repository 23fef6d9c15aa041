/*
 * Scores how well a drawn stroke follows the expected one, with a separate rule for each shape
 * class. Dots compare positions only; horizontal and vertical strokes share one routine that
 * returns at the first failed test; diagonals are graded by quadrant and angle; complex strokes
 * start at full marks and collect penalties. Scores depend only on the points passed in, and the
 * trace merely receives the reasons.
 */
#include "app/custom_code/actions/handwriting/stroke_validators.h"

#include "app/custom_code/actions/handwriting/trace_format.h"

#include <QStringList>

#include <algorithm>
#include <numbers>

namespace quillon {

using namespace trace_format;
using std::numbers::pi;

double _validateDot(const StrokePoints& user, const StrokePoints& expected, const StrokeTrace& trace) {
    if (user.isEmpty() || expected.isEmpty()) {
        trace.line(QStringLiteral("  DOT - Empty stroke data, returning 0%"));
        return 0;
    }
    const StrokeBox u = StrokeBox::of(user);
    const StrokeBox e = StrokeBox::of(expected);
    const double d = std::hypot(u.centreX() - e.centreX(), u.centreY() - e.centreY());
    double score;
    // The first three bands join without a step: d = 0.06 gives 0.925 and d = 0.15 gives 0.70. At
    // 0.25 the score drops from about 0.35 to 0.2, and it reaches the floor of 0.1 at d = 0.5.
    if (d < 0.12)
        score = 0.85 + 0.15 * (1 - d / 0.12);
    else if (d < 0.18)
        score = 0.55 + 0.30 * (1 - (d - 0.12) / 0.06);
    else if (d < 0.25)
        score = 0.35 + 0.20 * (1 - (d - 0.18) / 0.07);
    else
        score = std::max(0.1, 0.3 - 0.4 * d);
    if (trace.enabled())
        trace.line(QStringLiteral("  DOT - Expected: (%1,%2), User: (%3,%4), Distance: %5 => %6%")
                       .arg(fixed(e.centreX(), 3), fixed(e.centreY(), 3), fixed(u.centreX(), 3), fixed(u.centreY(), 3),
                            fixed(d, 3), percent(score)));
    return score;
}

namespace {

// Horizontal and vertical strokes share one rule with the axes swapped. The
// expected chord gives the way the stroke must go along its axis: the class
// holds strokes of either way (a chord at 170 degrees is horizontal), and a
// fixed left-to-right or top-to-bottom rule rejected those drawn exactly as
// shown.
struct AxisRule {
    const char* name;       // "HORIZONTAL"
    const char* delta;      // "dx"
    const char* wayFlag;    // "isLeftToRight"
    const char* forwards;   // "left-to-right": the wrong way of a backward stroke
    const char* backwards;  // "right-to-left"
    const char* notAxis;    // "Not horizontal"
    const char* passFlag;   // "L-to-R"
    // Selects the coordinate that is judged and the penalty for leaning off the axis; the other
    // fields only feed the trace.
    bool horizontal;
};

// Tests the lean, then the overall way, then the way at the start; the first failure fixes the
// score. The factor f for an unexpected turn multiplies whichever score results, so a turn lowers
// failures as well as passes.
double validateAlongAxis(const StrokePoints& user, QPointF expectedChord, const StrokePoints& median,
                         const AxisRule& rule, const StrokeTrace& trace) {
    const auto n = user.size();
    const QString name = QString::fromLatin1(rule.name);
    // Besides having no direction, a single point would make the divisor n - 1 below zero.
    if (n < 2) {
        trace.line(QStringLiteral("  %1 - Too few points (%2), returning 30%").arg(name).arg(n));
        return 0.3;
    }
    // The model traced as evenly as a pen reports: a turn or a backward start
    // that the model has itself (a hooked pie, a shu zhe whose chord reads
    // horizontal) is the stroke's shape, not the pupil's fault, and once
    // refused exact traces of such strokes.
    // Sampled as densely as the pupil's points, so both see the same sections.
    const double spacing = std::max(0.001, pathLength(median) / double(n - 1));
    const StrokePoints model = median.size() >= 2 ? resampleEvenly(median, spacing) : StrokePoints();
    const bool turns = _hasSignificantTurns(user);
    // Without a usable median the model counts as having no turn, so a turn by the pupil is then
    // charged in full.
    const bool modelTurns = !model.isEmpty() && _hasSignificantTurns(model);
    const double f = turns && !modelTurns ? 0.4 : 1.0;
    const QPointF v = user.back() - user.front();
    const double along = rule.horizontal ? v.x() : v.y();
    // An expected chord with no extent along the axis counts as forwards, that is rightwards or
    // downwards.
    const double way = (rule.horizontal ? expectedChord.x() : expectedChord.y()) < 0 ? -1 : 1;
    const double theta = std::abs(vectorAngle(v));
    // The deviation ignores which way the stroke runs: a chord at 170 degrees is 10 degrees off
    // horizontal. The way is tested separately below.
    const double dev = rule.horizontal ? std::min(theta, pi - theta) : std::abs(theta - pi / 2);
    if (trace.enabled()) {
        trace.line(QStringLiteral("  %1 CHECK: start=%2, end=%3").arg(name, point(user.front()), point(user.back())));
        trace.line(QStringLiteral("  %1 CHECK: %2=%3, %4=%5")
                       .arg(name, QString::fromLatin1(rule.delta), fixed(along, 4), QString::fromLatin1(rule.wayFlag),
                            flag(along > 0)));
    }
    // The horizontal rule measures how far past 45 degrees the stroke leans,
    // the vertical one its whole deviation: the two differ on purpose.
    const bool offAxis = rule.horizontal ? (theta >= pi / 4 && theta <= 3 * pi / 4) : dev >= pi / 4;
    if (offAxis) {
        // At exactly 45 degrees the horizontal rule gives 0.3 and the vertical one 0.05; at right
        // angles to the axis they give 0.05 and 0, all before the factor f.
        const double score = std::max(0.0, 0.3 - (rule.horizontal ? dev - pi / 4 : dev) / pi) * f;
        if (trace.enabled())
            trace.line(QStringLiteral("  %1 - FAIL: %2, angle: %3° => %4%")
                           .arg(name, QString::fromLatin1(rule.notAxis), degrees(vectorAngle(v)), percent(score)));
        return score;
    }
    // Multiplying by the expected way makes a correct stroke positive in either direction: -0.4
    // along a leftward chord gives 0.4. Zero fails too, so a stroke ending where it began cannot
    // pass.
    if (along * way <= 0) {
        if (trace.enabled())
            trace.line(QStringLiteral("  %1 - FAIL: Wrong direction (%2), %3=%4 => 25.0%")
                           .arg(name, QString::fromLatin1(way > 0 ? rule.backwards : rule.forwards),
                                QString::fromLatin1(rule.delta), fixed(along, 3)));
        return 0.25 * f;
    }
    // The chord can point the right way although the pen first moved backwards, so the direction
    // near the start is sampled separately.
    const QPointF start = _getDirectionAt(user, 0.3);
    const QPointF modelStart = model.isEmpty() ? QPointF() : _getDirectionAt(model, 0.3);
    const bool modelStartsBackwards =
        !model.isEmpty() && (rule.horizontal ? modelStart.x() : modelStart.y()) * way <= 0;
    if ((rule.horizontal ? start.x() : start.y()) * way <= 0 && !modelStartsBackwards) {
        trace.line(QStringLiteral("  %1 - FAIL: Started wrong direction => 30.0%").arg(name));
        return 0.3 * f;
    }
    // Leaning costs up to a fifth: 22.5 degrees off the axis scores 0.9, or 0.36 with an
    // unexpected turn.
    double score = (1 - 0.2 * dev / (pi / 4)) * f;
    // The chord is measured here, not the path, so a long stroke that returns close to its start
    // is halved as well.
    if (vectorLength(v) < 0.05) score /= 2;
    if (trace.enabled())
        trace.line(QStringLiteral("  %1 - PASS: Angle: %2°, %3: %4, Has turn: %5 => %6%")
                       .arg(name, degrees(vectorAngle(v)), QString::fromLatin1(rule.passFlag), flag(along > 0),
                            flag(turns), percent(score)));
    return score;
}

}  // namespace

double _validateHorizontal(const StrokePoints& user, QPointF expectedChord, const StrokeTrace& trace,
                           const StrokePoints& expected) {
    // The fields are filled by position. The seven texts share one type, so swapping two would
    // still compile and only mislabel the trace.
    static const AxisRule rule{"HORIZONTAL", "dx", "isLeftToRight", "left-to-right", "right-to-left", "Not horizontal",
                               "L-to-R",     true};
    return validateAlongAxis(user, expectedChord, expected, rule, trace);
}

double _validateVertical(const StrokePoints& user, QPointF expectedChord, const StrokeTrace& trace,
                         const StrokePoints& expected) {
    static const AxisRule rule{"VERTICAL",      "dy",           "isTopToBottom", "top-to-bottom",
                               "bottom-to-top", "Not vertical", "T-to-B",        false};
    return validateAlongAxis(user, expectedChord, expected, rule, trace);
}

// The quadrant is decided first and the angle matters only inside the right one: a chord wrong on
// one axis scores 0.35 and one wrong on both 0.15, however close the angles are.
double _validateDiagonal(const StrokePoints& user, QPointF e, const StrokeTrace& trace) {
    const auto n = user.size();
    if (n < 2) {
        trace.line(QStringLiteral("  DIAGONAL - Too few points (%1), returning 30%").arg(n));
        return 0.3;
    }
    const QPointF v = user.back() - user.front();
    const double diff = foldedDifference(vectorAngle(v), vectorAngle(e));
    // Zero counts as not positive, so a perfectly vertical chord is grouped with the leftward
    // ones.
    const bool sameH = (v.x() > 0) == (e.x() > 0);
    const bool sameV = (v.y() > 0) == (e.y() > 0);
    double score;
    if (sameH && sameV) {
        // 30 degrees off gives 0.85. The next band falls more gently, because it divides by pi: 75
        // degrees off gives 0.675.
        if (diff < pi / 3)
            score = 1 - 0.3 * diff / (pi / 3);
        else if (diff < pi / 2)
            score = 0.7 - 0.3 * (diff - pi / 3) / pi;
        else
            score = 0.55;
    } else if (sameH || sameV) {
        score = 0.35;
    } else {
        score = 0.15;
    }
    if (vectorLength(v) < 0.05) score /= 2;
    if (trace.enabled())
        trace.line(
            QStringLiteral("  DIAGONAL - User angle: %1°, Expected: %2°, Same dir: H=%3 V=%4 => Final: %5%")
                .arg(degrees(vectorAngle(v)), degrees(vectorAngle(e)), flag(sameH), flag(sameV), percent(score)));
    return score;
}

// Compares the directions at a fifth and four fifths of the way. The model decides which checks
// apply: its dominant axis at the start selects the start check, and a change of direction above
// 45 degrees switches on the turn checks. Several faults can lower the same score.
double _validateComplex(const StrokePoints& user, const StrokePoints& median, const StrokeTrace& trace) {
    const auto n = user.size();
    const auto m = median.size();
    if (n < 2 || m < 2) {
        trace.line(QStringLiteral("  COMPLEX - Too few points (user: %1, expected: %2), returning 30%").arg(n).arg(m));
        return 0.3;
    }
    // Points 0.005 apart: at least six of them in the shortest piece the
    // samples span (a fifth of a stroke at least 0.15 long).
    const StrokePoints expected = resampleEvenly(median, 0.005);
    const QPointF uS = _getDirectionAt(user, 0.2);
    const QPointF uE = _getDirectionAt(user, 0.8);
    const QPointF eS = _getDirectionAt(expected, 0.2);
    const QPointF eE = _getDirectionAt(expected, 0.8);
    const double tau = _angleDifference(eS, eE);
    const bool turns = tau > pi / 4;
    // A direction at exactly 45 degrees sets neither flag, which skips the start-way check and the
    // check of the axis after the turn.
    const bool startH = std::abs(eS.x()) > std::abs(eS.y());
    const bool startV = std::abs(eS.y()) > std::abs(eS.x());
    const bool endV = std::abs(eE.y()) > std::abs(eE.x());
    const bool endH = std::abs(eE.x()) > std::abs(eE.y());
    // A model going right and then down has a turn of 90 degrees and sets only this flag. One that
    // turns back along the same axis sets neither flag, and then only the presence of a turn is
    // checked.
    const bool hThenV = startH && endV && turns;
    const bool vThenH = startV && endH && turns;
    if (trace.enabled())
        trace.line(QStringLiteral("  COMPLEX pattern - Start H:%1 V:%2, End H:%3 V:%4, Turn:%5°")
                       .arg(flag(startH), flag(startV), flag(endH), flag(endV), degrees(tau)));

    double score = 1.0;
    QStringList issues;
    const auto way = [](bool positive, const char* yes, const char* no) {
        // The arrows in these texts lie outside Latin-1, so the literals are decoded as UTF-8.
        return QString::fromUtf8(positive ? yes : no);
    };
    if (startH && (eS.x() > 0) != (uS.x() > 0)) {
        issues.append(QStringLiteral("Start direction wrong (expected %1, got %2)")
                          .arg(way(eS.x() > 0, "L→R", "R→L"), way(uS.x() > 0, "L→R", "R→L")));
        score = 0.3;
    } else if (startV && (eS.y() > 0) != (uS.y() > 0)) {
        issues.append(QStringLiteral("Start direction wrong (expected %1, got %2)")
                          .arg(way(eS.y() > 0, "T→B", "B→T"), way(uS.y() > 0, "T→B", "B→T")));
        score = 0.3;
    }
    if (turns) {
        if (!_hasSignificantTurns(user)) {
            issues.append(QStringLiteral("No turn detected (expected turn of %1°)").arg(degrees(tau, 0)));
            // A missing turn ends the turn checks, so it is not charged a second time for the
            // direction after it.
            score *= 0.4;
        } else if (hThenV || vThenH) {
            // After the turn the stroke must run along the other axis, and forwards.
            const double onAxis = hThenV ? uE.y() : uE.x();
            const double offAxis = hThenV ? uE.x() : uE.y();
            // A tie between the two components counts as off the axis.
            if (!(std::abs(onAxis) > std::abs(offAxis))) {
                issues.append(hThenV ? QStringLiteral("After turn should be vertical")
                                     : QStringLiteral("After turn should be horizontal"));
                score *= 0.6;
            } else if (!(onAxis > 0)) {
                issues.append(hThenV ? QStringLiteral("After turn should go DOWN, not up")
                                     : QStringLiteral("After turn should go RIGHT, not left"));
                score *= 0.4;
            }
        }
    }
    const double delta = _angleDifference(uS, eS);
    if (delta > pi / 3) {
        issues.append(QStringLiteral("Start angle too different (%1° off)").arg(degrees(delta, 0)));
        // The factor starts near 0.67 just above 60 degrees and stays at 0.5 from 90 degrees on. A
        // straight leftward stroke against a model going right and then down gets 0.3 for its
        // start, 0.12 after the missing turn and 0.06 here.
        score *= std::max(0.5, 1 - delta / pi);
    }
    if (trace.enabled()) {
        if (issues.isEmpty())
            trace.line(QStringLiteral("  COMPLEX - PASS: All checks passed => %1%").arg(percent(score)));
        else
            trace.line(
                QStringLiteral("  COMPLEX - Issues: %1 => %2%").arg(issues.join(QStringLiteral(", ")), percent(score)));
    }
    return score;
}

}  // namespace quillon
