/*
 * Turns the lesson's cards into quiz questions and matches taps to strokes. Generation filters the
 * records, shuffles them and builds one question from each record it takes, drawing on one random
 * generator throughout, so the order of the draws decides what a given seed yields. Drawing and
 * tap matching share one mapping from data to board coordinates, which keeps a tap in line with
 * the outlines on show.
 */
#include "app/custom_code/actions/write_pad/writepad_quiz.h"

#include "app/custom_code/actions/write_pad/write_pad_run_end.h"
#include "app/loomwork/svg/svg_path_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace quillon {

QPointF writepadQuizBoardPoint(QPointF data, double boardSide) {
    const double s = boardSide / 1024.0;
    return {data.x() * s, (924.0 - data.y()) * s};
}

QPainterPath writepadQuizOutline(const QString& pathData, double boardSide) {
    const double s = boardSide / 1024.0;
    const SvgPathParse parsed = parseSvgPath(pathData);
    // The negative y scale turns the upward data axis into the board's downward one: y = 924 lands
    // on 0 and y = -100 on the full board side.
    return QTransform(s, 0, 0, -s, 0, 924.0 * s).map(parsed.path);
}

QList<int> writepadQuizChoices(int n, int k) {
    QList<int> others;
    for (int i = 1; i <= n; ++i)
        if (i != k) others.append(i);
    // The sort is stable and the input ascending, so the smaller number comes first on a tie. For
    // n = 7 and k = 4 the order is 3, 5, 2, 6, 1, 7; the first three join 4 to give 2, 3, 4, 5.
    std::stable_sort(others.begin(), others.end(), [k](int a, int b) { return std::abs(a - k) < std::abs(b - k); });
    QList<int> out{k};
    for (int i : others) {
        if (out.size() >= 4) break;
        out.append(i);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<WPQQuestion> buildWritepadQuizQuestion(const ZiDataStruct& zi, WritepadQuizRandom& random) {
    QJsonParseError e1{}, e2{};
    const QJsonDocument strokes = QJsonDocument::fromJson(zi.strokes().toUtf8(), &e1);
    const QJsonDocument medians = QJsonDocument::fromJson(zi.medians().toUtf8(), &e2);
    if (e1.error != QJsonParseError::NoError || e2.error != QJsonParseError::NoError || !strokes.isArray() ||
        !medians.isArray())
        return std::nullopt;
    WPQQuestion q;
    q.charData = zi;
    for (const QJsonValue& v : strokes.array()) {
        if (!v.isString()) return std::nullopt;
        q.strokePaths.append(v.toString());
    }
    for (const QJsonValue& stroke : medians.array()) {
        if (!stroke.isArray()) return std::nullopt;
        QList<QPointF> points;
        for (const QJsonValue& point : stroke.toArray()) {
            const QJsonArray xy = point.toArray();
            // One malformed point rejects the whole record, so a question never holds a partly
            // read median. Values after the first two are ignored.
            if (!point.isArray() || xy.size() < 2 || !xy[0].isDouble() || !xy[1].isDouble()) return std::nullopt;
            points.append(QPointF(xy[0].toDouble(), xy[1].toDouble()));
        }
        q.strokeMedians.append(points);
    }
    const int n = int(q.strokePaths.size());
    if (n < 2) return std::nullopt;
    // targetStroke counts from 0 while the choices count from 1, hence the + 1 in the next two
    // lines.
    q.targetStroke = random.below(n);
    q.choices = writepadQuizChoices(n, q.targetStroke + 1);
    q.correctChoice = int(q.choices.indexOf(q.targetStroke + 1));
    q.type = random.coin() ? WPQType::identifyStroke : WPQType::tapStroke;
    return q;
}

QList<WPQQuestion> generateWritepadQuizQuestions(const QList<ZiCardStruct>& cards, int questionCount,
                                                 WritepadQuizRandom& random) {
    QList<ZiDataStruct> candidates;
    for (const ZiCardStruct& card : cards)
        for (const ZiDataStruct& zi : card.ziData())
            if (isQuizCharacter(zi)) candidates.append(zi);
    // A Fisher-Yates shuffle: each place from the end swaps with a random place at or before it.
    for (int i = int(candidates.size()) - 1; i > 0; --i) candidates.swapItemsAt(i, random.below(i + 1));
    // A negative questionCount is treated as 0.
    const int wanted = std::min({kWritepadQuizMaxQuestions, std::max(0, questionCount), int(candidates.size())});
    QList<WPQQuestion> out;
    for (int i = 0; i < wanted; ++i)
        if (auto q = buildWritepadQuizQuestion(candidates[i], random)) out.append(*q);
    return out;
}

std::optional<int> findNearestStroke(const QList<QList<QPointF>>& medians, QPointF at, double boardSide) {
    std::optional<int> best;
    double bestDistance = 0;
    for (int stroke = 0; stroke < medians.size(); ++stroke) {
        for (const QPointF& point : medians[stroke]) {
            const QPointF d = writepadQuizBoardPoint(point, boardSide) - at;
            // The squared distance gives the same order as the distance, so no root is needed.
            // Only the median's points are measured, not the lines between them.
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (!best || distance < bestDistance) {
                best = stroke;
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace quillon
