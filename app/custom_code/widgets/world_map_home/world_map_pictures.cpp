/*
 * Draws the map's pictures in code instead of loading them: picture() takes an asset path and a
 * size, picks a drawing routine by the file name and returns the finished image. The routines give
 * positions and sizes as fractions of the width and height, or of a square side s for the islands,
 * so a drawing scales to the size asked for. Within a routine the order of calls is the depth
 * order, as later shapes cover earlier ones. Pen and brush carry over from one step to the next,
 * so a new step has to set whatever it needs changed.
 */
#include "app/custom_code/widgets/world_map_home/world_map_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace quillon::WorldMapPictures {

namespace {

// The sea from a pale sky at the top to deep water at the bottom, with
// lighter shallows and a sandy shore along the bottom edge.
void background(QPainter& p, double w, double h) {
    // The gradient runs over the full height, so the colour depends on y alone.
    QLinearGradient sea(0, 0, 0, h);
    sea.setColorAt(0, QColor(0xB3, 0xE5, 0xFC));
    sea.setColorAt(0.25, QColor(0x81, 0xD4, 0xFA));
    sea.setColorAt(0.7, QColor(0x29, 0xB6, 0xF6));
    sea.setColorAt(1, QColor(0x03, 0x9B, 0xE5));
    p.fillRect(QRectF(0, 0, w, h), sea);
    p.setPen(Qt::NoPen);
    // Shallows: soft pale patches.
    const QPointF patches[] = {{0.2, 0.3}, {0.75, 0.45}, {0.3, 0.62}, {0.7, 0.8}};
    for (const QPointF& c : patches) {
        // The gradient ends at the same radius as the ellipse below, so the white has faded to
        // nothing at the rim and the patch shows no edge. The radius follows the width on both
        // axes, which keeps the patches round on a tall map.
        QRadialGradient g(QPointF(c.x() * w, c.y() * h), 0.28 * w);
        g.setColorAt(0, QColor(255, 255, 255, 60));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(c.x() * w, c.y() * h), 0.28 * w, 0.28 * w);
    }
    // The shore.
    QPainterPath shore(QPointF(0, h));
    shore.lineTo(0, h * 0.95);
    shore.cubicTo(QPointF(w * 0.3, h * 0.92), QPointF(w * 0.6, h * 0.97), QPointF(w, h * 0.93));
    shore.lineTo(w, h);
    shore.closeSubpath();
    p.setBrush(QColor(0xFF, 0xE0, 0xB2));
    p.drawPath(shore);
    // The foam repeats the shore's top curve as an open path of its own, because stroking the
    // shore would also outline its sides and bottom. The two sets of numbers must change together,
    // or the foam leaves the sand's edge.
    QPainterPath foam(QPointF(0, h * 0.95));
    foam.cubicTo(QPointF(w * 0.3, h * 0.92), QPointF(w * 0.6, h * 0.97), QPointF(w, h * 0.93));
    // An open path is still filled when a brush is set, so the sand brush has to go before the
    // foam is drawn.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), h * 0.006, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(foam);
}

// A puffy cloud of overlapping circles; `variant` 1 is lower and longer.
void cloud(QPainter& p, double w, double h, int variant) {
    p.setPen(Qt::NoPen);
    // One gradient spans the whole height, so all the puffs shade together as a single cloud.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xE3, 0xF2, 0xFD));
    p.setBrush(g);
    QPainterPath path;
    // Winding fill counts overlaps as inside; the default odd-even rule would leave holes where
    // two puffs cross. It must be set before simplified() merges the shapes into one outline.
    path.setFillRule(Qt::WindingFill);
    if (variant == 0) {
        path.addEllipse(QRectF(w * 0.08, h * 0.42, w * 0.4, h * 0.5));
        path.addEllipse(QRectF(w * 0.28, h * 0.12, w * 0.42, h * 0.72));
        path.addEllipse(QRectF(w * 0.52, h * 0.36, w * 0.4, h * 0.56));
        // The rounded bar fills the dips between the puffs and gives the cloud a flat base at 0.92
        // of the height.
        path.addRoundedRect(QRectF(w * 0.14, h * 0.6, w * 0.72, h * 0.32), h * 0.16, h * 0.16);
    } else {
        path.addEllipse(QRectF(w * 0.04, h * 0.5, w * 0.34, h * 0.42));
        path.addEllipse(QRectF(w * 0.22, h * 0.25, w * 0.34, h * 0.6));
        path.addEllipse(QRectF(w * 0.44, h * 0.2, w * 0.3, h * 0.58));
        path.addEllipse(QRectF(w * 0.62, h * 0.46, w * 0.34, h * 0.46));
        path.addRoundedRect(QRectF(w * 0.1, h * 0.62, w * 0.8, h * 0.3), h * 0.15, h * 0.15);
    }
    p.drawPath(path.simplified());
}

