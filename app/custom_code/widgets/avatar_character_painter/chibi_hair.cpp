// The hair: a girl's long back locks, the cap over the top of the head, and
// the twelve fringes (six for boys, six for girls).

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"

namespace quillon {

using namespace chibi;

// Paints each lock twice, first in a deeper tone and then slightly smaller in the hair colour, so
// that a dark edge remains. Styles 0 and 1 share straight locks, 2 has a pair that starts further
// out, 3 has one lock on the right, and other styles have none.
void ChibiPainter::_drawHairBack(QPainter& canvas, const QColor& hair) const {
    note("_drawHairBack");
    // Gender 0 has no back hair. _drawHairFront makes the same test to choose the fringes, so any
    // other value counts as a girl in both methods.
    if (config_.gender == 0) return;
    // _drawHairFront derives its style with the same call. The two must stay alike, or the locks
    // would no longer belong to the fringe drawn with them.
    const int style = styleIndex(config_.hairStyle, 5);
    const QColor deep = _darker(hair, 0.2);
    if (style == 0 || style == 1) {
        fill(canvas, figure({mv(50, 56), qd(56, 95, 52, 160), ln(58, 160), qd(62, 90, 56, 62)}), deep);
        // Stops at y 155 where the deep lock runs on to y 160, which leaves a dark tip.
        fill(canvas, figure({mv(48, 58), qd(54, 92, 50, 155), ln(56.4, 155), qd(56.8, 88, 54.4, 65)}), hair);
        // The right lock is the left one mirrored about x 100, each x becoming 200 - x: 52 turns
        // into 148, and 56.4 into 143.6. Change both sides together.
        fill(canvas, figure({mv(150, 56), qd(144, 95, 148, 160), ln(142, 160), qd(138, 90, 144, 62)}), deep);
        fill(canvas, figure({mv(152, 58), qd(146, 92, 150, 155), ln(143.6, 155), qd(143.2, 88, 145.6, 65)}), hair);
        if (style == 1) {
            const QColor strand = _lighter(hair, 0.1);
            // The sign of the bulge turns the curve toward the centre on either side. As it
            // offsets only the control point, the strand itself bends by half of it, two units.
            for (const auto& [x0, bulge] : {std::pair{52.0, 4.0}, std::pair{148.0, -4.0}}) {
                // Each strand is 18 units long and the starts are 18 apart, so four of them join
                // into one wavy line from y 80 to 152, ending inside the lock.
                for (const double y0 : {80.0, 98.0, 116.0, 134.0})
                    stroke(canvas, figure({mv(x0, y0), qd(x0 + bulge, y0 + 9, x0, y0 + 18)}, false), strand, 1.5);
            }
        }
    } else if (style == 2) {
        fill(canvas, figure({mv(29, 70), qd(57, 100, 47, 155), ln(37, 152), qd(50, 100, 34, 75)}), deep);
        fill(canvas, figure({mv(32, 72), qd(54, 98, 44, 148), ln(37, 145), qd(47, 95, 37, 76)}), hair);
        fill(canvas, figure({mv(171, 70), qd(143, 100, 153, 155), ln(163, 152), qd(150, 100, 166, 75)}), deep);
        fill(canvas, figure({mv(168, 72), qd(146, 98, 156, 148), ln(163, 145), qd(153, 95, 163, 76)}), hair);
    } else if (style == 3) {
        // Only the right side has a lock here, the side on which _drawGirlBangs puts the hair tie
        // of style 3, at (148, 58).
        fill(canvas, figure({mv(138, 52), qd(172, 68, 160, 148), ln(150, 144), qd(164, 72, 138, 58)}), deep);
        fill(canvas, figure({mv(140, 55), qd(168, 70, 156, 142), ln(148, 138), qd(160, 74, 140, 60)}), hair);
        stroke(canvas, figure({mv(152, 80), qd(156, 100, 153, 125)}, false), _lighter(hair, 0.15), 1.5);
    }
}

// Paints the cap that all styles share, then hands over to the fringes of one gender. The cap is a
// thin arch, in the hair colour only eight units deep at x 100 (y 28 to 36), so the forehead below
// it is left to the fringe.
void ChibiPainter::_drawHairFront(QPainter& canvas, const QColor& hair) const {
    note("_drawHairFront");
    const QColor shade = _darker(hair, 0.15);
    const QColor shine = _lighter(hair, 0.18);
    fill(canvas,
         figure({mv(46, 64), qd(48, 28, 100, 26), qd(152, 28, 154, 64), ln(150, 57), qd(148, 36, 100, 34),
                 qd(52, 36, 50, 57)}),
         shade);
    // At x 100 this arch lies two units lower than the shade, and at the sides two units further
    // in, so a dark rim stays along the outer edge.
    fill(canvas,
         figure({mv(48, 62), qd(50, 30, 100, 28), qd(150, 30, 152, 62), ln(148, 55), qd(146, 38, 100, 36),
                 qd(54, 38, 52, 55)}),
         hair);
    stroke(canvas, figure({mv(75, 36), qd(100, 30, 125, 36)}, false), shine, 1.8, Qt::RoundCap);
    const int style = styleIndex(config_.hairStyle, 5);
    if (config_.gender != 0) _drawGirlBangs(canvas, style, hair, shade, shine);
    else _drawBoyBangs(canvas, style, hair, shade, shine);
}

void ChibiPainter::_drawGirlBangs(QPainter& canvas, int style, const QColor& main, const QColor& shade,
                                  const QColor& shine) const {
    note("_drawGirlBangs");
    // Uses the same width and round caps as the highlight on the cap, so the two look alike.
    const auto shineLine = [&](QPainterPath p) { stroke(canvas, p, shine, 1.8, Qt::RoundCap); };
    switch (style) {
    case 0:
        fill(canvas, figure({mv(50, 60), ln(50, 46), qd(100, 40, 150, 46), ln(150, 60), qd(100, 48, 50, 60)}, false),
             shade);
        fill(canvas, figure({mv(52, 58), ln(52, 48), qd(100, 42, 148, 48), ln(148, 58), qd(100, 50, 52, 58)}, false),
             main);
        // The side locks lie over the fringe's ends. Both ovals start at y 61, but the lighter one
        // stops at y 91 and the darker at y 95, which puts the shadow at the bottom.
        for (const double x0 : {48.0, 152.0}) {
            fill(canvas, ovalEdges(x0 - 8, 61, x0 + 8, 95), shade);
            fill(canvas, ovalEdges(x0 - 7, 61, x0 + 7, 91), main);
        }
        shineLine(figure({mv(65, 50), qd(100, 44, 135, 50)}, false));
        break;
    // The lower edge is made of four arches whose control points lie above their ends, so the tips
    // at x 82, 100 and 118 hang down between them. The main colour's tips end two units higher, at
    // y 55, leaving shade below.
    case 1:
        fill(canvas,
             figure({mv(50, 62), qd(65, 42, 82, 57), qd(92, 42, 100, 57), qd(108, 42, 118, 57), qd(135, 42, 150, 62),
                     ln(150, 57), qd(100, 38, 50, 57)}),
             shade);
        fill(canvas,
             figure({mv(52, 60), qd(67, 44, 82, 55), qd(92, 44, 100, 55), qd(108, 44, 118, 55), qd(133, 44, 148, 60),
                     ln(148, 55), qd(100, 40, 52, 55)}),
             main);
        shineLine(figure({mv(70, 50), qd(100, 42, 130, 50)}, false));
        break;
    case 2:
        fill(canvas, figure({mv(55, 58), ln(55, 48), qd(100, 42, 145, 48), ln(145, 58), qd(100, 50, 55, 58)}, false),
             shade);
        fill(canvas, figure({mv(57, 56), ln(57, 50), qd(100, 44, 143, 50), ln(143, 56), qd(100, 48, 57, 56)}, false),
             main);
        // The ties come after the fringe so that they lie over its ends.
        for (const double x0 : {53.0, 147.0}) {
            fill(canvas, circle(x0, 68, 6), QColor::fromRgba(0xFFF06292));
            fill(canvas, circle(x0, 68, 4), QColor::fromRgba(0xFFF48FB1));
        }
        break;
    case 3:
        fill(canvas, figure({mv(55, 58), ln(55, 48), qd(80, 40, 100, 48), ln(148, 55), qd(100, 46, 55, 58)}, false),
             shade);
        fill(canvas, figure({mv(57, 56), ln(57, 50), qd(82, 42, 100, 46), ln(146, 53), qd(100, 44, 57, 56)}, false),
             main);
        fill(canvas, circle(148, 58, 5), QColor::fromRgba(0xFFE57373));
        shineLine(figure({mv(75, 48), qd(90, 42, 100, 47)}, false));
        break;
    case 4:
        // The side puffs are painted before the fringe here, so its ends overlap them, the reverse
        // of style 0.
        for (const double x0 : {46.0, 154.0}) {
            fill(canvas, ovalEdges(x0 - 11, 59, x0 + 11, 101), shade);
            fill(canvas, ovalEdges(x0 - 9, 60, x0 + 9, 96), main);
        }
        fill(canvas, figure({mv(52, 58), ln(52, 48), qd(100, 42, 148, 48), ln(148, 58), qd(100, 50, 52, 58)}, false),
             main);
        shineLine(figure({mv(65, 50), qd(100, 44, 135, 50)}, false));
        break;
    // Any number without a case of its own lands here and gets the bun.
    default:
        fill(canvas, figure({mv(55, 56), ln(55, 48), qd(100, 42, 145, 48), ln(145, 56), qd(100, 48, 55, 56)}, false),
             main);
        fill(canvas, circle(100, 24, 17), shade);
        // One unit smaller and two higher than the shade disc: the shade reaches down to y 41 and
        // this one to y 38, so a dark crescent remains below the bun.
        fill(canvas, circle(100, 22, 16), main);
        fill(canvas, circle(96, 18, 4), _lighter(main, 0.12));
        fill(canvas, circle(112, 16, 3), QColor::fromRgba(0xFFF48FB1));
        break;
    }
}

void ChibiPainter::_drawBoyBangs(QPainter& canvas, int style, const QColor& main, const QColor& shade,
                                 const QColor& shine) const {
    note("_drawBoyBangs");
    const auto shineLine = [&](QPainterPath p) { stroke(canvas, p, shine, 1.8, Qt::RoundCap); };
    switch (style) {
    case 0:
        fill(canvas, figure({mv(50, 60), ln(54, 46), qd(78, 38, 110, 48), qd(88, 54, 50, 60)}, false), shade);
        // Most points lie two units above those of the shade, so the dark tone shows mainly under
        // the sweep.
        fill(canvas, figure({mv(52, 58), ln(56, 44), qd(78, 36, 108, 46), qd(86, 52, 52, 58)}, false), main);
        shineLine(figure({mv(60, 50), qd(78, 42, 95, 47)}, false));
        break;
    case 1:
        for (int i = 0; i < 6; ++i) {
            const double bx = 58 + 16 * i;
            // The heights repeat as 22, 28, 34, which puts the tips at y 28, 22 and 16. Each spike
            // is 16 wide at its base, the same as the spacing, so neighbours just touch.
            const double h = 22 + 6 * (i % 3);
            fill(canvas, figure({mv(bx - 7, 50), ln(bx + 1, 50 - h), ln(bx + 9, 50)}), shade);
            fill(canvas, figure({mv(bx - 5, 48), ln(bx + 1, 50 - h), ln(bx + 7, 48)}), main);
        }
        // Fixed to the third spike (i = 2), whose tip is at (91, 16). It does not follow the loop,
        // so it has to be moved by hand if the spacing or heights change.
        line(canvas, 91, 26, 92, 40, shine, 1.8, Qt::RoundCap);
        break;
    case 2:
        fill(canvas, figure({mv(50, 62), ln(50, 44), qd(68, 36, 82, 46), ln(82, 60), qd(66, 48, 50, 62)}, false),
             shade);
        fill(canvas, figure({mv(52, 60), ln(52, 46), qd(70, 38, 80, 48), ln(80, 58), qd(68, 50, 52, 60)}, false),
             main);
        shineLine(figure({mv(58, 50), qd(68, 44, 76, 50)}, false));
        break;
    // The sides run down to points at y 72 to 74, so this fringe frames the face as well as
    // covering the forehead.
    case 3:
        fill(canvas,
             figure({mv(46, 74), ln(46, 48), qd(100, 36, 154, 48), ln(154, 74), ln(150, 70), qd(100, 44, 50, 70)}),
             shade);
        fill(canvas,
             figure({mv(48, 72), ln(48, 50), qd(100, 38, 152, 50), ln(152, 72), ln(148, 68), qd(100, 46, 52, 68)}),
             main);
        shineLine(figure({mv(70, 52), qd(100, 44, 130, 52)}, false));
        break;
    case 4:
        // All the shade ovals are painted before any of the main ones; in a single loop, each
        // curl's shade would fall on the curl before it.
        for (int i = 0; i < 8; ++i) {
            const double w = 15 + (3 * i % 6);
            // The remainder makes the curls look uneven yet the same on every paint: 5 * i % 12
            // gives 0, 5, 10, 3, 8, 1, 6, 11, so h runs 8, 13, 18, 11 and so on.
            const double h = 8 + (5 * i % 12);
            fill(canvas, oval(52 + 13 * i, 48 - h / 2, w, h + 10), shade);
        }
        for (int i = 0; i < 8; ++i) {
            // Always two less than h for the same i, which keeps each curl paired with its shade.
            // Change the two formulas together.
            const double g = 6 + (5 * i % 12);
            fill(canvas, oval(53 + 13 * i, 46 - g / 2, 14 + (3 * i % 6), g + 8), main);
        }
        shineLine(figure({mv(65, 38), qd(85, 32, 95, 38)}, false));
        break;
    default:
        break;  // the buzz cut is the cap alone
    }
}

}  // namespace quillon
