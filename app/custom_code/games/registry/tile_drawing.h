#pragma once
// The grid a game's tile picture is drawn on (GameDescriptor::paintTile) and
// the strokes the pictures share: every picture is drawn on a 100 x 100 grid
// mapped onto the square centred in the box it is given.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRectF>
#include <QString>
#include <QtMath>

#include <cmath>

namespace quillon::tile_drawing {

// Maps the painter onto the grid while it lives (and restores it after).
class Unit {
public:
    Unit(QPainter& p, const QRectF& box) : p_(p) {
        const qreal side = qMin(box.width(), box.height());
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        p_.translate(box.center().x() - side / 2, box.center().y() - side / 2);
        p_.scale(side / 100.0, side / 100.0);
    }
    ~Unit() { p_.restore(); }

private:
    QPainter& p_;
};

QColor rgb(unsigned v);
// Text in grid units, drawn at the device's own font size: under a scaled
// painter Qt would draw every glyph as a path, many times slower.
void unitText(QPainter& p, const QRectF& box, const QString& text, qreal pixelSize, bool bold = true);
// A fill with no outline, or with a round-joined outline of the width.
void fill(QPainter& p, const QColor& c, const QColor& outline = Qt::transparent, qreal width = 0);
void star(QPainter& p, QPointF c, qreal outer, qreal inner);
void bird(QPainter& p, QColor body, QPointF c, qreal s);
void card(QPainter& p, QRectF r, QColor face, qreal angle, const QString& glyph);

}  // namespace quillon::tile_drawing
