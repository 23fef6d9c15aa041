// Judging a written stroke: real strokes of the shipped database traced over
// the model as the write pad draws it, and the rules' edge cases.

#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/model_trace.h"
#include "app/custom_code/actions/handwriting/stroke_judge.h"
#include "app/custom_code/actions/handwriting/stroke_validators.h"
#include "tests/handwriting/handwriting_fixtures.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <numbers>

namespace quillon {
namespace {

using test::shifted;

// What the rules make of a stroke drawn from its end to its start, and of a
// stroke of another shape in its place.
enum class Backwards { rejected, accepted, lenient };
enum class OtherShape { none, across, cornersSwapped };

struct RealStroke {
    const char* zi;
    int stroke;
    StrokeType type;
    const char* what;
    Backwards backwards;
    OtherShape otherShape;
};

// One or more strokes of every class, among them the shapes that a fixed
// direction rule or index-based sampling got wrong: a flat pie drawn right to
// left (千), the rising ti of 氵 (海), a pie-zhe (去).
//
// A dot is judged by where it lies alone, so either way is right. A complex
// stroke drawn backwards keeps some of its score when its start still points
// roughly the expected way (口's heng zhe reversed starts upwards, which the
// start test, looking only at the horizontal sense of a horizontal start,
// lets pass); those rows are not checked for it. A diagonal drawn across
// keeps one of its two senses, which the rules score 0.35 and do not cap.
const RealStroke kRealStrokes[] = {
    {"海", 0, StrokeType::dot, "dian", Backwards::accepted, OtherShape::none},
    {"我", 6, StrokeType::dot, "dian", Backwards::accepted, OtherShape::none},
    {"一", 0, StrokeType::horizontal, "heng", Backwards::rejected, OtherShape::across},
    {"千", 0, StrokeType::horizontal, "flat pie, right to left", Backwards::rejected, OtherShape::across},
    {"口", 0, StrokeType::vertical, "shu", Backwards::rejected, OtherShape::across},
    {"主", 3, StrokeType::vertical, "shu", Backwards::rejected, OtherShape::across},
    {"海", 2, StrokeType::vertical, "ti, rising steeply", Backwards::rejected, OtherShape::across},
    {"八", 0, StrokeType::diagonal, "pie", Backwards::rejected, OtherShape::none},
    {"八", 1, StrokeType::diagonal, "na", Backwards::rejected, OtherShape::none},
    {"口", 1, StrokeType::complex, "heng zhe", Backwards::lenient, OtherShape::cornersSwapped},
    {"去", 3, StrokeType::complex, "pie zhe", Backwards::lenient, OtherShape::none},
    {"马", 1, StrokeType::complex, "shu zhe zhe gou", Backwards::rejected, OtherShape::none},
};

QString label(const RealStroke& r, double box) {
    return QStringLiteral("%1 stroke %2 (%3) at box %4")
        .arg(QString::fromUtf8(r.zi))
        .arg(r.stroke)
        .arg(QString::fromUtf8(r.what))
        .arg(box);
}

double similarity(const StrokePoints& pen, const ZiDataStruct& zi, int stroke, double box) {
    return judgeStroke(pen, &zi, stroke, box).similarity.value_or(-1);
}

TEST(StrokeJudge, RealStrokesTracedOverTheDrawnModelAreAcceptedAndScoreBest) {
    for (const RealStroke& r : kRealStrokes) {
        const ZiDataStruct zi = test::shippedCharacter(QString::fromUtf8(r.zi));
        const auto median = test::medianOf(zi, r.stroke);
        for (const double box : {150.0, 600.0, 1000.0}) {
            const WritingSurface surface(box);
            const StrokePoints expected = _convertMedianToPoints(median, surface);
            EXPECT_EQ(_classifyStroke(expected, vectorLength(expected.back() - expected.front())), r.type)
                << label(r, box).toStdString();
            const StrokePoints pen = traceModelStroke(median, surface);
            const double exact = similarity(pen, zi, r.stroke, box);
            EXPECT_TRUE(_validateStroke(pen, &zi, r.stroke, box)) << label(r, box).toStdString();
            // Any shift of the same trace, by up to a tenth of the box, scores
            // no better: the judge expects the stroke where it is drawn.
            for (const double f : {0.02, 0.05, 0.1})
                for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
                    const QPointF by = d * f * box;
                    EXPECT_LE(similarity(shifted(pen, by.x(), by.y()), zi, r.stroke, box), exact + 1e-9)
                        << label(r, box).toStdString() << " shifted by " << by.x() << ", " << by.y();
                }
        }
    }
}

// The start of a pen trace, up to the given length along it (pixels),
// spread over `points` positions as a pointer reports a quick touch.
StrokePoints startOf(const StrokePoints& pen, double length, int points) {
    StrokePoints path{pen.front()};
    double walked = 0;
    for (int i = 1; i < pen.size() && walked < length; ++i) {
        const QPointF step = pen[i] - pen[i - 1];
        const double d = vectorLength(step);
        if (walked + d >= length) {
            path.append(pen[i - 1] + step * ((length - walked) / d));
            walked = length;
        } else {
            path.append(pen[i]);
            walked += d;
        }
    }
    StrokePoints out;
    const double total = pathLength(path);
    for (int k = 0; k < points; ++k) {
        // The point a fraction k / (points - 1) along the path.
        double target = total * k / (points - 1), at = 0;
        QPointF p = path.back();
        for (int i = 1; i < path.size(); ++i) {
            const double d = vectorLength(path[i] - path[i - 1]);
            if (at + d >= target) {
                p = path[i - 1] + (path[i] - path[i - 1]) * (d > 0 ? (target - at) / d : 0);
                break;
            }
            at += d;
        }
        out.append(p);
    }
    return out;
}

TEST(StrokeJudge, ADabOrAQuarterOfARealStrokeIsNoStroke) {
    for (const RealStroke& r : kRealStrokes) {
        const ZiDataStruct zi = test::shippedCharacter(QString::fromUtf8(r.zi));
        for (const double box : {150.0, 600.0, 1000.0}) {
            const StrokePoints pen = traceModelStroke(test::medianOf(zi, r.stroke), WritingSurface(box));
            const std::string where = label(r, box).toStdString();
            const double length = pathLength(pen);
            // Three points over 15 pixels where the stroke begins: the right
            // place, the right way, and no stroke.
            EXPECT_FALSE(_validateStroke(startOf(pen, std::min(15.0, length / 4), 3), &zi, r.stroke, box)) << where;
            EXPECT_FALSE(_validateStroke(startOf(pen, length / 4, 12), &zi, r.stroke, box)) << where << " quarter";
            // A little over a third of it is judged on direction and place alone.
            if (r.type != StrokeType::complex && r.type != StrokeType::dot) {
                EXPECT_TRUE(_validateStroke(startOf(pen, length * 0.36, 12), &zi, r.stroke, box))
                    << where << " a third";
            }
        }
    }
}

TEST(StrokeJudge, ExactTracesOfEveryStrokeOfTheDatabaseAreAccepted) {
    const QList<ZiDataStruct> all = test::allShippedCharacters();
    ASSERT_GT(all.size(), 9000);
    int strokes = 0;
    QStringList refused;
    for (const ZiDataStruct& zi : all) {
        const MedianList medians = MedianList::decode(zi.medians());
        for (int k = 0; k < medians.size(); ++k) {
            const StrokePoints pen = traceModelStroke(medians.stroke(k), WritingSurface(600));
            ++strokes;
            const StrokeJudgement j = judgeStroke(pen, &zi, k, 600);
            if (!j.accepted)
                refused.append(zi.zi() + QStringLiteral(" stroke ") + QString::number(k) + QStringLiteral(" (") +
                               QString::number(j.similarity.value_or(-1), 'f', 3) + QStringLiteral(", ") +
                               QString::number(
                                   pathLength(_convertMedianToPoints(medians.stroke(k), WritingSurface(600))), 'f', 3) +
                               QStringLiteral(")"));
        }
    }
    EXPECT_GT(strokes, 90000);
    EXPECT_TRUE(refused.isEmpty()) << refused.size()
                                   << " refused: " << refused.mid(0, 20).join(QStringLiteral(", ")).toStdString();
}

// The stroke with its corners visited in the other order: a heng-zhe drawn
// down and then across.
StrokePoints cornersSwapped(const StrokePoints& pen) {
    const QPointF a = pen.front();
    const QPointF c = pen.back();
    return resampleEvenly({a, QPointF(a.x(), c.y()), c}, 3);
}

// A straight stroke at right angles to the chord, through its middle.
StrokePoints perpendicular(const StrokePoints& pen) {
    const QPointF mid = (pen.front() + pen.back()) / 2;
    const QPointF v = pen.back() - pen.front();
    const QPointF across(-v.y(), v.x());
    return resampleEvenly({mid - across / 2, mid + across / 2}, 3);
}

TEST(StrokeJudge, RealStrokesDrawnElsewhereBackwardsOrOfAnotherShapeAreRejected) {
    const double box = 600;
    const WritingSurface surface(box);
    for (const RealStroke& r : kRealStrokes) {
        const ZiDataStruct zi = test::shippedCharacter(QString::fromUtf8(r.zi));
        const StrokePoints pen = traceModelStroke(test::medianOf(zi, r.stroke), surface);
        const std::string where = label(r, box).toStdString();
        const auto accepted = [&](const StrokePoints& p) { return _validateStroke(p, &zi, r.stroke, box); };

        // A tenth of the box off is within the position tolerance; half the
        // box off is not.
        EXPECT_TRUE(accepted(shifted(pen, 0.1 * box, 0))) << where;
        EXPECT_TRUE(accepted(shifted(pen, 0, 0.1 * box))) << where;
        EXPECT_FALSE(accepted(shifted(pen, 0.5 * box, 0.5 * box))) << where;
        EXPECT_FALSE(accepted(shifted(pen, -0.5 * box, -0.5 * box))) << where;

        if (r.backwards != Backwards::lenient) {
            EXPECT_EQ(accepted(StrokePoints(pen.rbegin(), pen.rend())), r.backwards == Backwards::accepted)
                << where << " backwards";
        }
        // Too short: a single position is no stroke.
        EXPECT_FALSE(accepted(pen.mid(0, 1))) << where;
        if (r.otherShape == OtherShape::across) {
            EXPECT_FALSE(accepted(perpendicular(pen))) << where << " drawn across";
        } else if (r.otherShape == OtherShape::cornersSwapped) {
            EXPECT_FALSE(accepted(cornersSwapped(pen))) << where << " corners swapped";
        }
    }
}

TEST(StrokeJudge, WithoutAUsableMedianTheStrokeIsJudgedByItsLength) {
    const StrokePoints fifty{{10, 10}, {40, 50}};         // 50 px
    const StrokePoints longer{{10, 10}, {40.06, 50.08}};  // 50.1 px
    const ZiDataStruct none({.zi = QStringLiteral("天")});
    const ZiDataStruct oneStroke({.zi = QStringLiteral("一"), .medians = QStringLiteral("[[[100,400],[900,400]]]")});
    for (const ZiDataStruct* zi : {static_cast<const ZiDataStruct*>(nullptr), &none}) {
        EXPECT_FALSE(_validateStroke(fifty, zi, 0, 600));
        EXPECT_TRUE(_validateStroke(longer, zi, 0, 600));
    }
    // The due stroke lies beyond the medians.
    EXPECT_FALSE(_validateStroke(fifty, &oneStroke, 1, 600));
    EXPECT_TRUE(_validateStroke(longer, &oneStroke, 1, 600));
    EXPECT_FALSE(_validateStroke({{10, 10}}, nullptr, 0, 600));  // one point: rejected outright

    // Medians that cannot be read: the error is traced and the length rule
    // decides.
    for (const char* bad : {"not json", "{\"a\": 1}", "[[[100,400.5]]]", "[[[100,400.0]]]", "[[\"x\"]]", "[5]"}) {
        QStringList lines;
        const StrokeTrace trace([&lines](const QString& l) { lines.append(l); });
        const ZiDataStruct zi({.zi = QStringLiteral("天"), .medians = QString::fromUtf8(bad)});
        EXPECT_FALSE(_validateStroke(fifty, &zi, 0, 600, trace)) << bad;
        EXPECT_TRUE(_validateStroke(longer, &zi, 0, 600)) << bad;
        EXPECT_EQ(lines.filter(QStringLiteral("Stroke validation ERROR: ")).size(), 1) << bad;
    }
    // A due stroke whose median is empty is accepted whatever was drawn.
    const ZiDataStruct empty({.zi = QStringLiteral("天"), .medians = QStringLiteral("[[]]")});
    EXPECT_TRUE(_validateStroke(fifty, &empty, 0, 600));
}

TEST(StrokeJudge, ClassesFollowTheExpectedChordAndCorners) {
    const auto chordAt = [](double degrees, double length = 0.5) {
        const double a = degrees * std::numbers::pi / 180;
        return StrokePoints{{0.5, 0.5}, {0.5 + length * std::cos(a), 0.5 + length * std::sin(a)}};
    };
    struct Case {
        double degrees;
        StrokeType type;
    };
    for (const Case c :
         {Case{10, StrokeType::horizontal}, Case{45, StrokeType::diagonal}, Case{90, StrokeType::vertical},
          Case{135, StrokeType::diagonal}, Case{170, StrokeType::horizontal}, Case{-90, StrokeType::vertical},
          Case{29.9, StrokeType::horizontal}, Case{30.1, StrokeType::diagonal}, Case{60.1, StrokeType::vertical}}) {
        const StrokePoints e = chordAt(c.degrees);
        EXPECT_EQ(_classifyStroke(e, vectorLength(e.back() - e.front())), c.type) << c.degrees;
    }
    EXPECT_EQ(_classifyStroke(chordAt(0, 0.15), 0.15), StrokeType::horizontal);
    EXPECT_EQ(_classifyStroke(chordAt(0, 0.1499), 0.1499), StrokeType::dot);
    // A horizontal chord whose median turns by more than 50 degrees between
    // its first and last three points.
    const StrokePoints hooked{{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.55, 0.4}, {0.6, 0.3}};
    EXPECT_EQ(_classifyStroke(hooked, vectorLength(hooked.back() - hooked.front())), StrokeType::complex);
}

TEST(StrokeJudge, DotScoresFallWithTheDistanceBetweenTheCentres) {
    struct Case {
        double distance;
        double score;
    };
    const StrokePoints expected{{0.5, 0.5}};
    for (const Case c : {Case{0, 1.0}, Case{0.12, 0.85}, Case{0.18, 0.55}, Case{0.23, 0.4071428},
                         Case{0.235, 0.3928571}, Case{0.25, 0.2}, Case{0.5, 0.1}, Case{0.9, 0.1}})
        EXPECT_NEAR(_validateDot({{0.5 + c.distance, 0.5}}, expected, {}), c.score, 1e-6) << c.distance;
    EXPECT_EQ(_validateDot({}, expected, {}), 0);
}

TEST(StrokeJudge, DirectionRulesOfStraightStrokes) {
    const QPointF right(0.5, 0), down(0, 0.5);
    const StrokePoints leftwards{{0.8, 0.5}, {0.6, 0.5}, {0.4, 0.5}, {0.2, 0.5}};
    EXPECT_DOUBLE_EQ(_validateHorizontal(leftwards, right, {}), 0.25);
    // With a significant turn (five points or more) the same costs 60 %.
    const StrokePoints leftAndBack{{0.8, 0.5}, {0.6, 0.5}, {0.4, 0.5}, {0.3, 0.3}, {0.2, 0.5}, {0.1, 0.5}};
    EXPECT_NEAR(_validateHorizontal(leftAndBack, right, {}), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(_validateHorizontal(leftwards, -right, {}), 1.0);  // a flat pie goes leftwards
    const StrokePoints upwards{{0.5, 0.8}, {0.5, 0.6}, {0.5, 0.4}, {0.5, 0.2}};
    EXPECT_DOUBLE_EQ(_validateVertical(upwards, down, {}), 0.25);
    EXPECT_DOUBLE_EQ(_validateVertical(upwards, -down, {}), 1.0);
    // Shorter than 0.05: half.
    EXPECT_DOUBLE_EQ(_validateVertical({{0.5, 0.5}, {0.5, 0.54}}, down, {}), 0.5);
    // Fewer than five points never turn, so a turning expected stroke gets
    // at most 40 % for direction.
    const StrokePoints hengZhe{{0.2, 0.2}, {0.5, 0.2}, {0.8, 0.2}, {0.8, 0.5}, {0.8, 0.8}};
    EXPECT_LE(_validateComplex({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.5}, {0.8, 0.8}}, hengZhe, {}), 0.4);
}

TEST(StrokeJudge, PositionJudgesWideStrokesAcrossAndOthersByBothAxes) {
    struct Case {
        // The pupil's box and the expected box as min x, max x, min y, max y.
        double u[4];
        double e[4];
        double score;
        const char* line;
    };
    const Case cases[] = {
        {{0.1, 0.9, 0.50, 0.52}, {0.1, 0.9, 0.50, 0.52}, 1.0, "  Position (HORIZONTAL) - PASS: Y overlap 1.00"},
        {{0.5, 0.9, 0.50, 0.52}, {0.1, 0.9, 0.50, 0.52}, 1.0, "  Position (HORIZONTAL) - PASS: Y overlap 1.00"},
        {{0.1, 0.9, 0.62, 0.64}, {0.1, 0.9, 0.50, 0.52}, 0.5, "  Position (HORIZONTAL) - MARGINAL: Y overlap 0.00"},
        {{0.1, 0.9, 0.70, 0.72},
         {0.1, 0.9, 0.50, 0.52},
         0.15,
         "  Position (HORIZONTAL) - FAIL: No Y overlap, Y dist 0.20"},
        {{0.62, 0.64, 0.1, 0.9}, {0.50, 0.52, 0.1, 0.9}, 0.5, "  Position (VERTICAL) - MARGINAL"},
        {{0.70, 0.72, 0.1, 0.9},
         {0.50, 0.52, 0.1, 0.9},
         0.15,
         "  Position (VERTICAL) - FAIL: No X overlap, X dist 0.20"},
        {{0.2, 0.4, 0.2, 0.4}, {0.2, 0.4, 0.2, 0.4}, 1.0, "  Position (OTHER) - PASS"},
        {{0.6, 0.8, 0.2, 0.4}, {0.2, 0.4, 0.2, 0.4}, 0.85, "  Position (OTHER) - PASS"},  // the y fit alone passes
        {{0.6, 0.8, 0.6, 0.8}, {0.2, 0.4, 0.2, 0.4}, 0.2, "  Position (OTHER) - FAIL"},
    };
    for (const Case& c : cases) {
        QStringList lines;
        const StrokeTrace trace([&lines](const QString& l) { lines.append(l); });
        const double score = _calculatePositionScore((c.u[0] + c.u[1]) / 2, (c.u[2] + c.u[3]) / 2, c.u[0], c.u[1],
                                                     c.u[2], c.u[3], (c.e[0] + c.e[1]) / 2, (c.e[2] + c.e[3]) / 2,
                                                     c.e[0], c.e[1], c.e[2], c.e[3], trace);
        EXPECT_NEAR(score, c.score, 1e-9) << c.line;
        EXPECT_EQ(lines.value(2), QString::fromUtf8(c.line));
    }
}

TEST(StrokeJudge, TraceNamesEveryStep) {
    const ZiDataStruct zi = test::shippedCharacter(QStringLiteral("口"));
    QStringList lines;
    const StrokeTrace trace([&lines](const QString& l) { lines.append(l); });
    const StrokePoints pen = traceModelStroke(test::medianOf(zi, 1), WritingSurface(600));
    ASSERT_TRUE(_validateStroke(pen, &zi, 1, 600, trace));
    for (const char* start :
         {"Stroke input: ", "USER STROKE: first=(", "USER DIRECTION: dx=", "EXPECTED STROKE: first=(",
          "EXPECTED DIRECTION: dx=", "  Calculating similarity: user points=",
          "  Stroke type: StrokeType.complex, Expected length: ", "  Expected area: X[", "  User area: X[",
          "  BBox overlap: X=1.00, Y=1.00", "  Center dist: X=0.00, Y=0.00", "  Position (OTHER) - PASS",
          "  COMPLEX pattern - Start H:true V:false, End H:false V:true",
          "  COMPLEX - PASS: All checks passed => 100.0%", "  Direction: 100.0%, Position: 100.0% => Combined: 100.0%",
          "Stroke validation: score=1.000 (threshold=0.4)"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const QString& l) { return l.startsWith(QString::fromUtf8(start)); }),
                  1)
            << start;
}

}  // namespace
}  // namespace quillon
