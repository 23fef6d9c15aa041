// The fantasy and adventure costumes (wizard, astronaut, royal and pirate)
// with their pieces over the head. Blocks drawn per side run in full for the
// left half (s = -1) and then for the right.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"

namespace quillon {

using namespace chibi;

namespace {

// The robe, the wizard's hat and the royal tunic, cape and sleeves all take their colour from
// kPurple, so a change here recolours two costumes. The robe's stars and the pirate's coat repeat
// the RGB of kWizardGold and kPirateBrown in literals with a lower alpha, which have to be changed
// along with these.
const QColor kPurple = argb(0xFF4A148C);
const QColor kWizardGold = argb(0xFFFFCA28);
const QColor kSuitWhite = argb(0xFFECEFF1);
const QColor kRoyalGold = argb(0xFFFFB300);
const QColor kPirateBrown = argb(0xFF5D4037);
const QColor kPirateDark = argb(0xFF3E2723);
const QColor kFantasyWhite = argb(0xFFFFFFFF);
const QColor kFantasyBlack = argb(0xFF000000);

}  // namespace

void ChibiPainter::_drawWizard(QPainter& canvas, const QColor& skin) const {
    note("_drawWizard");
    // No legs or shoes: the robe reaches down to y 264.
    fill(canvas, figure({mv(60, 140), ln(48, 260), qd(100, 268, 152, 260), ln(140, 140), qd(100, 134, 60, 140)}, false),
         kPurple);
    // Shades the left side only: the strip runs from a bowed inner line back along the robe's own
    // edge, (48, 260) to (60, 140), so it must follow any change to that edge.
    fill(canvas, figure({mv(60, 145), qd(72, 200, 56, 258), ln(48, 260), ln(60, 140)}), _darker(kPurple, 0.1));
    for (const QPointF at : {QPointF(85, 195), QPointF(115, 210), QPointF(92, 235)})
        _drawStar(canvas, at, argb(0x78FFCA28), 4);
    // The hem keeps just inside the robe's lower edge: at x 100 this curve passes y 262, while the
    // robe ends at y 264.
    stroke(canvas, figure({mv(50, 258), qd(100, 266, 150, 258)}, false), kWizardGold, 2);
    fill(canvas, rectEdges(58, 192, 142, 197), kWizardGold);
    // Each x is an offset from the centre line x 100 multiplied by s, which mirrors the sleeve.
    // The left one gets b 60, c 30 and d 25, the right one 140, 170 and 175.
    for (const double s : {-1.0, 1.0}) {
        const double b = 100 + 40 * s, c = 100 + 70 * s, d = 100 + 75 * s;  // shoulder, bend, cuff
        fill(canvas, figure({mv(b, 142), qd(c, 150, d, 185), ln(d + 10 * s, 190), qd(c + 5 * s, 160, b + 6 * s, 150)}),
             kPurple);
        line(canvas, d - 2 * s, 182, d + 10 * s, 188, kWizardGold, 1.5);
    }
    // The hands come after the sleeves so that they lie over the cuffs.
    fill(canvas, circle(28, 188, 8), skin);
    fill(canvas, circle(172, 188, 8), skin);
}

void ChibiPainter::_drawWizardExtras(QPainter& canvas) const {
    note("_drawWizardExtras");
    // The brim goes down first, so that the cone, whose base spans x 60 to 140 at y 40, covers its
    // middle. The gold band at y 38 then sits just above that base.
    fill(canvas, oval(100, 38, 120, 20), _darker(kPurple, 0.1));
    // The tip is a little lopsided and lies above the design box.
    fill(canvas, figure({mv(60, 40), ln(95, -30), ln(105, -28), ln(140, 40)}), kPurple);
    line(canvas, 62, 38, 138, 38, kWizardGold, 3);
    _drawStar(canvas, QPointF(100, 8), kWizardGold, 6);
    // These sparkles belong to the right hand, not the hat: their centres lie 10 to 19 units from
    // (172, 188), where _drawWizard puts the hand disc of radius 8. Moving that hand means moving
    // them too.
    for (const QPointF at : {QPointF(178, 180), QPointF(182, 172), QPointF(175, 175)})
        _drawStar(canvas, at, argb(0xFFFFF59D), 3);
}

// Takes no skin colour because grey gloves cover the hands. Legs and boots come before the suit's
// body, whose lower edge at y 208 to 211 hides the leg tops at y 202.
void ChibiPainter::_drawAstronaut(QPainter& canvas) const {
    note("_drawAstronaut");
    for (const double x0 : {68.0, 100.0}) {
        fill(canvas, roundRect(x0, 202, x0 + 32, 250, 8), kSuitWhite);
        fill(canvas, roundRect(x0 + 2, 204, x0 + 30, 248, 6), _lighter(kSuitWhite, 0.3));
        line(canvas, x0 + 4, 228, x0 + 28, 228, argb(0xFFBDBDBD), 1);
    }
    // The boots are 36 wide but start 32 apart, so they overlap between x 98 and 102, and the
    // right one, drawn second, lies on top there.
    for (const double x0 : {66.0, 98.0}) {
        fill(canvas, roundRect(x0, 248, x0 + 36, 264, 6), argb(0xFF616161));
        fill(canvas, roundRect(x0 + 2, 258, x0 + 34, 264, 3), argb(0xFF424242));
    }
    fill(canvas, figure({mv(62, 138), ln(56, 208), qd(100, 214, 144, 208), ln(138, 138), qd(100, 132, 62, 138)}, false),
         kSuitWhite);
    fill(canvas, roundRect(80, 155, 120, 185, 4), argb(0xFFE0E0E0));
    fill(canvas, circle(90, 165, 3), argb(0xFFF44336));
    fill(canvas, circle(100, 165, 3), argb(0xFF4CAF50));
    fill(canvas, circle(110, 165, 3), argb(0xFF1565C0));
    fill(canvas, oval(78, 155, 16, 12), argb(0xFF1565C0));
    stroke(canvas, lowerArc(100, 139, 40, 16), argb(0xFF9E9E9E), 3);
    for (const double s : {-1.0, 1.0}) {
        const double b = 100 + 38 * s, h = 100 + 62 * s;  // shoulder, hand column
        fill(canvas,
             figure({mv(b, 142), qd(h - 6 * s, 152, h, 178), ln(h + 8 * s, 178), qd(h - 2 * s, 155, b + 4 * s, 148)}),
             kSuitWhite);
    }
    // The gloves follow the sleeves to cover their open ends; the left sleeve ends at x 30 to 38
    // on y 178, under a disc that reaches from x 30 to 50.
    fill(canvas, circle(40, 182, 10), argb(0xFF757575));
    fill(canvas, circle(160, 182, 10), argb(0xFF757575));
}

// The ring's last curve returns to its first point, (44, 90), so the stroke goes all the way round
// although the figure is left open.
void ChibiPainter::_drawAstronautExtras(QPainter& canvas) const {
    note("_drawAstronautExtras");
    // Only the ring of a clear helmet: the face and hair show inside it.
    stroke(canvas,
           figure({mv(44, 90), qd(44, 20, 100, 18), qd(156, 20, 156, 90), qd(156, 110, 100, 115), qd(44, 110, 44, 90)},
                  false),
           argb(0xFFBDBDBD), 3);
    stroke(canvas, figure({mv(60, 50), qd(65, 35, 85, 40)}, false), argb(0x3CFFFFFF), 2);
}

void ChibiPainter::_drawRoyal(QPainter& canvas, const QColor& skin) const {
    note("_drawRoyal");
    // The cape hangs behind everything else and so is painted first. Its darker shade keeps it
    // apart from the tunic, which uses plain kPurple.
    fill(canvas, figure({mv(55, 140), qd(40, 180, 50, 260), ln(150, 260), qd(160, 180, 145, 140)}), _darker(kPurple, 0.15));
    line(canvas, 52, 255, 148, 255, argb(0xFFE57373), 4);
    // Eight spots, at x 60, 72 and so on up to 144; the next, 156, would lie beyond the trim,
    // which ends at x 148.
    for (double x = 60; x < 145; x += 12) fill(canvas, circle(x, 256, 1.5), kFantasyBlack);
    for (const double x0 : {72.0, 104.0}) fill(canvas, roundRect(x0, 202, x0 + 24, 252, 4), argb(0xFF1A1A2E));
    for (const double x0 : {70.0, 102.0}) {
        fill(canvas, roundRect(x0, 252, x0 + 28, 264, 6), argb(0xFF1A1A1A));
        fill(canvas, circle(x0 + 14, 258, 2.5), kRoyalGold);
    }
    fill(canvas, torsoOutline(), kPurple);
    line(canvas, 66, 145, 134, 145, kRoyalGold, 2);
    line(canvas, 66, 200, 134, 200, kRoyalGold, 2);
    line(canvas, 100, 145, 100, 200, kRoyalGold, 1.5);
    // Three discs on one centre, largest first, leave rings two units wide; in any other order the
    // larger ones would hide the smaller.
    fill(canvas, circle(100, 165, 7), kRoyalGold);
    fill(canvas, circle(100, 165, 5), _darker(kRoyalGold, 0.15));
    fill(canvas, circle(100, 165, 3), kRoyalGold);
    for (const double x : {68.0, 132.0}) fill(canvas, ovalEdges(x - 8, 138, x + 8, 146), kRoyalGold);
    _drawArms(canvas, skin, kPurple, Sleeves::Always);
}

void ChibiPainter::_drawRoyalExtras(QPainter& canvas) const {
    note("_drawRoyalExtras");
    const QPainterPath crown = figure({mv(72, 38), ln(76, 12), ln(84, 28), ln(92, 6), ln(100, 24), ln(108, 6), ln(116, 28),
                                       ln(124, 12), ln(128, 38)});
    fill(canvas, crown, kRoyalGold);
    stroke(canvas, crown, _darker(kRoyalGold, 0.1), 1);
    fill(canvas, circle(92, 18, 3), argb(0xFFF44336));
    fill(canvas, circle(100, 14, 3.5), argb(0xFF2196F3));
    fill(canvas, circle(108, 18, 3), argb(0xFF4CAF50));
    // The band comes last to cover the crown's outline along its base at y 38.
    fill(canvas, rectEdges(72, 34, 128, 40), _darker(kRoyalGold, 0.05));
}

void ChibiPainter::_drawPirate(QPainter& canvas, const QColor& skin) const {
    note("_drawPirate");
    for (const double x0 : {72.0, 104.0}) fill(canvas, roundRect(x0, 202, x0 + 24, 250, 4), kPirateBrown);
    for (const double x0 : {68.0, 102.0}) {
        // The boots start at y 242, eight units above the trouser ends, and are painted over them
        // so that no gap shows.
        fill(canvas, roundRect(x0, 242, x0 + 30, 264, 5), kPirateDark);
        line(canvas, x0 + 2, 246, x0 + 28, 246, argb(0xFF4E342E), 2.5);
    }
    fill(canvas, torsoOutline(), kFantasyWhite);
    // Seven stripes, at y 148 to 196. The last ends near y 197, just above the belt's top edge at
    // y 198.
    for (double y = 148; y < 202; y += 8) line(canvas, 66, y, 134, y, argb(0xFFB71C1C), 2.5);
    // The open coat's panels are not mirror images of each other.
    fill(canvas, figure({mv(68, 140), ln(64, 205), ln(90, 205), ln(90, 140)}), argb(0xC85D4037));
    fill(canvas, figure({mv(110, 140), ln(114, 205), ln(136, 205), ln(132, 140)}), argb(0xC85D4037));
    // The belt has to follow both coat panels. They are about 78% opaque (alpha 0xC8) and reach y
    // 205, so they let the stripes show through and would tint the belt if painted later.
    fill(canvas, rectEdges(62, 198, 138, 204), kPirateDark);
    fill(canvas, roundRect(95, 197, 105, 205, 2), argb(0xFFFFB300));
    _drawArms(canvas, skin, kFantasyWhite, Sleeves::Always);
}

void ChibiPainter::_drawPirateExtras(QPainter& canvas) const {
    note("_drawPirateExtras");
    fill(canvas,
         figure({mv(40, 42), qd(45, 20, 100, 12), qd(155, 20, 160, 42), qd(140, 50, 100, 38), qd(60, 50, 40, 42)}, false),
         kPirateDark);
    stroke(canvas, figure({mv(38, 44), qd(100, 52, 162, 44)}, false), _darker(kPirateDark, 0.1), 3);
    // The face marks depend on this disc being under them: eyes three units either side of its
    // centre, and a mouth that fits within its width at y 33.
    fill(canvas, circle(100, 30, 6), kFantasyWhite);
    fill(canvas, circle(97, 29, 1.5), kFantasyBlack);
    fill(canvas, circle(103, 29, 1.5), kFantasyBlack);
    line(canvas, 97, 33, 103, 33, kFantasyBlack, 1);
}

}  // namespace quillon
