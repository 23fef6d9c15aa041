// The face's features: five eye styles, the eyebrows in the hair colour, a
// girl's eyelashes, four mouths and the cheek blush.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <numbers>

namespace quillon {

using namespace chibi;

namespace {

const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kBlack = QColor::fromRgba(0xFF000000);
const QColor kInk = QColor::fromRgba(0xDD000000);  // lashes and closed eyes
// Translucent black with alpha 66 of 255, so the lid line darkens what lies beneath it instead of
// covering it.
const QColor kLowerLid = QColor::fromRgba(0x42000000);

}  // namespace

// Styles 0 to 3 have their own branch, and any other value gives dot eyes. The happy and dot
// styles ignore the eye colour.
void ChibiPainter::_drawEyes(QPainter& canvas, const QColor& eye) const {
    note("_drawEyes");
    switch (styleIndex(config_.eyeStyle, 4)) {
    case 0: _drawRoundEyes(canvas, eye); break;
    case 1: _drawBigSparkleEyes(canvas, eye); break;
    case 2: _drawHappyEyes(canvas); break;
    case 3: _drawCatEyes(canvas, eye); break;
    default: _drawDotEyes(canvas); break;
    }
}

void ChibiPainter::_drawRoundEyes(QPainter& canvas, const QColor& eye) const {
    note("_drawRoundEyes");
    for (const double x0 : {78.0, 122.0}) {
        // Kept as a rectangle because the white and the lid line both need it; that way the line
        // follows the rim of the white.
        const QRectF white(QPointF(x0 - 11, 70), QPointF(x0 + 11, 94));
        fill(canvas, ovalEdges(white.left(), white.top(), white.right(), white.bottom()), kWhite);
        // The iris is shifted 2 to the right in both eyes, not mirrored, so that both look the
        // same way. The highlights are likewise on the same side.
        fill(canvas, circle(x0 + 2, 84, 8), eye);
        fill(canvas, circle(x0 + 2, 84, 4), kBlack);
        fill(canvas, circle(x0 + 5, 81, 2.5), kWhite);
        // Starting at 0.1 and sweeping pi - 0.2 ends the line at pi - 0.1, which leaves an equal
        // gap at both corners of the eye.
        stroke(canvas, arc(white, 0.1, std::numbers::pi - 0.2), kLowerLid, 0.8);
    }
}

void ChibiPainter::_drawBigSparkleEyes(QPainter& canvas, const QColor& eye) const {
    note("_drawBigSparkleEyes");
    for (const double x0 : {78.0, 122.0}) {
        fill(canvas, ovalEdges(x0 - 13, 68, x0 + 13, 96), kWhite);
        fill(canvas, circle(x0 + 2, 84, 10), eye);
        // The darker disc reaches down to y 92 and the pupil painted over it to y 89, so a
        // crescent stays visible under the pupil and gives the iris depth.
        fill(canvas, circle(x0 + 2, 86, 6), _darker(eye, 0.2));
        fill(canvas, circle(x0 + 2, 84, 5), kBlack);
        fill(canvas, circle(x0 + 6, 80, 3), kWhite);
        fill(canvas, circle(x0 - 1, 87, 1.5), kWhite);
        fill(canvas, circle(x0 + 3, 78, 1), kWhite);
    }
}

void ChibiPainter::_drawHappyEyes(QPainter& canvas) const {
    note("_drawHappyEyes");
    for (const double x0 : {70.0, 110.0}) {
        // Here x0 is the left end of the eye, not its centre. The control point is 10 above the
        // ends, so the arch peaks 5 above them, at y 77.
        stroke(canvas, figure({mv(x0, 82), qd(x0 + 10, 72, x0 + 20, 82)}, false), kInk, 3, Qt::RoundCap);
    }
}

void ChibiPainter::_drawCatEyes(QPainter& canvas, const QColor& eye) const {
    note("_drawCatEyes");
    for (const double x0 : {79.0, 121.0}) {
        fill(canvas, figure({mv(x0 - 11, 85), ln(x0, 75), ln(x0 + 11, 85)}), kWhite);
        // The iris runs from y 77 to 87 and so reaches 2 below the flat lower edge of the white at
        // y 85.
        fill(canvas, ovalEdges(x0 - 3, 77, x0 + 3, 87), eye);
    }
}

void ChibiPainter::_drawDotEyes(QPainter& canvas) const {
    note("_drawDotEyes");
    for (const double x0 : {80.0, 120.0}) {
        fill(canvas, circle(x0, 82, 5), kBlack);
        fill(canvas, circle(x0 + 2, 80, 2), kWhite);
    }
}

void ChibiPainter::_drawEyebrows(QPainter& canvas) const {
    note("_drawEyebrows");
    QColor brow = avatarPaletteColour(AvatarPalette::Hair, config_.hairColor);
    // With alpha 180 of 255 the face shows through, which makes the brows softer than the hair.
    brow.setAlpha(180);
    // Draws one brow from its left end (x0, y0). The curve climbs half of rise: with y0 68 and
    // rise 6 the peak is at y 65. Callers choose both x0 values so that the pair is symmetrical
    // about x 100, for example 69 to 89 and 111 to 131.
    const auto arch = [&](double x0, double y0, double rise, double span, double width) {
        stroke(canvas, figure({mv(x0, y0), qd(x0 + span / 2, y0 - rise, x0 + span, y0)}, false), brow, width,
               Qt::RoundCap);
    };
    switch (styleIndex(config_.eyebrowStyle, 3)) {
    case 0:
        for (const double x0 : {69.0, 111.0}) arch(x0, 68, 6, 20, 2.5);
        break;
    case 1:
        line(canvas, 70, 66, 90, 66, brow, 2.5, Qt::RoundCap);
        line(canvas, 110, 66, 130, 66, brow, 2.5, Qt::RoundCap);
        break;
    case 2:
        for (const double x0 : {68.0, 110.0}) arch(x0, 68, 8, 22, 4);
        break;
    default:
        for (const double x0 : {70.0, 110.0}) arch(x0, 64, 6, 20, 1.8);
        break;
    }
}

void ChibiPainter::_drawGirlEyelashes(QPainter& canvas) const {
    note("_drawGirlEyelashes");
    // The lashes are placed for eyes centred at x 78 and 122, as in the round and sparkle styles,
    // whatever style is set.
    for (const double x0 : {78.0, 122.0}) {
        const double s = x0 < 100 ? -1 : 1;
        // Offsets are measured from the eye's centre, in the order start, control, end.
        // Multiplying by s turns them outwards: the first lash runs from x 68 to 62 on the left
        // eye and from 132 to 138 on the right.
        const auto lash = [&](double ax, double ay, double cx, double cy, double bx, double by) {
            stroke(canvas, figure({mv(x0 + ax * s, ay), qd(x0 + cx * s, cy, x0 + bx * s, by)}, false), kInk, 1.6,
                   Qt::RoundCap);
        };
        lash(10, 74, 14, 70, 16, 66);
        lash(6, 72, 9, 67, 10, 64);
        lash(2, 72, 3, 68, 3, 65);
    }
}

void ChibiPainter::_drawMouth(QPainter& canvas) const {
    note("_drawMouth");
    const bool girl = config_.gender != 0;
    const QColor mouth = QColor::fromRgba(girl ? 0xFFE91E63 : 0xFFE74C3C);
    switch (styleIndex(config_.mouthStyle, 3)) {
    case 0: {
        // The lip line sinks to y 105 in the middle, and the shine on it to y 104, so the shine
        // follows just above the line.
        stroke(canvas, figure({mv(88, 100), qd(100, 110, 112, 100)}, false), mouth, 2, Qt::RoundCap);
        if (girl) {  // the lip shine
            stroke(canvas, figure({mv(94, 102), qd(100, 106, 106, 102)}, false), QColor::fromRgba(0x30FFFFFF), 1.5,
                   Qt::RoundCap);
        }
        break;
    }
    case 1: {
        // Closing the curve gives a straight upper edge at y 98; the two white tooth marks hang
        // from it and must be painted after the fill.
        fill(canvas, figure({mv(85, 98), qd(100, 114, 115, 98)}), mouth);
        line(canvas, 95, 98, 95, 102, kWhite, 1);
        line(canvas, 105, 98, 105, 102, kWhite, 1);
        break;
    }
    case 2:
        fill(canvas, oval(100, 102, 10, 8), mouth);
        break;
    default: {
        // Two arcs meet at (100, 100), and each sinks 4 units between its ends.
        stroke(canvas, figure({mv(88, 100), qd(94, 108, 100, 100), qd(106, 108, 112, 100)}, false), mouth, 2,
               Qt::RoundCap);
        break;
    }
    }
}

void ChibiPainter::_drawBlush(QPainter& canvas) const {
    note("_drawBlush");
    switch (styleIndex(config_.blushStyle, 2)) {
    case 0: break;
    case 1:
        // The alpha is 35 of 255, and the blur removes the edge. The hearts in the last style sit
        // at the same two points but stay sharp and use alpha 50.
        drawBlurredPath(canvas, circle(64, 96, 10), QColor::fromRgba(0x23E91E63), 4);
        drawBlurredPath(canvas, circle(136, 96, 10), QColor::fromRgba(0x23E91E63), 4);
        break;
    default: {
        const QColor paint = QColor::fromRgba(0x32E91E63);
        _drawTinyHeart(canvas, QPointF(64, 96), paint);
        _drawTinyHeart(canvas, QPointF(136, 96), paint);
        break;
    }
    }
}

void ChibiPainter::_drawTinyHeart(QPainter& canvas, QPointF centre, const QColor& paint) const {
    note("_drawTinyHeart");
    const double cx = centre.x();
    const double cy = centre.y();
    QPainterPath heart;
    // The path starts at the lower tip, goes up the left lobe to the dip and comes back down the
    // right one to where it began, so it needs no closing line. Around (64, 96) the tip is at y 98
    // and the dip at y 95.
    heart.moveTo(cx, cy + 2);
    heart.cubicTo(cx - 5, cy - 2, cx - 2.5, cy - 5, cx, cy - 1);
    heart.cubicTo(cx + 2.5, cy - 5, cx + 5, cy - 2, cx, cy + 2);
    fill(canvas, heart, paint);
}

}  // namespace quillon
