/*
 * Draws the dialogs' pictures as vector shapes scaled to the box they are given. The trophy and
 * the glowing burst first reduce the box to its centred square through centredSquare(), while the
 * celebration pattern spreads over the whole box; star() supplies the outline for both the trophy
 * and the sparkles. Each paint function saves the painter and restores it, so the caller's pen,
 * brush and hints survive.
 */
#include "app/custom_code/games/frame/game_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

// Takes the shorter side: a box of 200 by 100 gives a square of 100 with 50 free on the left and
// right.
QRectF centredSquare(const QRectF& box) {
    const double s = std::min(box.width(), box.height());
    return QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
}

// Appends a five-pointed star to path. Ten corners, 36 degrees apart, alternate between the outer
// and inner radius; starting at -90 degrees puts the first point at the top, since y grows
// downwards.
void star(QPainterPath& path, QPointF c, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = (i % 2 == 0) ? outer : inner;
        const QPointF pt(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
}

}  // namespace

void paintTrophy(QPainter& p, const QRectF& box) {
    const QRectF sq = centredSquare(box);
    // The trophy is laid out on a grid of 100 by 100, with u the size of one grid unit. In a
    // square of side 50, u is 0.5 and at(50, 34) lies 25 right of and 17 below the corner. Pen
    // widths and radii are multiplied by u too, so the proportions hold at any size.
    const double u = sq.width() / 100.0;
    const auto at = [&](double x, double y) { return QPointF(sq.left() + x * u, sq.top() + y * u); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(at(20, 0), at(80, 0));
    gold.setColorAt(0, QColor(0xFF, 0xB3, 0x00));
    gold.setColorAt(0.45, QColor(0xFF, 0xE0, 0x82));
    gold.setColorAt(1, QColor(0xF5, 0x7F, 0x17));
    const QColor edge(0xB2, 0x6A, 0x00);

    // Handles.
    p.setPen(QPen(QColor(0xFF, 0xA0, 0x00), 6 * u, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Both arcs sweep 180 degrees counter-clockwise: from the top this gives the left half, from
    // the bottom the right half. They come before the cup, which covers them where they overlap.
    p.drawArc(QRectF(at(10, 18), at(36, 48)), 90 * 16, 180 * 16);
    p.drawArc(QRectF(at(64, 18), at(90, 48)), -90 * 16, 180 * 16);

    // Cup.
    QPainterPath cup;
    cup.moveTo(at(24, 14));
    cup.lineTo(at(76, 14));
    // Right side down to the foot at (50, 62), then back up the left; the control points mirror
    // each other about x = 50, so change them in pairs.
    cup.cubicTo(at(76, 48), at(64, 60), at(50, 62));
    cup.cubicTo(at(36, 60), at(24, 48), at(24, 14));
    cup.closeSubpath();
    p.setPen(QPen(edge, 1.5 * u));
    p.setBrush(gold);
    p.drawPath(cup);
    // Stem and base.
    p.drawRect(QRectF(at(45, 61), at(55, 74)));
    p.drawRoundedRect(QRectF(at(32, 74), at(68, 82)), 2 * u, 2 * u);
    p.setBrush(QColor(0x6D, 0x4C, 0x41));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(at(26, 82), at(74, 92)), 3 * u, 3 * u);
    // A star on the cup and a shine.
    QPainterPath s;
    star(s, at(50, 34), 11 * u, 4.5 * u);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawPath(s);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QRectF(at(30, 18), at(38, 40)));
    p.restore();
}

// The radius comes from the width alone, so a box that is wider than high is overdrawn above and
// below; paintStarBurstPicture() passes a square.
void paintStarBurst(QPainter& p, const QRectF& box) {
    const QPointF c = box.center();
    const double r = box.width() / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // At least 1 wide, so that rays stay visible in small boxes: r = 40 would give only 0.8.
    p.setPen(QPen(QColor(255, 255, 255, 50), std::max(1.0, r * 0.02)));
    for (int i = 0; i < 12; ++i) {
        const double a = i / 12.0 * 2 * std::numbers::pi;
        // Even rays reach the full radius and odd ones 0.8 of it; all start at 0.55, leaving the
        // middle free.
        const double end = (i % 2 == 0) ? r : 0.8 * r;
        p.drawLine(QPointF(c.x() + std::cos(a) * 0.55 * r, c.y() + std::sin(a) * 0.55 * r),
                   QPointF(c.x() + std::cos(a) * end, c.y() + std::sin(a) * end));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    for (int i = 0; i < 8; ++i) {
        // The extra 22.5 degrees places the dots between rays, which stand at multiples of 30
        // degrees.
        const double a = i / 8.0 * 2 * std::numbers::pi + std::numbers::pi / 8;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * 0.85 * r, c.y() + std::sin(a) * 0.85 * r), r * 0.03, r * 0.03);
    }
    p.restore();
}

void paintStarBurstPicture(QPainter& p, const QRectF& box) {
    const QRectF sq = centredSquare(box);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(sq.center(), sq.width() / 2);
    glow.setColorAt(0, QColor(255, 236, 140, 170));
    glow.setColorAt(0.55, QColor(255, 214, 64, 60));
    // Same colour at zero alpha, so the glow fades out at the rim without a hard edge.
    glow.setColorAt(1, QColor(255, 214, 64, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sq);
    p.restore();
    paintStarBurst(p, sq);
}

void paintCelebrationBackground(QPainter& p, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A fixed scatter, so that the card looks the same on every frame.
    static const double spots[][3] = {{0.08, 0.10, 0.020}, {0.92, 0.07, 0.016}, {0.18, 0.32, 0.010},
                                      {0.85, 0.28, 0.024}, {0.05, 0.62, 0.014}, {0.95, 0.55, 0.012},
                                      {0.12, 0.88, 0.022}, {0.80, 0.92, 0.016}, {0.50, 0.04, 0.010},
                                      {0.62, 0.97, 0.012}, {0.30, 0.96, 0.009}, {0.70, 0.15, 0.008}};
    // Positions follow width and height separately, but sizes follow the shorter side, so the
    // stars are not stretched. In a box of 400 by 300 the first spot sits at (32, 30) with an
    // outer radius of 9.6 and an inner one of 3.6.
    const double unit = std::min(box.width(), box.height());
    for (const auto& s : spots) {
        const QPointF c(box.left() + s[0] * box.width(), box.top() + s[1] * box.height());
        QPainterPath sparkle;
        star(sparkle, c, s[2] * unit * 1.6, s[2] * unit * 0.6);
        p.setBrush(QColor(255, 255, 255, 34));
        p.drawPath(sparkle);
    }
    p.restore();
}

}  // namespace quillon
