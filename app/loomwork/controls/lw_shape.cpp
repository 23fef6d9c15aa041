/*
 * Builds rounded outlines and paints fills, borders and shadowed cards with them. paintShape()
 * uses roundedRectPath() twice, once for the fill and once for an inset border, and restores the
 * painter afterwards.
 */
#include "app/loomwork/controls/lw_shape.h"

#include <QPainter>

#include <algorithm>

namespace quillon {

QPainterPath roundedRectPath(const QRectF& r, const LWCornerRadii& radii) {
    // On a 200 x 40 rectangle a radius of 30 is cut to 20, so neighbouring arcs can't overlap.
    const double limit = std::min(r.width(), r.height()) / 2;
    // The upper bound is kept at zero or more, because std::clamp needs ordered bounds even for a
    // rectangle of negative size.
    auto clamp = [limit](double v) { return std::clamp(v, 0.0, std::max(0.0, limit)); };
    const double tl = clamp(radii.topLeft), tr = clamp(radii.topRight);
    const double bl = clamp(radii.bottomLeft), br = clamp(radii.bottomRight);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Qt measures angles counter-clockwise from three o'clock, so a sweep of -90 follows the
    // outline clockwise. With a zero radius the line before it has already reached the corner.
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

void paintShape(QPainter& p, const QRectF& rect, const LWCornerRadii& radii, const QColor& fill,
                const LWBorderSide* border) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (fill.isValid() && fill.alpha() > 0) {
        p.setBrush(fill);
        p.drawPath(roundedRectPath(rect, radii));
    }
    if (border && border->width > 0 && border->color.alpha() > 0) {
        const double w = border->width;
        // A pen straddles its path, so the path moves in by half the width: a 2 wide border runs 1
        // inside the edge, and a radius of 8 becomes 7 to stay parallel.
        const QRectF inner = rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
        LWCornerRadii innerRadii{std::max(0.0, radii.topLeft - w / 2), std::max(0.0, radii.topRight - w / 2),
                                 std::max(0.0, radii.bottomLeft - w / 2), std::max(0.0, radii.bottomRight - w / 2)};
        QPen pen(border->color, w);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedRectPath(inner, innerRadii));
    }
    p.restore();
}

QPainterPath paintRaisedCard(QPainter& p, const QRectF& rect, double radius, const QColor& fill, const QColor& shadow,
                             double shadowOffset) {
    // Antialiasing is left to the caller's painter, unlike in paintShape().
    QPainterPath under;
    under.addRoundedRect(rect.translated(0, shadowOffset), radius, radius);
    p.fillPath(under, shadow);
    QPainterPath card;
    card.addRoundedRect(rect, radius, radius);
    p.fillPath(card, fill);
    return card;
}

}  // namespace quillon