// The island's ground: sand ring, grass top, and a soft shadow in the water.
void islandGround(QPainter& p, double s, QColor grass) {
    // Painted from the bottom up. With s = 100 the shadow ends at y = 86, the sand at 82 and the
    // grass at 74, so a strip of each shows below the next. The grass is also 6 narrower than the
    // sand on either side, which makes the beach.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 60, 120, 50));
    p.drawEllipse(QRectF(s * 0.1, s * 0.6, s * 0.8, s * 0.26));
    p.setBrush(QColor(0xFF, 0xE0, 0x82));
    p.drawEllipse(QRectF(s * 0.08, s * 0.48, s * 0.84, s * 0.34));
    QLinearGradient g(0, s * 0.44, 0, s * 0.74);
    g.setColorAt(0, grass.lighter(120));
    g.setColorAt(1, grass.darker(115));
    p.setBrush(g);
    p.drawEllipse(QRectF(s * 0.14, s * 0.44, s * 0.72, s * 0.3));
}

// Draws a palm whose trunk starts at `base`, with `scale` shrinking the trunk and fronds alike.
// With s = 100, base (24, 60) and scale 0.8, the trunk's top is at (27.2, 39.2).
void palm(QPainter& p, double s, QPointF base, double scale) {
    p.setPen(QPen(QColor(0x8D, 0x6E, 0x63), s * 0.03 * scale, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath trunk(base);
    const QPointF top(base.x() + s * 0.04 * scale, base.y() - s * 0.26 * scale);
    trunk.quadTo(QPointF(base.x() - s * 0.03 * scale, base.y() - s * 0.14 * scale), top);
    p.drawPath(trunk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x43, 0xA0, 0x47));
    for (int k = 0; k < 5; ++k) {
        // Saving and restoring for each frond keeps the rotations from adding up. The angles are
        // -160, -125, -90, -55 and -20 degrees, a fan centred on straight up; each ellipse starts
        // at x = 0, so the fronds all grow from the trunk's top.
        p.save();
        p.translate(top);
        p.rotate(-160 + k * 35);
        p.drawEllipse(QRectF(0, -s * 0.025 * scale, s * 0.15 * scale, s * 0.05 * scale));
        p.restore();
    }
}

// Learn Island: a big character card standing on green grass.
void learnIsland(QPainter& p, double s) {
    islandGround(p, s, QColor(0x81, 0xC7, 0x84));
    p.save();
    // Moves the origin into the card, so that the tilt turns card and character together and their
    // coordinates can be negative.
    p.translate(s * 0.5, s * 0.42);
    p.rotate(-6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x42, 0xA5, 0xF5));
    p.drawRoundedRect(QRectF(-s * 0.17, -s * 0.2, s * 0.34, s * 0.36), s * 0.04, s * 0.04);
    p.setBrush(Qt::white);
    // The white panel is 0.03 of s smaller than the blue card on each side, which leaves an even
    // border.
    p.drawRoundedRect(QRectF(-s * 0.14, -s * 0.17, s * 0.28, s * 0.3), s * 0.03, s * 0.03);
    // The character 人 in two strokes.
    p.setPen(QPen(QColor(0xD3, 0x2F, 0x2F), s * 0.035, Qt::SolidLine, Qt::RoundCap));
    // The brush is still white here, so the area enclosed by each open stroke is filled white and
    // disappears against the panel.
    QPainterPath left(QPointF(s * 0.0, -s * 0.12));
    left.quadTo(QPointF(-s * 0.01, s * 0.0), QPointF(-s * 0.09, s * 0.08));
    p.drawPath(left);
    QPainterPath right(QPointF(s * 0.0, -s * 0.04));
    right.quadTo(QPointF(s * 0.04, s * 0.05), QPointF(s * 0.1, s * 0.08));
    p.drawPath(right);
    // The palm is placed in the picture's own coordinates, so the card's shift and tilt must be
    // undone first.
    p.restore();
    palm(p, s, QPointF(s * 0.24, s * 0.6), 0.8);
}

