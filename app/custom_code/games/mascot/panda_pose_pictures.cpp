/*
 * Draws a cartoon panda in one of several poses on a canvas of 100 by 100 units and matches asset
 * paths to poses. paintPandaPose maps that canvas onto the caller's box and hands over to
 * paintPose, which layers body, arms, props and head; pandaPoseImage runs the same path into an
 * image of its own. The helpers share nothing but the painter and leave their pen and brush set on
 * it, so a new colour has to be set before the next shape. Later shapes cover earlier ones, which
 * makes the order of calls part of the picture.
 */
#include "app/custom_code/games/mascot/panda_pose_pictures.h"

#include "app/custom_code/games/mascot/mascot_buddy_service.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace quillon {

namespace {

const QColor kBlack(0x26, 0x26, 0x26);
const QColor kWhite(0xFA, 0xFA, 0xFA);
const QColor kOutline(0x42, 0x42, 0x42);
// The alpha of 160 out of 255 lets the white of the face show through the cheeks.
const QColor kBlush(244, 143, 177, 160);

void brush(QPainter& p, const QColor& fill, const QColor& outline = Qt::transparent, qreal width = 0) {
    p.setBrush(fill);
    // Width 0 has to become NoPen, because Qt draws a zero-width pen as a one-pixel line at any
    // scale.
    p.setPen(width > 0 ? QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
}

// The brush is cleared because drawPath would otherwise fill an open curve as if its ends were
// joined.
void stroke(QPainter& p, const QColor& c, qreal width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// An arm: a thick black stroke from the shoulder through the elbow to the paw, with a round paw.
void arm(QPainter& p, QPointF shoulder, QPointF elbow, QPointF paw) {
    QPainterPath path(shoulder);
    // The elbow is the control point of the curve, which bends toward it without reaching it: from
    // (30, 68) by (22, 76) to (28, 84) the middle lies at (25.5, 76).
    path.quadTo(elbow, paw);
    stroke(p, kBlack, 11);
    p.drawPath(path);
    brush(p, kBlack);
    p.drawEllipse(paw, 6.5, 6.5);
}

void star(QPainter& p, QPointF c, qreal outer, qreal inner, const QColor& colour) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten corners stand 36 degrees apart, even ones on the outer radius and odd ones on the
        // inner. Since y grows downward, starting at -90 degrees puts the first corner straight
        // above the centre.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = (i % 2) ? inner : outer;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    brush(p, colour);
    p.drawPath(path);
}

// head switches over these values and over Mouth without a default, so a new value draws nothing
// until it gets a case there.
enum class Eyes { open, up, closed, stars, wide };
enum class Mouth { smile, open, small, flat };

// The body's top at 58 reaches under the face, whose bottom is at 64. Poses therefore paint the
// body before the head, and the overlap hides the join.
void body(QPainter& p) {
    // Feet, then the round body with its white belly.
    brush(p, kBlack);
    p.drawEllipse(QPointF(35, 93), 10, 6);
    p.drawEllipse(QPointF(65, 93), 10, 6);
    brush(p, kBlack);
    p.drawEllipse(QRectF(24, 58, 52, 40));
    brush(p, kWhite);
    p.drawEllipse(QRectF(33, 64, 34, 30));
}

// A positive tilt, in degrees, turns the head clockwise. Everything up to the last restore turns
// with it, while props painted by the caller stay upright.
void head(QPainter& p, Eyes eyes, Mouth mouth, qreal tilt = 0) {
    p.save();
    // Moving (50, 38), the centre of the face ellipse, to the origin and back makes the head turn
    // about its own middle instead of the canvas corner.
    p.translate(50, 38);
    p.rotate(tilt);
    p.translate(-50, -38);
    brush(p, kBlack);
    p.drawEllipse(QPointF(28, 17), 10, 10);
    p.drawEllipse(QPointF(72, 17), 10, 10);
    brush(p, kWhite, kOutline, 1.5);
    p.drawEllipse(QRectF(20, 12, 60, 52));
    // Eye patches.
    brush(p, kBlack);
    for (const int side : {-1, 1}) {
        p.save();
        p.translate(50 + side * 13, 37);
        // The sign of side mirrors the patches at x 37 and 63, so both lean outward at the top.
        // The inner save and restore keep one patch's turn from adding to the next.
        p.rotate(side * 25);
        p.drawEllipse(QRectF(-7, -9, 14, 18));
        p.restore();
    }
    for (const int side : {-1, 1}) {
        const QPointF c(50 + side * 13, 36);
        switch (eyes) {
        case Eyes::open:
            brush(p, kWhite);
            p.drawEllipse(c, 3.2, 3.2);
            break;
        case Eyes::wide:
            brush(p, kWhite);
            p.drawEllipse(c, 4.4, 4.4);
            brush(p, kBlack);
            // The pupil's offset is the same for both eyes, not mirrored, so they look in one
            // direction.
            p.drawEllipse(c + QPointF(0.6, 0.6), 2, 2);
            break;
        case Eyes::up:
            brush(p, kWhite);
            p.drawEllipse(c + QPointF(side * 0.5, -2.5), 3, 3);
            break;
        case Eyes::closed:
            stroke(p, kWhite, 1.8);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. The negative span runs clockwise through the bottom, giving a lid that
            // curves downward.
            p.drawArc(QRectF(c.x() - 4, c.y() - 2, 8, 5), 0, -180 * 16);
            break;
        case Eyes::stars: star(p, c, 5.5, 2.4, QColor(0xFF, 0xD5, 0x4F)); break;
        }
    }
    brush(p, kBlack);
    p.drawEllipse(QPointF(50, 48), 4.5, 3.2);
    switch (mouth) {
    case Mouth::smile:
        stroke(p, kBlack, 2);
        // Two lower half arcs meet at x 50, right under the nose.
        p.drawArc(QRectF(42, 47, 8, 7), 180 * 16, 180 * 16);
        p.drawArc(QRectF(50, 47, 8, 7), 180 * 16, 180 * 16);
        break;
    case Mouth::open:
        brush(p, QColor(0xE5, 0x73, 0x73), kBlack, 1.5);
        // A chord closes the arc with a straight line, so the mouth is flat along y 53 and rounded
        // down to 59.
        p.drawChord(QRectF(42, 47, 16, 12), 0, -180 * 16);
        break;
    case Mouth::small:
        brush(p, kBlack);
        p.drawEllipse(QPointF(50, 55), 2.2, 2.6);
        break;
    case Mouth::flat:
        stroke(p, kBlack, 2);
        p.drawLine(QPointF(46, 54), QPointF(54, 54));
        break;
    }
    brush(p, kBlush);
    p.drawEllipse(QPointF(29, 50), 5, 3.2);
    p.drawEllipse(QPointF(71, 50), 5, 3.2);
    p.restore();
}

void book(QPainter& p) {
    brush(p, QColor(0x42, 0xA5, 0xF5), QColor(0x15, 0x65, 0xC0), 1.5);
    QPainterPath cover;
    cover.moveTo(28, 70);
    cover.lineTo(50, 74);
    cover.lineTo(72, 70);
    cover.lineTo(72, 90);
    cover.lineTo(50, 94);
    cover.lineTo(28, 90);
    cover.closeSubpath();
    p.drawPath(cover);
    brush(p, Qt::white, QColor(0x90, 0xA4, 0xAE), 1);
    QPainterPath left;
    left.moveTo(31, 71);
    left.lineTo(50, 75);
    left.lineTo(50, 91);
    left.lineTo(31, 87);
    left.closeSubpath();
    p.drawPath(left);
    // QTransform applies the scale first and then the shift, so x becomes 100 - x: the outer edge
    // at 31 lands on 69 and the inner one stays at 50.
    p.drawPath(QTransform().translate(100, 0).scale(-1, 1).map(left));
    stroke(p, QColor(0xB0, 0xBE, 0xC5), 1);
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(34, 77 + i * 4), QPointF(47, 80 + i * 4));
        p.drawLine(QPointF(53, 80 + i * 4), QPointF(66, 77 + i * 4));
    }
}

