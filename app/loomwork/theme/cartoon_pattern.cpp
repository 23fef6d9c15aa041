/*
 * Draws a square tile of scattered shapes, with palette, positions and shape kinds all drawn from
 * a generator seeded by the picture name. tile() looks in a static cache and calls drawTile() on a
 * miss. The star, heart and cloud helpers return outlines for drawTile() to fill, while flower and
 * sun paint directly and rely on the pen being off when they are called. The random numbers are
 * used in sequence, so adding, removing or moving a draw changes the shapes that follow it.
 */
#include "app/loomwork/theme/cartoon_pattern.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

namespace quillon {

namespace {

const QColor kPalettes[3][5] = {
    {QColor(255, 154, 162), QColor(255, 218, 121), QColor(129, 212, 250), QColor(165, 214, 167), QColor(206, 147, 216)},
    {QColor(255, 171, 145), QColor(128, 203, 196), QColor(255, 224, 130), QColor(144, 202, 249), QColor(244, 143, 177)},
    {QColor(179, 157, 219), QColor(255, 204, 128), QColor(129, 199, 132), QColor(239, 154, 154), QColor(128, 222, 234)},
};

// Ten corners, 36 degrees apart, alternate between r and 0.45 r, which makes five points. The
// first is at -90 degrees, straight up because y grows downwards.
QPainterPath star(QPointF c, double r) {
    QPainterPath p;
    for (int k = 0; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5;
        const double rr = (k % 2 == 0) ? r : r * 0.45;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (k == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

// Two mirrored curves run from the bottom tip at 0.9 r up to the notch 0.35 r above the centre and
// back again. They end where they began, so the outline needs no closing call.
QPainterPath heart(QPointF c, double r) {
    QPainterPath p;
    p.moveTo(c.x(), c.y() + r * 0.9);
    p.cubicTo(c.x() - r * 1.4, c.y() - r * 0.1, c.x() - r * 0.6, c.y() - r * 1.1, c.x(), c.y() - r * 0.35);
    p.cubicTo(c.x() + r * 0.6, c.y() - r * 1.1, c.x() + r * 1.4, c.y() - r * 0.1, c.x(), c.y() + r * 0.9);
    return p;
}

QPainterPath cloud(QPointF c, double r) {
    QPainterPath p;
    p.addEllipse(QPointF(c.x() - r * 0.6, c.y() + r * 0.1), r * 0.55, r * 0.45);
    p.addEllipse(QPointF(c.x(), c.y() - r * 0.2), r * 0.65, r * 0.6);
    p.addEllipse(QPointF(c.x() + r * 0.65, c.y() + r * 0.1), r * 0.5, r * 0.42);
    p.addRoundedRect(QRectF(c.x() - r * 1.1, c.y(), r * 2.2, r * 0.55), r * 0.27, r * 0.27);
    // Merges the overlapping parts into one outline. A painter path fills by the odd-even rule by
    // default, which would leave holes where two parts overlap.
    return p.simplified();
}

// Petals sit 72 degrees apart at 0.55 r with radius 0.42 r, so the flower reaches 0.97 r. The
// middle is drawn last, over the inner ends of the petals.
void flower(QPainter& p, QPointF c, double r, const QColor& petals, const QColor& middle) {
    p.setBrush(petals);
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * M_PI / 5;
        p.drawEllipse(QPointF(c.x() + r * 0.55 * std::cos(a), c.y() + r * 0.55 * std::sin(a)), r * 0.42, r * 0.42);
    }
    p.setBrush(middle);
    p.drawEllipse(c, r * 0.32, r * 0.32);
}

// The disc comes first, while the pen is still off, so it gets no outline. Rays run from 0.75 r to
// r, leaving a gap around the disc, and the pen is switched off again afterwards.
void sun(QPainter& p, QPointF c, double r, const QColor& color) {
    p.setBrush(color);
    p.drawEllipse(c, r * 0.55, r * 0.55);
    QPen rays(color, r * 0.14, Qt::SolidLine, Qt::RoundCap);
    p.setPen(rays);
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        p.drawLine(QPointF(c.x() + r * 0.75 * std::cos(a), c.y() + r * 0.75 * std::sin(a)),
                   QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)));
    }
    p.setPen(Qt::NoPen);
}

QImage drawTile(const QString& name, bool dark) {
    const int n = CartoonPattern::kTile;
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(dark ? QColor(13, 27, 42) : QColor(255, 249, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Seeded by the name alone, not the brightness, so the light and dark tiles of one name share
    // their arrangement and palette and differ in paper colour and opacity.
    const quint32 seed = qHash(name);
    QRandomGenerator random(seed);
    const QColor* palette = kPalettes[seed % 3];
    p.setOpacity(dark ? 0.22 : 0.55);
    // A loose grid with jitter keeps the shapes apart and the tile seamless.
    const int cells = 4;
    const double cell = double(n) / cells;
    for (int gy = 0; gy < cells; ++gy)
        for (int gx = 0; gx < cells; ++gx) {
            // Cells are 60 pixels wide and the jitter is -10 to 10, so the first centre falls
            // between 20 and 40 on each axis.
            const QPointF c((gx + 0.5) * cell + (random.bounded(21) - 10),
                            (gy + 0.5) * cell + (random.bounded(21) - 10));
            // Gives 0.22 to 0.33 of a cell, 13.2 to 19.8 pixels, so a star centred 20 pixels from
            // the edge is still whole.
            const double r = cell * (0.22 + random.bounded(12) / 100.0);
            const QColor color = palette[random.bounded(5)];
            const QColor other = palette[random.bounded(5)];
            p.save();
            // Moving the centre to the origin and back makes the shape turn about itself, by -20
            // to 19 degrees, instead of about the tile's corner.
            p.translate(c);
            p.rotate(random.bounded(40) - 20);
            p.translate(-c);
            switch (random.bounded(6)) {
            case 0: p.fillPath(star(c, r), color); break;
            case 1: p.fillPath(heart(c, r), color); break;
            case 2: p.fillPath(cloud(c, r), color); break;
            case 3: flower(p, c, r, color, other); break;
            case 4: sun(p, c, r, color); break;
            default:
                p.setBrush(color);
                p.drawEllipse(c, r * 0.3, r * 0.3);
                p.setBrush(other);
                p.drawEllipse(QPointF(c.x() + r * 0.7, c.y() - r * 0.5), r * 0.18, r * 0.18);
                p.drawEllipse(QPointF(c.x() - r * 0.6, c.y() + r * 0.6), r * 0.14, r * 0.14);
                break;
            }
            p.restore();
        }
    return img;
}

}  // namespace

// Entries stay for the life of the process, one for each name and brightness asked for. The
// returned QImage shares its pixels with the cached one until somebody modifies it. The cache has
// no lock, so callers must keep to one thread.
QImage CartoonPattern::tile(const QString& name, bool dark) {
    static QHash<QString, QImage> cache;
    const QString key = name + (dark ? QStringLiteral("|dark") : QStringLiteral("|light"));
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, drawTile(name, dark));
    return *it;
}

}  // namespace quillon
