// The handheld items drawn as vectors: weapons, wands and a bouquet, all
// held in the picture-right hand (a disc about (152, 176)) and leaning a
// little outward, but the dual katanas, one in each hand. Items lie over the
// hands.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

namespace quillon {

using namespace chibi;

namespace {

// A disc lit from its centre by a radial gradient over its own box.
void fillGlowingDisc(QPainter& canvas, QPointF c, double r, const QGradientStops& stops) {
    // The gradient box is the square around the disc, so the same stops serve any place and size:
    // centre (159, 188) with radius 5 gives a box from (154, 183) with sides of 10.
    fillWith(canvas, circle(c.x(), c.y(), r), radialGradient(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, 0, stops));
}

// The point at fraction t of the golden cudgel's stud line, which runs close
// to the staff's left edge from its lower end up to its upper end.
QPointF cudgelPoint(double t) { return QPointF(148 + 27 * t, 196 - 102 * t); }

}  // namespace

// Stems first, then the blooms over their upper ends, and last the ribbon across all three stems
// at about y 168.
void ChibiPainter::_drawRoseBouquet(QPainter& canvas) const {
    note("_drawRoseBouquet");
    const QPointF s(153, 182);
    for (const QPointF e : {QPointF(158, 138), QPointF(163, 143), QPointF(155, 141)}) {
        line(canvas, s.x(), s.y(), e.x(), e.y(), argb(0xFF2E7D32), 2, Qt::RoundCap);
        // Halfway up the stem, for example (155.5, 160) on the first one. The leaf is only a tiny
        // hooked curve; the pen of width 3 gives it its body.
        const QPointF m = (s + e) / 2;
        stroke(canvas, figure({mv(m.x(), m.y()), qd(m.x() + 5, m.y() - 6, m.x() + 2, m.y() - 2)}, false), argb(0xFF43A047), 3,
               Qt::RoundCap);
    }
    // The order is the paint order, so the large red rose lies behind the two smaller ones. Each
    // centre is within about four units of a stem's end, less than its radius, so the bloom hides
    // that end.
    static const struct {
        double x, y;
        QRgb colour;
        double r;
    } roses[] = {{158, 134, 0xFFF44336, 7}, {164, 139, 0xFFEC407A, 6}, {154, 138, 0xFFEF5350, 6}};
    for (const auto& rose : roses) {
        const QColor c = argb(rose.colour);
        fillGlowingDisc(canvas, QPointF(rose.x, rose.y), rose.r, {{0, _lighter(c, 0.2)}, {0.5, c}, {1, _darker(c, 0.3)}});
        QColor heart = _lighter(c, 0.3);
        // The alpha is set after the colour is lightened, so the heart lets some of the disc's
        // gradient through.
        heart.setAlpha(180);
        fill(canvas, circle(rose.x - 1, rose.y - 1, rose.r / 2), heart);
        fill(canvas, circle(rose.x - 0.5, rose.y - 0.5, 1.5), argb(0x64FFFFFF));
    }
    fill(canvas, figure({mv(150, 168), qd(155, 165, 160, 168), qd(155, 171, 150, 168)}), argb(0xFFF48FB1));
}

// Staff, loops, star and glows are laid down in that order; the glows have a low alpha, so the
// star still shows through them.
void ChibiPainter::_drawPrincessWand(QPainter& canvas) const {
    note("_drawPrincessWand");
    fillWith(canvas, polygon({{153, 172}, {163, 113}, {167, 114}, {157, 173}}),
             linearGradient(boxEdges(153, 113, 167, 173), Across::TopToBottom, evenStops({argb(0xFFF48FB1), argb(0xFFEC407A)})));
    // The loops do not follow the staff's lean: the upper ones sit left of it.
    for (int i = 0; i < 5; ++i) {
        const double x = i % 2 == 0 ? 158 : 154;
        // The 55.0 makes this a floating-point division, so the loops are evenly spaced at 170,
        // 156.25, 142.5, 128.75 and 115. With integers the steps would be uneven.
        const double y = 170 - 55.0 * i / 4;
        stroke(canvas, lowerArc(x, y, 8, 4), argb(0x96F8BBD0), 1);
    }
    _drawStar(canvas, QPointF(165, 108), argb(0xFFF8BBD0), 10);
    _drawStar(canvas, QPointF(165, 108), argb(0xFFFCE4EC), 6);
    drawBlurredPath(canvas, circle(165, 108, 12), argb(0x1EE91E63), 6);
    drawBlurredPath(canvas, circle(165, 108, 6), argb(0x3CFFFFFF), 3);
}

void ChibiPainter::_drawDragonLance(QPainter& canvas) const {
    note("_drawDragonLance");
    // The gradient's box is 24 wide but the leaning shaft only 5, so any one height shows just a
    // slice of it, and the tone changes along the shaft.
    fillWith(canvas, polygon({{151, 202}, {170, 85}, {175, 86}, {156, 203}}),
             linearGradient(boxEdges(151, 85, 175, 203), Across::LeftToRight,
                            evenStops({argb(0xFF4E342E), argb(0xFF6D4C41), argb(0xFF5D4037)})));
    for (int i = 0; i < 3; ++i) {
        // Gives t as 0.3, 0.55 and 0.8 along the shaft's middle line, which runs from (153, 202)
        // to (172, 85). The first ring lands at about (158.7, 166.9).
        const double t = 0.3 + 0.25 * i;
        stroke(canvas, circle(153 + 19 * t, 202 - 117 * t, 4), argb(0xFF78909C), 1.5);
    }
    fillWith(canvas, polygon({{172, 85}, {168, 60}, {172, 55}, {176, 60}, {175, 85}}),
             linearGradient(boxEdges(168, 55, 176, 85), Across::TopToBottom, evenStops({argb(0xFFCFD8DC), argb(0xFF78909C)})));
    line(canvas, 172, 58, 172, 84, argb(0x78FFFFFF), 0.5);
    // The collar follows the shaft and the spearhead because it hides the joint between them at y
    // 85.
    fillWith(canvas, roundRect(163, 84, 182, 90, 2),
             linearGradient(boxEdges(163, 84, 182, 90), Across::LeftToRight,
                            evenStops({argb(0xFFB71C1C), argb(0xFFD32F2F), argb(0xFFB71C1C)})));
    fill(canvas, circle(172, 87, 2), argb(0xFFFDD835));
}

void ChibiPainter::_drawKatana(QPainter& canvas) const {
    note("_drawKatana");
    fillWith(canvas, figure({mv(157, 190), qd(164, 150, 178, 98), ln(180, 96), ln(181, 98), qd(168, 152, 161, 190)}),
             linearGradient(boxEdges(157, 96, 181, 190), Across::LeftToRight,
                            {{0, argb(0xFFB0BEC5)}, {0.35, argb(0xFFECEFF1)}, {0.65, argb(0xFFE0E0E0)}, {1, argb(0xFFB0BEC5)}}));
    stroke(canvas, figure({mv(159, 188), qd(166, 148, 179, 98)}, false), argb(0x96FFFFFF), 0.8);
    // The guard is painted over the blade's foot: the corners at (157, 190) and (161, 190) are
    // less than three units from its centre, well within the radius of 5.
    fillGlowingDisc(canvas, QPointF(159, 188), 5, evenStops({argb(0xFFFDD835), argb(0xFFB8860B)}));
    stroke(canvas, circle(159, 188, 5), argb(0xFF8D6E63), 0.8);
    // Five slanted bars 2.5 apart and 2 thick leave thin gaps between the wraps. The first lies
    // partly over the guard's lower edge.
    for (int i = 0; i < 5; ++i)
        line(canvas, 155, 192 + 2.5 * i, 163, 193 + 2.5 * i, argb(i % 2 == 0 ? 0xFF4E342E : 0xFF6D4C41), 2);
}

void ChibiPainter::_drawDualKatana(QPainter& canvas) const {
    note("_drawDualKatana");
    // Mirror images: every horizontal offset from a blade's anchor is turned
    // by its direction.
    for (const auto& [d, a] : {std::pair{-1.0, QPointF(44, 188)}, std::pair{1.0, QPointF(159, 188)}}) {
        // Each blade is mirrored about its own anchor, not about x 100: the anchors lie 56 units
        // left and 59 units right of the centre.
        const double x = a.x();
        // For the left blade the offsets swap sides, 47 and 21, so min and max put the edges back
        // in order, 21 to 47. The gradient has the same colour at both ends and needs no turning.
        const QRectF shine = boxEdges(std::min(x - 3 * d, x + 23 * d), 96, std::max(x - 3 * d, x + 23 * d), 190);
        fillWith(canvas,
                 figure({mv(x - 2 * d, 190), qd(x + 5 * d, 150, x + 20 * d, 98), ln(x + 21 * d, 96), ln(x + 22 * d, 98),
                         qd(x + 8 * d, 152, x + 2 * d, 190)}),
                 linearGradient(shine, Across::LeftToRight, evenStops({argb(0xFFB0BEC5), argb(0xFFECEFF1), argb(0xFFB0BEC5)})));
        line(canvas, x, 188, x + 20 * d, 98, argb(0x78FFFFFF), 0.6);
        fillGlowingDisc(canvas, a, 4.5, evenStops({argb(0xFFFDD835), argb(0xFFB8860B)}));
    }
}

// The cloud and flame cudgels call this first and paint over it, so a change to the staff here
// shows in all three. They also place their effects with cudgelPoint, which must keep to the
// staff's line.
void ChibiPainter::_drawGoldenCudgel(QPainter& canvas) const {
    note("_drawGoldenCudgel");
    fillWith(canvas, polygon({{147, 196}, {173, 94}, {178, 96}, {152, 198}}),
             linearGradient(boxEdges(147, 94, 178, 198), Across::LeftToRight,
                            {{0, argb(0xFFB8860B)}, {0.3, argb(0xFFFDD835)}, {0.7, argb(0xFFDAA520)}, {1, argb(0xFFB8860B)}}));
    for (int i = 1; i <= 6; ++i) {
        // Sevenths from 1/7 to 6/7 keep the studs clear of the end caps. The shift by 2 moves them
        // from the left edge to about the staff's middle; the first lies at about (153.9, 181.4).
        const QPointF p = cudgelPoint(i / 7.0) + QPointF(2, 0);
        fill(canvas, circle(p.x(), p.y(), 1.5), argb(0x78B8860B));
    }
    // The caps come after the staff so that they cover its square ends.
    for (const QPointF c : {QPointF(175, 95), QPointF(149, 197)}) {
        fillGlowingDisc(canvas, c, 5.5, evenStops({argb(0xFFEF5350), argb(0xFFC62828)}));
        fill(canvas, circle(c.x(), c.y(), 2), argb(0x96EF9A9A));
    }
    QPainterPath shine;
    shine.moveTo(150, 192);
    shine.lineTo(176, 96);
    drawBlurredStroke(canvas, shine, linePen(argb(0x3CFFF9C4), 1.5), 1);
}

void ChibiPainter::_drawCloudCudgel(QPainter& canvas) const {
    note("_drawCloudCudgel");
    _drawGoldenCudgel(canvas);
    for (int i = 1; i <= 4; ++i) {
        // Fifths without 0 and 1 leave both end caps free of cloud; the first puff starts from
        // (153.4, 175.6).
        const QPointF p = cudgelPoint(i / 5.0);
        drawBlurredPath(canvas, oval(p.x() + 10, p.y() - 2, 22, 10), argb(0x28FFFFFF), 5);
        // Each layer is smaller and less blurred than the one before, which gives the puff a
        // denser core. The offsets to the right carry the cloud off the staff's left edge.
        drawBlurredPath(canvas, oval(p.x() + 8, p.y(), 16, 8), argb(0x46FFFFFF), 3);
        drawBlurredPath(canvas, oval(p.x() + 6, p.y() + 1, 10, 5), argb(0x32FFFFFF), 2);
    }
}

void ChibiPainter::_drawFlameCudgel(QPainter& canvas) const {
    note("_drawFlameCudgel");
    _drawGoldenCudgel(canvas);
    // The flames shrink toward the upper end.
    for (int i = 0; i <= 5; ++i) {
        // Unlike the clouds, the flames include both ends, t = 0 at (148, 196) and t = 1 at (175,
        // 94).
        const QPointF p = cudgelPoint(i / 5.0);
        // The outer flame's radius falls from 8 to 5.5 and the middle one's from 4 to 2.5, while
        // the core stays at 2.
        drawBlurredPath(canvas, circle(p.x() + 8, p.y() - 2, 8 - 0.5 * i), argb(0x32FF9800), 6);
        drawBlurredPath(canvas, circle(p.x() + 5, p.y(), 4 - 0.3 * i), argb(0x3CF44336), 3);
        drawBlurredPath(canvas, circle(p.x() + 4, p.y() + 1, 2), argb(0x28FFEB3B), 2);
    }
}

void ChibiPainter::_drawCrystalSword(QPainter& canvas) const {
    note("_drawCrystalSword");
    fillWith(canvas, polygon({{160, 175}, {169, 108}, {173, 108}, {166, 175}}),
             linearGradient(boxEdges(160, 108, 173, 175), Across::TopToBottom,
                            evenStops({argb(0xFFECEFF1), argb(0xFFB0BEC5), argb(0xFF90A4AE)})));
    line(canvas, 163, 174, 170, 109, argb(0x78FFFFFF), 0.8);
    // The tip shares the blade's upper edge, from (169, 108) to (173, 108), so the two must be
    // moved together or a gap opens.
    fill(canvas, polygon({{169, 108}, {171, 100}, {173, 108}}), argb(0xFFCFD8DC));
    // Painted after the blade to cover its foot at y 175; the gem follows later, on top of the
    // guard.
    fillWith(canvas, roundRect(155, 172, 172, 178, 1.5),
             linearGradient(boxEdges(155, 172, 172, 178), Across::LeftToRight,
                            evenStops({argb(0xFF5D4037), argb(0xFF795548), argb(0xFF5D4037)})));
    for (int i = 0; i < 4; ++i) {
        const double y = 179 + 3 * i;
        line(canvas, 159, y, 167, y + 1, argb(0xFF4E342E), 2);
        // A thinner, lighter line one unit below each dark wrap gives the grip its relief.
        line(canvas, 160, y + 1, 166, y + 2, argb(0xFF6D4C41), 1);
    }
    fill(canvas, circle(163, 193, 3.5), argb(0xFF5D4037));
    fill(canvas, circle(163, 175, 3), argb(0xFF26C6DA));
    fill(canvas, circle(162, 174, 1.5), argb(0xC8B2EBF2));
}

void ChibiPainter::_drawMagicWand(QPainter& canvas) const {
    note("_drawMagicWand");
    fillWith(canvas, polygon({{153, 168}, {168, 122}, {171, 124}, {156, 170}}),
             linearGradient(boxEdges(152, 125, 170, 170), Across::TopToBottom,
                            evenStops({argb(0xFF6D4C41), argb(0xFF4E342E), argb(0xFF3E2723)})));
    for (int i = 1; i <= 4; ++i) {
        const double t = i / 5.0;
        line(canvas, 153 + 4.2 * t, 168 - 45 * t, 156 + 4.2 * t, 165 - 45 * t, argb(0x30000000), 0.5);
    }
    // The star follows the wand because it sits over its upper end.
    _drawStar(canvas, QPointF(169, 118), argb(0xFFFFC107), 8);
    // The glows lie over the star.
    drawBlurredPath(canvas, circle(169, 118, 10), argb(0x28FFC107), 6);
    // Smaller than the first glow and twice as opaque (alpha 0x50 against 0x28), so the light
    // gathers at the star's centre.
    drawBlurredPath(canvas, circle(169, 118, 5), argb(0x50FFF9C4), 3);
}

}  // namespace quillon