// Write Island: a pencil and an ink stone among rocks.
void writeIsland(QPainter& p, double s) {
    islandGround(p, s, QColor(0x4F, 0xC3, 0xF7).darker(105));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0xA4, 0xAE));
    p.drawEllipse(QRectF(s * 0.22, s * 0.5, s * 0.16, s * 0.1));
    p.drawEllipse(QRectF(s * 0.62, s * 0.52, s * 0.14, s * 0.08));
    p.save();
    // The pencil is drawn upright around a point near its tip, then leans to the upper left
    // through the rotation. Along its own axis it runs from -0.48 of s at the rubber to 0.03 at
    // the point.
    p.translate(s * 0.52, s * 0.52);
    p.rotate(-35);
    p.setBrush(QColor(0xFF, 0xCA, 0x28));
    p.drawRect(QRectF(-s * 0.045, -s * 0.42, s * 0.09, s * 0.36));
    p.setBrush(QColor(0xF4, 0x8F, 0xB1));
    // The rubber reaches 0.01 of s over the body, so no gap can show between them.
    p.drawRoundedRect(QRectF(-s * 0.045, -s * 0.48, s * 0.09, s * 0.07), s * 0.02, s * 0.02);
    p.setBrush(QColor(0xFF, 0xE0, 0xB2));
    QPainterPath tip(QPointF(-s * 0.045, -s * 0.06));
    tip.lineTo(s * 0.045, -s * 0.06);
    tip.lineTo(0, s * 0.03);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(0x5D, 0x40, 0x37));
    p.drawEllipse(QRectF(-s * 0.012, s * 0.005, s * 0.024, s * 0.024));
    p.restore();
    // QColor ignores the alpha bits of a plain QRgb number, so this colour is opaque. The block is
    // drawn after the restore and therefore stands upright.
    p.setBrush(QColor(0x9575CDu));
    p.drawRoundedRect(QRectF(s * 0.58, s * 0.38, s * 0.16, s * 0.12), s * 0.03, s * 0.03);
}

// Read Island: an open book with a little hut behind it.
void readIsland(QPainter& p, double s) {
    islandGround(p, s, QColor(0xAE, 0xD5, 0x81));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x8A, 0x65));
    p.drawRect(QRectF(s * 0.56, s * 0.32, s * 0.2, s * 0.18));
    // The roof overhangs the walls by 0.03 of s on both sides and dips 0.01 below their top, which
    // hides the join.
    QPainterPath roof(QPointF(s * 0.53, s * 0.33));
    roof.lineTo(s * 0.66, s * 0.2);
    roof.lineTo(s * 0.79, s * 0.33);
    roof.closeSubpath();
    p.setBrush(QColor(0xBF, 0x36, 0x0C));
    p.drawPath(roof);
    p.setBrush(QColor(0x6D, 0x4C, 0x41));
    p.drawRect(QRectF(s * 0.63, s * 0.4, s * 0.06, s * 0.1));
    // The book: two pages.
    p.setBrush(QColor(0xE6, 0xA4, 0x4E));
    // The book is painted after the hut and covers part of its left wall. The cover's edges sink
    // towards the spine at x = 0.42.
    QPainterPath cover(QPointF(s * 0.2, s * 0.56));
    cover.lineTo(s * 0.42, s * 0.6);
    cover.lineTo(s * 0.64, s * 0.56);
    cover.lineTo(s * 0.64, s * 0.4);
    cover.lineTo(s * 0.42, s * 0.44);
    cover.lineTo(s * 0.2, s * 0.4);
    cover.closeSubpath();
    p.drawPath(cover);
    p.setBrush(Qt::white);
    // The two pages mirror each other about the spine: 0.22 pairs with 0.62 and 0.32 with 0.52.
    // Move a point on one page and its partner has to move as well. The cover stays visible as a
    // rim at the sides and below.
    QPainterPath leftPage(QPointF(s * 0.22, s * 0.4));
    leftPage.quadTo(QPointF(s * 0.32, s * 0.36), QPointF(s * 0.42, s * 0.42));
    leftPage.lineTo(s * 0.42, s * 0.57);
    leftPage.quadTo(QPointF(s * 0.32, s * 0.51), QPointF(s * 0.22, s * 0.54));
    leftPage.closeSubpath();
    p.drawPath(leftPage);
    QPainterPath rightPage(QPointF(s * 0.62, s * 0.4));
    rightPage.quadTo(QPointF(s * 0.52, s * 0.36), QPointF(s * 0.42, s * 0.42));
    rightPage.lineTo(s * 0.42, s * 0.57);
    rightPage.quadTo(QPointF(s * 0.52, s * 0.51), QPointF(s * 0.62, s * 0.54));
    rightPage.closeSubpath();
    p.drawPath(rightPage);
    p.setPen(QPen(QColor(0xB0, 0xBE, 0xC5), s * 0.01, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 3; ++k) {
        // Three lines of text per page at 0.44, 0.475 and 0.51 of s, each sloping slightly down
        // towards the spine like the page.
        const double y = s * (0.44 + 0.035 * k);
        p.drawLine(QPointF(s * 0.26, y), QPointF(s * 0.38, y + s * 0.005));
        p.drawLine(QPointF(s * 0.46, y + s * 0.005), QPointF(s * 0.58, y));
    }
}

