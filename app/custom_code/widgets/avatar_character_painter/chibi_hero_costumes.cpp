// The hero costumes (dragon knight, superhero, monkey king, astro boy and
// bobby) with their pieces over the head, and the star shape they share with
// the wizard, the effects and the wands. Blocks drawn per side run in full
// for the left half (s = -1) and then for the right.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

namespace quillon {

using namespace chibi;

namespace {

// Draws five hero costumes, each as a body routine and an extras routine that share the colours
// below. The body stands in for the everyday clothes and is painted before the neck and head; the
// extras come after the face, hair and ears and so lie over them. Within a routine the order of
// the statements is the order of the layers, back to front. Coordinates are units of the design
// box, mirrored about x = 100, and no routine keeps state between calls.
const QColor kSteel = argb(0xFF546E7A);
const QColor kIron = argb(0xFF263238);  // dark edges, boots and gauntlets
const QColor kKnightGold = argb(0xFFFFA000);
const QColor kHeroRed = argb(0xFFD32F2F);
const QColor kHeroBlue = argb(0xFF1565C0);
const QColor kHeroGold = argb(0xFFFFB300);
const QColor kMonkeyGold = argb(0xFFDAA520);
const QColor kAstroBlack = argb(0xFF212121);
const QColor kKhaki = argb(0xFFD2B48C);
const QColor kBrown = argb(0xFF5D4037);

}  // namespace

// Joins the ten points from starCorners in the order given and closes the outline. It is static
// because it needs no configuration, so other drawing code can call it with just a canvas.
void ChibiPainter::_drawStar(QPainter& canvas, QPointF centre, const QColor& colour, double r) {
    const std::array<QPointF, 10> corners = starCorners(centre.x(), centre.y(), r);
    QPainterPath star;
    star.moveTo(corners[0]);
    for (size_t i = 1; i < corners.size(); ++i) star.lineTo(corners[i]);
    star.closeSubpath();
    fill(canvas, star, colour);
}

// Takes no skin colour because the armour leaves no skin showing: steel sleeves cover the arms and
// iron discs the hands. The wings come first so that the torso hides their roots.
void ChibiPainter::_drawDragonKnight(QPainter& canvas) const {
    note("_drawDragonKnight");
    for (const double s : {-1.0, 1.0}) {
        // With s = -1 the root starts at x = 70 and the wing reaches out to x = 20; with s = 1 the
        // same points give 130 and 180.
        const QPainterPath wing = figure({mv(100 + 30 * s, 135), qd(100 + 70 * s, 100, 100 + 80 * s, 120),
                                          qd(100 + 65 * s, 130, 100 + 75 * s, 145), qd(100 + 60 * s, 150, 100 + 70 * s, 165),
                                          qd(100 + 50 * s, 160, 100 + 30 * s, 145)});
        fill(canvas, wing, argb(0xFF8D6E63));
        // The same path again in red at alpha 0x3C, 60 of 255, so the brown below shows through as
        // a tint.
        fill(canvas, wing, argb(0x3CB71C1C));
        stroke(canvas, figure({mv(100 + 30 * s, 138), qd(100 + 55 * s, 120, 100 + 78 * s, 122)}, false), kBrown, 2);
        stroke(canvas, figure({mv(100 + 32 * s, 142), qd(100 + 50 * s, 140, 100 + 72 * s, 148)}, false), kBrown, 1.5);
    }
    // The legs span 72 to 96 and 104 to 128, which leaves a gap of 8 units centred on x = 100.
    for (const double x0 : {72.0, 104.0}) {
        fill(canvas, roundRect(x0, 202, x0 + 24, 252, 3), kSteel);
        fill(canvas, ovalEdges(x0 + 3, 218, x0 + 21, 230), _lighter(kSteel, 0.15));
        stroke(canvas, ovalEdges(x0 + 3, 218, x0 + 21, 230), kIron, 1);
    }
    // The boots start at y = 248, 4 units above the end of the legs, and are drawn later so that
    // they hide the leg ends.
    for (const double x0 : {68.0, 102.0}) {
        fill(canvas, roundRect(x0, 248, x0 + 30, 264, 5), kIron);
        line(canvas, x0 + 5, 256, x0 + 25, 256, kSteel, 1.5);
    }
    // The lower edge sags from y = 206 at the sides to 209 in the middle, low enough to cover the
    // tops of the legs at 202.
    fill(canvas, figure({mv(66, 138), ln(60, 206), qd(100, 212, 140, 206), ln(134, 138), qd(100, 132, 66, 138)}, false),
         kSteel);
    // The last curve ends at the starting point, so the stroke below runs round the whole plate
    // without a gap.
    const QPainterPath inner =
        figure({mv(78, 142), ln(76, 190), qd(100, 195, 124, 190), ln(122, 142), qd(100, 138, 78, 142)}, false);
    fill(canvas, inner, _lighter(kSteel, 0.12));
    stroke(canvas, inner, kIron, 1);
    // Radius 10 under radius 8 leaves an iron ring 2 units wide around the gold.
    fill(canvas, circle(100, 165, 10), kIron);
    fill(canvas, circle(100, 165, 8), kKnightGold);
    fill(canvas, figure({mv(96, 160), ln(94, 164), ln(97, 168), ln(100, 166), ln(103, 168), ln(106, 164), ln(104, 160)}),
         kIron);
    for (const double x : {64.0, 136.0}) {
        fill(canvas, ovalEdges(x - 11, 135, x + 11, 149), _lighter(kSteel, 0.15));
        stroke(canvas, ovalEdges(x - 11, 135, x + 11, 149), kIron, 1);
        fill(canvas, figure({mv(x, 134), ln(x - 4, 142), ln(x + 4, 142)}), kKnightGold);
    }
    fill(canvas, rectEdges(62, 196, 138, 201), kIron);
    fill(canvas, circle(100, 198, 4), kKnightGold);
    for (const double s : {-1.0, 1.0}) {
        // For s = -1 the sleeve runs from x = 66 to x = 42, for s = 1 from 134 to 158. It is drawn
        // after the shoulder plates and so overlaps them.
        const double shoulder = 100 + 34 * s, hand = 100 + 58 * s;
        fill(canvas,
             figure({mv(shoulder, 144), qd(hand - 4 * s, 152, hand, 176), ln(hand + 8 * s, 178),
                     qd(hand, 158, shoulder + 4 * s, 150)}),
             kSteel);
    }
    // The gauntlets go last to cover the open sleeve ends at y 176 to 178. The embers in the
    // extras rise from the same x values, 44 and 156, so move them together.
    fill(canvas, circle(44, 180, 10), kIron);
    fill(canvas, circle(156, 180, 10), kIron);
}

void ChibiPainter::_drawDragonKnightExtras(QPainter& canvas) const {
    note("_drawDragonKnightExtras");
    // A band over the top of the head; the face stays open.
    fill(canvas,
         figure({mv(50, 80), qd(50, 20, 100, 16), qd(150, 20, 150, 80), ln(148, 72), qd(146, 28, 100, 24),
                 qd(54, 28, 52, 72)}),
         kSteel);
    line(canvas, 100, 18, 100, 50, _lighter(kSteel, 0.2), 3);
    line(canvas, 62, 78, 138, 78, kIron, 4);
    line(canvas, 100, 68, 100, 90, kKnightGold, 2);
    // The horn tips reach above the design box.
    for (const double s : {-1.0, 1.0})
        fill(canvas,
             figure(
                 {mv(100 + 30 * s, 30), qd(100 + 45 * s, 15, 100 + 40 * s, -5), qd(100 + 35 * s, 10, 100 + 25 * s, 28)},
                 false),
             kKnightGold);
    // Embers rising over each gauntlet, smaller and fainter as they rise.
    for (const double x : {44.0, 156.0}) {
        // The three steps give y 170, 162 and 154, radius 4, 3 and 2, and alpha 80, 60 and 40. The
        // radius reaches zero at k = 4, so more embers need smaller steps.
        for (int k = 0; k < 3; ++k) {
            QColor ember = argb(0xFFFF9800);
            ember.setAlpha(80 - 20 * k);
            drawBlurredPath(canvas, circle(x, 170 - 8 * k, 4 - k), ember, 3);
        }
    }
}

// The cape is painted first and hangs behind legs and torso; only the parts outside them stay
// visible.
void ChibiPainter::_drawSuperhero(QPainter& canvas, const QColor& skin) const {
    note("_drawSuperhero");
    fill(canvas, figure({mv(60, 140), qd(45, 190, 55, 265), qd(100, 275, 145, 265), qd(155, 190, 140, 140)}), kHeroRed);
    stroke(canvas, figure({mv(62, 145), qd(65, 200, 60, 255)}, false), _lighter(kHeroRed, 0.1), 2);
    for (const double x0 : {72.0, 104.0}) fill(canvas, roundRect(x0, 202, x0 + 24, 252, 3), kHeroBlue);
    // The boots begin at y = 238, well above the leg ends at 252, and the gold line near their top
    // edge marks the cuff.
    for (const double x0 : {70.0, 104.0}) {
        fill(canvas, roundRect(x0, 238, x0 + 26, 264, 5), kHeroRed);
        line(canvas, x0 + 2, 242, x0 + 24, 242, kHeroGold, 2);
    }
    fill(canvas, torsoOutline(), kHeroBlue);
    // A diamond 24 wide and 36 high about x = 100; the white bolt has to follow it to show on the
    // gold.
    const QPainterPath emblem = figure({mv(100, 150), ln(88, 168), ln(100, 186), ln(112, 168)});
    fill(canvas, emblem, kHeroGold);
    stroke(canvas, emblem, _darker(kHeroGold, 0.1), 1);
    fill(canvas, figure({mv(102, 155), ln(96, 170), ln(100, 170), ln(98, 182), ln(106, 166), ln(102, 166)}),
         argb(0xFFFFFFFF));
    fill(canvas, rectEdges(64, 198, 136, 203), kHeroGold);
    fill(canvas, circle(100, 200, 4), _darker(kHeroGold, 0.15));
    // Sleeves::Always keeps the arms blue even when the configuration's everyday top is the tank
    // top, which would leave them bare.
    _drawArms(canvas, skin, kHeroBlue, Sleeves::Always);
}

void ChibiPainter::_drawSuperheroExtras(QPainter& canvas) const {
    note("_drawSuperheroExtras");
    // One solid band across the eyes, without eye openings.
    fill(canvas,
         figure({mv(62, 78), qd(70, 72, 82, 74), ln(92, 78), ln(100, 76), ln(108, 78), ln(118, 74), qd(130, 72, 138, 78),
                 qd(130, 88, 118, 86), ln(108, 84), ln(100, 86), ln(92, 84), ln(82, 86), qd(70, 88, 62, 78)}, false),
         kHeroBlue);
    // At alpha 8 of 255 this is a faint warm tint. It is painted after the head, so it also falls
    // on the lower face, from about y = 70.
    drawBlurredPath(canvas, circle(100, 150, 80), argb(0x08FFC107), 15);
}

void ChibiPainter::_drawMonkeyKing(QPainter& canvas, const QColor& skin) const {
    note("_drawMonkeyKing");
    for (const double x0 : {72.0, 104.0}) {
        fill(canvas, roundRect(x0, 202, x0 + 24, 252, 4), argb(0xFFF57F17));
        // Each stripe drops 4 units across the leg. The last one ends at y = 250, where the boots
        // begin.
        for (const double y : {210.0, 222.0, 234.0, 246.0}) line(canvas, x0 + 4, y, x0 + 20, y + 4, argb(0x785D4037), 2);
    }
    // The boots meet at x = 100, and the lighter band is inset by 2 units on each side so that a
    // darker edge remains.
    for (const double x0 : {68.0, 100.0}) {
        fill(canvas, roundRect(x0, 250, x0 + 32, 264, 6), kMonkeyGold);
        fill(canvas, roundRect(x0 + 2, 254, x0 + 30, 260, 3), _lighter(kMonkeyGold, 0.3));
    }
    fill(canvas, wideBody(), kMonkeyGold);
    // The sash passes the centre line at y = 172.5, close enough for the round clasp at 170 to sit
    // on it.
    line(canvas, 65, 150, 135, 195, argb(0xFFC62828), 8, Qt::RoundCap);
    fill(canvas, circle(100, 170, 8), argb(0xFFC62828));
    fill(canvas, circle(100, 170, 5), kMonkeyGold);
    hangingSleeves(canvas, 50, kMonkeyGold, skin);
}

void ChibiPainter::_drawMonkeyKingExtras(QPainter& canvas) const {
    note("_drawMonkeyKingExtras");
    // Two curves between the same end points form a thin crescent, 3.5 units thick in the middle
    // (y 61.5 to 65).
    const QPainterPath circlet = figure({mv(58, 68), qd(100, 55, 142, 68), qd(100, 62, 58, 68)}, false);
    stroke(canvas, circlet, kMonkeyGold, 3);
    // The circlet's gold at alpha 0x50, 80 of 255, so that hair and skin shimmer through between
    // the stroked edges.
    fill(canvas, circlet, argb(0x50DAA520));
    for (const double s : {-1.0, 1.0})
        fill(canvas,
             figure(
                 {mv(100 + 25 * s, 60), qd(100 + 35 * s, 30, 100 + 28 * s, 15), qd(100 + 22 * s, 35, 100 + 20 * s, 58)},
                 false),
             argb(0xFFE65100));
}

void ChibiPainter::_drawAstroBoy(QPainter& canvas, const QColor& skin) const {
    note("_drawAstroBoy");
    for (const double x0 : {72.0, 104.0}) {
        fill(canvas, roundRect(x0, 200, x0 + 24, 240, 4), kHeroRed);
        // The boots are 2 units wider than the leg on each side and overlap its last 2 units,
        // hiding the join.
        fill(canvas, roundRect(x0 - 2, 238, x0 + 26, 254, 6), kAstroBlack);
        // The glow is centred 4 units below the boot and painted after it, so its upper part also
        // lights the sole.
        drawBlurredPath(canvas, circle(x0 + 12, 258, 5), argb(0x6400BCD4), 4);
    }
    fill(canvas, wideBody(), kAstroBlack);
    fill(canvas, rectEdges(62, 192, 138, 200), argb(0xFF388E3C));
    // The wide translucent halo comes first; the solid disc of radius 6 then keeps a sharp edge on
    // top of it.
    drawBlurredPath(canvas, circle(100, 165, 10), argb(0x3C00BCD4), 4);
    fill(canvas, circle(100, 165, 6), argb(0xFF00BCD4));
    for (const double s : {-1.0, 1.0}) fill(canvas, straightArm(100 + 50 * s), skin);
}

void ChibiPainter::_drawAstroBoyExtras(QPainter& canvas) const {
    note("_drawAstroBoyExtras");
    // Each spike leans outwards: for s = 1 the base lies between x = 108 and 115 and the tip at x
    // = 130, y = 5.
    for (const double s : {-1.0, 1.0})
        fill(canvas, figure({mv(100 + 15 * s, 40), ln(100 + 30 * s, 5), ln(100 + 8 * s, 35)}, false), kAstroBlack);
}

void ChibiPainter::_drawBobby(QPainter& canvas, const QColor& skin) const {
    note("_drawBobby");
    for (const double x0 : {72.0, 104.0}) {
        fill(canvas, roundRect(x0, 202, x0 + 24, 250, 4), kKhaki);
        stroke(canvas, rectEdges(x0 + 4, 220, x0 + 20, 230), _darker(kKhaki, 0.1), 1);
    }
    for (const double x0 : {68.0, 100.0}) fill(canvas, roundRect(x0, 248, x0 + 32, 262, 4), kBrown);
    fill(canvas, jacketBody(), kKhaki);
    // The pockets are outlines only, mirrored about x = 100, and must follow the jacket fill to be
    // seen.
    stroke(canvas, rectEdges(70, 160, 88, 174), _darker(kKhaki, 0.12), 1.2);
    stroke(canvas, rectEdges(112, 160, 130, 174), _darker(kKhaki, 0.12), 1.2);
    for (const double s : {-1.0, 1.0}) fill(canvas, straightArm(100 + 50 * s), skin);
}

void ChibiPainter::_drawBobbyExtras(QPainter& canvas) const {
    note("_drawBobbyExtras");
    // The brim spans x 45 to 155 and the crown 60 to 140, so 15 units of brim stay visible on each
    // side.
    fill(canvas, figure({mv(45, 62), qd(100, 56, 155, 62), ln(150, 65), qd(100, 60, 50, 65)}), kBrown);
    // The crown covers the brim's middle.
    fill(canvas, figure({mv(60, 65), qd(60, 30, 100, 26), qd(140, 30, 140, 65), ln(60, 65)}, false), _lighter(kBrown, 0.1));
}

}  // namespace quillon