void paintPose(QPainter& p, PandaPose pose) {
    const QPointF leftShoulder(30, 68), rightShoulder(70, 68);
    switch (pose) {
    case PandaPose::neutral:
        body(p);
        arm(p, leftShoulder, QPointF(22, 76), QPointF(28, 84));
        arm(p, rightShoulder, QPointF(78, 76), QPointF(72, 84));
        head(p, Eyes::open, Mouth::smile);
        break;
    case PandaPose::waving:
        body(p);
        arm(p, leftShoulder, QPointF(22, 76), QPointF(28, 84));
        arm(p, rightShoulder, QPointF(86, 62), QPointF(86, 44));
        stroke(p, QColor(0x90, 0xA4, 0xAE), 2);
        // The arcs span 60 degrees to either side of three o'clock, so they bulge away from the
        // raised paw.
        p.drawArc(QRectF(88, 32, 10, 14), -60 * 16, 120 * 16);
        p.drawArc(QRectF(91, 28, 12, 20), -60 * 16, 120 * 16);
        head(p, Eyes::open, Mouth::open, -4);
        break;
    case PandaPose::thinking:
        body(p);
        arm(p, leftShoulder, QPointF(22, 76), QPointF(28, 84));
        arm(p, rightShoulder, QPointF(74, 74), QPointF(60, 60));
        brush(p, QColor(0xEC, 0xEF, 0xF1), QColor(0x90, 0xA4, 0xAE), 1.2);
        p.drawEllipse(QPointF(83, 14), 9, 7);
        p.drawEllipse(QPointF(80, 26), 3, 3);
        p.drawEllipse(QPointF(76, 31), 1.8, 1.8);
        brush(p, QColor(0x78, 0x90, 0x9C));
        for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(79 + i * 4, 14), 1.2, 1.2);
        head(p, Eyes::up, Mouth::flat, 6);
        break;
    case PandaPose::celebrating:
        body(p);
        arm(p, leftShoulder, QPointF(14, 58), QPointF(14, 38));
        arm(p, rightShoulder, QPointF(86, 58), QPointF(86, 38));
        for (const auto& [pt, c] : {std::pair{QPointF(8, 14), QColor(0xEF, 0x53, 0x50)},
                                    std::pair{QPointF(92, 12), QColor(0x66, 0xBB, 0x6A)},
                                    std::pair{QPointF(18, 4), QColor(0xFF, 0xCA, 0x28)},
                                    std::pair{QPointF(84, 2), QColor(0x42, 0xA5, 0xF5)}}) {
            brush(p, c);
            p.drawRect(QRectF(pt.x() - 2.5, pt.y() - 2.5, 5, 5));
        }
        head(p, Eyes::closed, Mouth::open);
        break;
    case PandaPose::encouraging:
        body(p);
        arm(p, leftShoulder, QPointF(22, 76), QPointF(28, 84));
        arm(p, rightShoulder, QPointF(90, 72), QPointF(80, 50));
        star(p, QPointF(88, 34), 8, 3.5, QColor(0xFF, 0xCA, 0x28));
        brush(p, QColor(0xEF, 0x53, 0x50));
        p.drawRoundedRect(QRectF(24, 14, 52, 6), 3, 3);
        head(p, Eyes::open, Mouth::smile);
        brush(p, QColor(0xEF, 0x53, 0x50));
        // This band lies over the forehead, so it must follow head. It is outside the head's
        // rotation and fits because this pose passes no tilt.
        p.drawRoundedRect(QRectF(26, 20, 48, 5), 2.5, 2.5);
        break;
    case PandaPose::reading:
        body(p);
        arm(p, leftShoulder, QPointF(20, 80), QPointF(30, 84));
        arm(p, rightShoulder, QPointF(80, 80), QPointF(70, 84));
        // Painted after the arms so that the cover overlaps the paws and they seem to hold it from
        // behind.
        book(p);
        head(p, Eyes::closed, Mouth::small, 3);
        break;
    case PandaPose::writing:
        body(p);
        brush(p, Qt::white, QColor(0x90, 0xA4, 0xAE), 1.2);
        p.drawRect(QRectF(26, 78, 40, 18));
        stroke(p, QColor(0x9E, 0x9E, 0x9E), 1.2);
        p.drawLine(QPointF(30, 84), QPointF(52, 84));
        p.drawLine(QPointF(30, 89), QPointF(46, 89));
        arm(p, leftShoulder, QPointF(22, 80), QPointF(30, 86));
        arm(p, rightShoulder, QPointF(80, 80), QPointF(62, 84));
        // The pencil follows the arms, or the paw at (62, 84) would cover its lower end.
        stroke(p, QColor(0xFF, 0xB3, 0x00), 4);
        p.drawLine(QPointF(64, 82), QPointF(78, 62));
        stroke(p, QColor(0x5D, 0x40, 0x37), 2);
        p.drawLine(QPointF(62, 85), QPointF(64, 82));
        head(p, Eyes::open, Mouth::flat, 5);
        break;
    case PandaPose::pointing:
        body(p);
        arm(p, leftShoulder, QPointF(22, 76), QPointF(28, 84));
        arm(p, rightShoulder, QPointF(84, 60), QPointF(94, 52));
        stroke(p, QColor(0xFF, 0x98, 0x00), 2.5);
        p.drawLine(QPointF(84, 30), QPointF(96, 30));
        p.drawLine(QPointF(92, 26), QPointF(96, 30));
        p.drawLine(QPointF(92, 34), QPointF(96, 30));
        head(p, Eyes::open, Mouth::smile, -3);
        break;
    case PandaPose::sleeping:
        body(p);
        arm(p, leftShoulder, QPointF(30, 82), QPointF(44, 80));
        arm(p, rightShoulder, QPointF(70, 82), QPointF(56, 80));
        head(p, Eyes::closed, Mouth::small, 12);
        p.setPen(QColor(0x78, 0x90, 0x9C));
        for (int i = 0; i < 3; ++i) {
            QFont f = p.font();
            // The pixel size is in canvas units and scales with the panda: 7, 10 and 13, each
            // letter higher and further right than the last. The changed font is undone by the
            // restore in paintPandaPose.
            f.setPixelSize(7 + i * 3);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QPointF(78 + i * 6, 24 - i * 8), QStringLiteral("z"));
        }
        break;
    case PandaPose::excited:
        body(p);
        arm(p, leftShoulder, QPointF(10, 66), QPointF(8, 52));
        arm(p, rightShoulder, QPointF(90, 66), QPointF(92, 52));
        star(p, QPointF(12, 18), 6, 2.5, QColor(0xFF, 0xCA, 0x28));
        star(p, QPointF(90, 20), 7, 3, QColor(0xFF, 0xCA, 0x28));
        star(p, QPointF(50, 4), 4, 1.8, QColor(0xFF, 0xE0, 0x82));
        head(p, Eyes::stars, Mouth::open);
        break;
    }
}

}  // namespace

void paintPandaPose(QPainter& painter, const QRectF& box, PandaPose pose) {
    // The shorter side sets the scale and the rest is split evenly: a box of 200 by 100 at the
    // origin gives side 100 and moves the canvas to (50, 0). An empty box paints nothing.
    const qreal side = qMin(box.width(), box.height());
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shift comes before the scale so that it is measured in the caller's units, not in canvas
    // units.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 100.0, side / 100.0);
    paintPose(painter, pose);
    painter.restore();
}

QImage pandaPoseImage(PandaPose pose, int side) {
    const int px = qMax(1, side);
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before a pose that leaves much
    // of the square unpainted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintPandaPose(p, QRectF(0, 0, px, px), pose);
    return image;
}

std::optional<PandaPose> builtInPoseForAsset(const QString& assetPath) {
    // The cast needs the poses to be numbered from 0 without gaps up to kPandaPoseCount. The
    // comparison is exact, including case.
    for (int i = 0; i < kPandaPoseCount; ++i) {
        const auto pose = static_cast<PandaPose>(i);
        if (MascotBuddyService::builtInAssetPath(pose) == assetPath) return pose;
    }
    return std::nullopt;
}

}  // namespace quillon