// Game Land: a striped tent with a flag and balloons.
void gamesIsland(QPainter& p, double s) {
    islandGround(p, s, QColor(0xBA, 0x68, 0xC8).lighter(115));
    p.setPen(Qt::NoPen);
    const double left = s * 0.3;
    const double right = s * 0.7;
    const double base = s * 0.56;
    const double peak = s * 0.22;
    for (int k = 0; k < 4; ++k) {
        QPainterPath stripe(QPointF(s * 0.5, peak));
        // The four stripes share the peak and split the base evenly: with s = 100 their feet run
        // 30 to 40, 40 to 50, 50 to 60 and 60 to 70, red first.
        stripe.lineTo(left + (right - left) * k / 4, base);
        stripe.lineTo(left + (right - left) * (k + 1) / 4, base);
        stripe.closeSubpath();
        p.setBrush(k % 2 == 0 ? QColor(0xEF, 0x53, 0x50) : QColor(Qt::white));
        p.drawPath(stripe);
    }
    p.setBrush(QColor(0x4A, 0x14, 0x8C));
    // The door straddles the two middle stripes, so it has to come after them.
    QPainterPath door(QPointF(s * 0.45, base));
    door.lineTo(s * 0.5, s * 0.42);
    door.lineTo(s * 0.55, base);
    door.closeSubpath();
    p.drawPath(door);
    p.setPen(QPen(QColor(0x5D, 0x40, 0x37), s * 0.012));
    p.drawLine(QPointF(s * 0.5, peak), QPointF(s * 0.5, s * 0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xCA, 0x28));
    QPainterPath flag(QPointF(s * 0.5, s * 0.12));
    flag.lineTo(s * 0.6, s * 0.15);
    flag.lineTo(s * 0.5, s * 0.18);
    flag.closeSubpath();
    p.drawPath(flag);
    const std::pair<QPointF, QColor> balloons[] = {{QPointF(0.2, 0.3), QColor(0x42, 0xA5, 0xF5)},
                                                   {QPointF(0.8, 0.28), QColor(0x66, 0xBB, 0x6A)}};
    for (const auto& [at, colour] : balloons) {
        p.setPen(QPen(QColor(0x75, 0x75, 0x75), s * 0.006));
        // The string starts 0.06 of s below the balloon's centre, just inside its 0.065
        // half-height. The balloon is drawn next and covers that end, so the two always join.
        p.drawLine(QPointF(at.x() * s, at.y() * s + s * 0.06), QPointF(at.x() * s, s * 0.54));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(at.x() * s, at.y() * s), s * 0.05, s * 0.065);
    }
}

}  // namespace

QImage picture(const QString& asset, QSize size) {
    // An empty size or a path outside this folder gives a null image, which callers can test with
    // isNull().
    if (size.isEmpty() || !asset.startsWith(QLatin1String("assets/images/game_ui/"))) return {};
    // Only the part after the last slash is compared, and case matters.
    const QString name = asset.section(QLatin1Char('/'), -1);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the islands and clouds leave much of the image
    // unpainted, so it must be cleared first.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const double s = std::min(w, h);
    // The square pictures are centred in a box of another shape.
    p.translate((w - s) / 2, (h - s) / 2);
    if (name == QLatin1String("island_learn.png"))
        learnIsland(p, s);
    else if (name == QLatin1String("island_write.png"))
        writeIsland(p, s);
    else if (name == QLatin1String("island_read.png"))
        readIsland(p, s);
    else if (name == QLatin1String("island_games.png"))
        gamesIsland(p, s);
    else {
        // The sea and the clouds stretch over the whole image, so the centring shift is dropped;
        // with it they would sit off to one side in a box that is not square.
        p.resetTransform();
        if (name == QLatin1String("map_bg.png"))
            background(p, w, h);
        else if (name == QLatin1String("cloud_1.png"))
            cloud(p, w, h, 0);
        else if (name == QLatin1String("cloud_2.png"))
            cloud(p, w, h, 1);
        else
            return {};
    }
    return img;
}

}  // namespace quillon::WorldMapPictures
