/*
 * Derives stroke-name words from a median's geometry alone. Decoded points are scaled and handed
 * to the segment analysis, which has three ways out: dian for a tiny stroke, one word for a stroke
 * without a corner, or one word per piece between cuts, with zhe between the pieces. A clean-up
 * then removes or rewrites words by their neighbours, and its passes rely on the order they run
 * in. Nothing is kept between calls.
 */
#include "app/custom_code/actions/handwriting/stroke_shape_analysis.h"

#include "app/custom_code/actions/handwriting/median_list.h"

#include <algorithm>
#include <exception>
#include <numbers>

namespace quillon {

namespace {

const QString kHeng = QStringLiteral("heng");
const QString kShu = QStringLiteral("shu");
const QString kPie = QStringLiteral("pie");
const QString kNa = QStringLiteral("na");
const QString kDian = QStringLiteral("dian");
const QString kTi = QStringLiteral("ti");
const QString kZhe = QStringLiteral("zhe");
const QString kWan = QStringLiteral("wan");
const QString kGou = QStringLiteral("gou");
const QString kXie = QStringLiteral("xie");

// Absolute angle of a vector in degrees, 0 ... 180.
double absoluteDegrees(QPointF v) { return std::abs(vectorAngle(v)) * 180 / std::numbers::pi; }
double foldedDegrees(QPointF a, QPointF b) {
    return foldedDifference(vectorAngle(a), vectorAngle(b)) * 180 / std::numbers::pi;
}

// Whether two consecutive pieces of a median meet at a corner: both at least
// 0.01 long and turning by more than 60 degrees.
bool sharpAt(QPointF a, QPointF b) {
    return vectorLength(a) >= 0.01 && vectorLength(b) >= 0.01 && foldedDegrees(a, b) > 60;
}

// Names a stroke without corners from its chord and box. The tests run from flat to steep to
// slanted, so the later ones see only chords that lean clearly. With y down, a chord of (0.3, 0.4)
// has an angle of about 53 degrees and becomes na, or dian when the path is shorter than 0.25.
QString straightWord(const StrokePoints& p, double length, const StrokeBox& box) {
    const double w = box.width();
    const double h = box.height();
    const double g = std::hypot(w, h);
    const QPointF c = p.back() - p.front();
    const double alpha = absoluteDegrees(c);
    // A flat stroke drawn leftwards is a pie; only the rightward one is heng.
    if (w > 2.5 * h || alpha < 22.5 || alpha > 157.5) return c.x() < 0 ? kPie : kHeng;
    if (h > 2.5 * w || (alpha > 67.5 && alpha < 112.5)) return kShu;
    if (c.x() < 0 && c.y() > 0) return kPie;
    if (c.x() > 0 && c.y() > 0) {
        if (length < 0.25 || g < 0.2) return kDian;
        return alpha < 60 ? kNa : kShu;
    }
    if (c.x() > 0 && c.y() < 0) return kTi;
    // Only chords going up and to the left are left here.
    return w > h ? kHeng : kShu;
}

// Names the piece from point s to point e, both included. The order of the tests decides: a short
// last piece is a hook whatever its direction, and a piece rising to the right is ti before its
// flatness is looked at.
QString segmentWord(const StrokePoints& p, int s, int e, int j, bool last, bool haveWords) {
    const QPointF v = p[e] - p[s];
    const double len = vectorLength(v);
    const StrokeBox box = StrokeBox::of(p.mid(s, e - s + 1));
    const double w = box.width();
    const double h = box.height();
    const double beta = absoluteDegrees(v);
    if (last && len < 0.1 && haveWords) return kGou;
    if (v.y() < 0 && v.x() > 0) return kTi;
    if (w > 2.5 * h && beta < 22.5) return kHeng;
    // Only a steep piece after the first cut and longer than 0.15 becomes wan; the caller later
    // drops that word, so such a piece is heard through its zhe.
    if (h > 2 * w || (beta > 60 && beta < 120)) return j > 0 && len > 0.15 && beta > 45 && beta < 135 ? kWan : kShu;
    if (v.x() < 0 && v.y() > 0) return kPie;
    if (v.x() > 0 && v.y() > 0) return last ? kNa : kXie;
    if (v.y() < 0) return kTi;
    return kHeng;
}

// Walking from the last word down to the second: where a word and the one
// before it match the pair, removes one of the two (the later one when
// `removeLater`, else the earlier one).
template <typename Pair>
void removeInPairs(QStringList& words, Pair pair, bool removeLater) {
    // Going downwards keeps the indexes valid after a removal, and the word that stays is compared
    // again with the one before it: three zhe in a row shrink to one.
    for (qsizetype i = words.size() - 1; i >= 1; --i)
        if (pair(words[i - 1], words[i])) words.removeAt(removeLater ? i : i - 1);
}

}  // namespace

QStringList _analyzeStrokeSegments(const StrokePoints& p) {
    const auto n = static_cast<int>(p.size());
    if (n < 2) return {kDian};
    const double length = pathLength(p);
    const StrokeBox box = StrokeBox::of(p);
    if (length < 0.2 || std::hypot(box.width(), box.height()) < 0.15) return {kDian};

    bool corner = false;
    // With fewer than four points the loop does not run and the stroke counts as straight. The
    // upper index is clamped because l + 2 is one past the end when l is n - 2.
    for (int l = 2; l <= n - 2 && !corner; ++l)
        corner = sharpAt(p[l] - p[std::max(0, l - 2)], p[std::min(n - 1, l + 2)] - p[l]);
    if (!corner) return {straightWord(p, length, box)};

    // A corner at index 2 or n - 2 passes the test above but is not tried as a cut, so a single
    // piece from 0 to n - 1 is possible.
    QList<int> cuts{0};
    // Neighbouring points around one bend can all test sharp; the minimum gap keeps the first of
    // them. With 30 points a cut must lie more than 5 points after the last one, so after a cut at
    // 10 the next can be at 16.
    for (int m = 3; m <= n - 3; ++m)
        if (sharpAt(p[m] - p[m - 2], p[m + 2] - p[m]) && m - cuts.back() > n / 6.0) cuts.append(m);
    cuts.append(n - 1);

    QStringList words;
    for (int j = 0; j + 1 < cuts.size(); ++j) {
        const int s = cuts[j];
        const int e = cuts[j + 1];
        if (e - s < 2) continue;
        const QString word = segmentWord(p, s, e, j, e == n - 1, !words.isEmpty());
        if (j > 0 && !words.isEmpty() && word != kGou && words.back() != kZhe) words.append(kZhe);
        words.append(word);
    }
    if (words.isEmpty()) return {kHeng};

    // Dropping wan comes first because it can leave two zhe side by side for the next pass to
    // merge. A heng, a long fall and a short hook give heng zhe wan gou, then heng zhe gou, and
    // finally heng gou.
    if (words.size() >= 2) words.removeAll(kWan);
    removeInPairs(
        words, [](const QString& a, const QString& b) { return a == kZhe && b == kZhe; }, true);
    removeInPairs(
        words, [](const QString& a, const QString& b) { return a == kZhe && b == kTi; }, false);
    removeInPairs(
        words, [](const QString& a, const QString& b) { return a == kZhe && b == kGou; }, false);
    // A closing heng whose last five points turn left or upwards ends in a hook too small to have
    // been cut off, so it is renamed gou.
    if (words.size() >= 2 && words.back() == kHeng &&
        (words[words.size() - 2] == kShu || words[words.size() - 2] == kZhe)) {
        const StrokePoints tail = p.mid(std::max(0, n - 5));
        if (tail.size() >= 2) {
            const QPointF c = tail.back() - tail.front();
            if (c.x() < 0 || c.y() < 0) words.back() = kGou;
        }
    }
    return words;
}

QString _getFullStrokeNameAlgorithmic(const ZiDataStruct* currentZi, int strokeIndex, const StrokeTrace& trace) {
    if (!currentZi || currentZi->medians().isEmpty()) return kHeng;
    try {
        const MedianList medians = MedianList::decode(currentZi->medians());
        if (strokeIndex >= medians.size()) return kHeng;
        const QList<QList<int>> median = medians.stroke(strokeIndex);
        if (median.size() < 2) return kDian;
        StrokePoints points;
        points.reserve(median.size());
        for (const QList<int>& q : median) {
            if (q.size() < 2) throw MedianError("a median point has fewer than two numbers");
            // The data's y grows upwards; flipping it gives the y-down directions the naming tests
            // expect. A data point (512, 768) becomes (0.5, 0.25).
            points.append(QPointF(q[0] / 1024.0, 1 - q[1] / 1024.0));
        }
        return _analyzeStrokeSegments(points).join(QLatin1Char(' '));
    } catch (const std::exception& e) {
        trace.line(QStringLiteral("Error getting stroke name: ") + QString::fromUtf8(e.what()));
        return kHeng;
    }
}

}  // namespace quillon
