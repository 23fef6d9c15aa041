/*
 * Draws the shapes and text that tile pictures are built from, in whatever coordinates the painter
 * already has. fill draws nothing: it sets a brush and pen that stay on the painter, so star
 * paints with whatever was set last, while bird and card choose their own.
 */
#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon::tile_drawing {

QColor rgb(unsigned v) { return QColor::fromRgb(v); }

void unitText(QPainter& p, const QRectF& box, const QString& text, qreal pixelSize, bool bold) {
    const QTransform t = p.transform();
    QFont f = p.font();
    f.setBold(bold);
    // A rotated painter, as under a tilted card, keeps its transform: mapRect below would give an
    // upright bounding box and the text would lose its tilt.
    if (t.type() > QTransform::TxScale) {
        f.setPixelSize(qMax(1, qRound(pixelSize)));
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, text);
        return;
    }
    // At scale 2 a size of 16 becomes 32 device pixels; Qt rejects sizes below 1.
    f.setPixelSize(qMax(1, qRound(pixelSize * t.m22())));
    p.save();
    p.resetTransform();
    p.setFont(f);
    p.drawText(t.mapRect(box), Qt::AlignCenter, text);
    p.restore();
}

void fill(QPainter& p, const QColor& c, const QColor& outline, qreal width) {
    p.setBrush(c);
    // A QPen of width 0 would still draw a hairline.
    if (width > 0)
        p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
}

void star(QPainter& p, QPointF c, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees from the top point, outer and inner radius alternating.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 ? inner : outer;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
}

void bird(QPainter& p, QColor body, QPointF c, qreal s) {
    fill(p, body);
    p.drawEllipse(c, 22 * s, 18 * s);
    fill(p, body.darker(120));
    p.drawEllipse(QPointF(c.x() - 6 * s, c.y() + 2 * s), 11 * s, 7 * s);
    fill(p, Qt::white);
    p.drawEllipse(QPointF(c.x() + 9 * s, c.y() - 6 * s), 6 * s, 6 * s);
    fill(p, rgb(0x212121));
    p.drawEllipse(QPointF(c.x() + 10.5 * s, c.y() - 6 * s), 2.8 * s, 2.8 * s);
    fill(p, rgb(0xFF9800));
    // The beak reaches 31 * s right of c, the body only 22 * s left.
    p.drawPolygon(QPolygonF({QPointF(c.x() + 19 * s, c.y() - 2 * s), QPointF(c.x() + 31 * s, c.y() + 2 * s),
                             QPointF(c.x() + 19 * s, c.y() + 6 * s)}));
}

void card(QPainter& p, QRectF r, QColor face, qreal angle, const QString& glyph) {
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    // Centred on the origin, so the card turns about its own middle.
    const QRectF local(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    fill(p, face, rgb(0xFFFFFF), 3);
    p.drawRoundedRect(local, 6, 6);
    if (!glyph.isEmpty()) {
        p.setPen(Qt::white);
        unitText(p, local, glyph, r.height() * 0.5);
    }
    p.restore();
}

}  // namespace quillon::tile_drawing
