#include "app/custom_code/games/stroke_order_race/stroke_layers.h"

#include "app/custom_code/games/stroke_order_race/stroke_order_race_rules.h"
#include "app/loomwork/svg/svg_path_parser.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace quillon {

StrokeOutlines::StrokeOutlines(const QStringList& outlines) {
    // The grid's y runs up; the board's runs down from row 900.
    const QTransform toBoard(1, 0, 0, -1, 0, StrokeOrderRace::kTopRow);
    paths_.reserve(outlines.size());
    faulty_.reserve(outlines.size());
    for (const QString& outline : outlines) {
        const SvgPathParse parsed = parseSvgPath(outline);
        QPainterPath path = toBoard.map(parsed.path);
        path.setFillRule(Qt::WindingFill);
        paths_.append(std::move(path));
        faulty_.append(!parsed.ok);
    }
}

StrokeLayers buildStrokeLayers(const StrokeBoardState& state) {
    StrokeLayers out;
    const int feedback = state.feedbackActive ? state.feedbackStroke : -1;
    QList<int> pending, done;
    for (int i = 0; i < state.strokeCount; ++i) {
        if (i == feedback) continue;
        (state.done.contains(i) ? done : pending).append(i);
    }
    if (!pending.isEmpty()) out.layers.append(StrokeLayer{pending, StrokeLayerColors::kPending, false});
    if (!done.isEmpty()) out.layers.append(StrokeLayer{done, StrokeLayerColors::kDone, true});
    const bool hasFeedback = feedback >= 0 && feedback < state.strokeCount;
    if (hasFeedback) {
        if (state.feedbackCorrect)
            out.layers.append(StrokeLayer{{feedback}, StrokeLayerColors::kDone, true});
        else
            out.layers.append(StrokeLayer{{feedback}, StrokeLayerColors::kWrong, false});
    }
    QList<int> badged = done;
    if (hasFeedback && state.feedbackCorrect) badged.append(feedback);
    for (int i : badged) {
        if (!state.medians || i >= state.medians->size()) continue;
        const QList<QPointF>& median = state.medians->at(i);
        if (median.isEmpty()) continue;
        out.badges.append(StrokeBadge{i + 1, median.at(median.size() / 2)});
    }
    return out;
}

void paintStrokeLayer(QPainter& p, const StrokeOutlines& outlines, const StrokeLayer& layer, double side) {
    if (layer.strokes.isEmpty()) return;
    QPainterPath combined;
    combined.setFillRule(Qt::WindingFill);
    for (int i : layer.strokes) {
        if (outlines.isFaulty(i)) return;  // the whole layer stays blank
        combined.addPath(outlines.path(i));
    }
    const double s = side / StrokeOrderRace::kGridSize;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);
    // One fill of the combined shape: where strokes overlap they are covered once, no darker.
    p.fillPath(combined, layer.color);
    if (layer.outlined) {
        QColor edge = layer.color;
        edge.setAlpha(int(std::lround(0.6 * layer.color.alpha())));
        QPen pen(edge, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setCosmetic(true);  // 1 pixel at any scale
        p.strokePath(combined, pen);
    }
    p.restore();
}

void paintStrokeBadges(QPainter& p, const QList<StrokeBadge>& badges, double side) {
    if (badges.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    for (const StrokeBadge& b : badges) {
        const QPointF c = boardPoint(b.grid, side);
        const QRectF r(c.x() - 10, c.y() - 10, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(StrokeLayerColors::kBadge);
        p.drawEllipse(r);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString::number(b.number));
    }
    p.restore();
}

void paintPracticeGrid(QPainter& p, QSizeF size) {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 15), 1));
    p.drawLine(QPointF(w / 2, 0), QPointF(w / 2, h));
    p.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    p.setPen(QPen(QColor(255, 255, 255, 10), 0.5));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.restore();
}

void paintStrokeBoard(QPainter& p, const StrokeOutlines& outlines, const StrokeBoardState& state, double side) {
    paintPracticeGrid(p, QSizeF(side, side));
    const StrokeLayers layers = buildStrokeLayers(state);
    for (const StrokeLayer& layer : layers.layers) paintStrokeLayer(p, outlines, layer, side);
    paintStrokeBadges(p, layers.badges, side);
}

}  // namespace quillon
