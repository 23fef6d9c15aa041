// The hats drawn as vectors: tiara, halo, Santa hat and crown, each the same
// on every avatar, placed over the drawn head and hair cap (whose top edge
// lies at y 26..36 about x 100). The Santa hat reaches above the design box.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

namespace quillon {

using namespace chibi;

namespace {

const QColor kHatWhite = argb(0xFFFFFFFF);

}  // namespace

void ChibiPainter::_drawTiara(QPainter& canvas) const {
    note("_drawTiara");
    // Two low arches rising to a central peak at (100, 22); left open, so
    // only the fill closes it (along y 48).
    const QPainterPath crest = figure({mv(64, 48), qd(74, 36, 84, 42), qd(88, 34, 95, 30), ln(100, 22), ln(105, 30),
                                       qd(112, 34, 116, 42), qd(126, 36, 136, 48)},
                                      false);
    // The band goes first, and the crest, whose base is at y 48, overlaps its top two units, so no
    // gap shows between them.
    fillWith(canvas, roundRect(64, 46, 136, 54, 2),
             linearGradient(boxEdges(64, 46, 136, 54), Across::LeftToRight,
                            evenStops({argb(0xFFB0BEC5), argb(0xFFECEFF1), argb(0xFFB0BEC5)})));
    fillWith(canvas, crest,
             linearGradient(boxEdges(64, 22, 136, 48), Across::TopToBottom, evenStops({argb(0xFFE0E0E0), argb(0xFFC0C0C0)})));
    stroke(canvas, crest, argb(0xFFB0BEC5), 0.8);
    fill(canvas, circle(100, 32, 5), argb(0xFFF06292));
    fill(canvas, circle(98.5, 30.5, 2), withAlpha(0xFFF8BBD0, 200));
    fill(canvas, circle(101, 34, 1.5), withAlpha(0xFFEC407A, 150));
    // The gems sit on the points where the arches meet the central rise and cover those corners;
    // they have to move with the crest.
    for (const QPointF gem : {QPointF(84, 42), QPointF(116, 42)}) {
        fill(canvas, circle(gem.x(), gem.y(), 2.5), argb(0xFF18FFFF));
        fill(canvas, circle(gem.x() - 0.5, gem.y() - 0.5, 1), withAlpha(0xFFFFFFFF, 200));
    }
    drawBlurredStroke(canvas, crest, linePen(withAlpha(0xFFFFFFFF, 60), 0.5), 1);
}

void ChibiPainter::_drawHaloHat(QPainter& canvas) const {
    note("_drawHaloHat");
    // Each oval is 4 narrower and 2 lower than the one before. The two glows are filled, so they
    // tint the inside of the halo too, and they come first to keep the ring's own line crisp.
    drawBlurredPath(canvas, oval(100, 28, 56, 15), withAlpha(0xFFFFC107, 60), 6);
    drawBlurredPath(canvas, oval(100, 28, 52, 13), withAlpha(0xFFFFC107, 120), 3);
    stroke(canvas, oval(100, 28, 48, 11), argb(0xFFFDD835), 2.5);
    stroke(canvas, oval(100, 28, 44, 9), withAlpha(0xFFFFF9C4, 100), 1);
}

void ChibiPainter::_drawSantaHat(QPainter& canvas) const {
    note("_drawSantaHat");
    QGradientStops capStops{{0, argb(0xFFB71C1C)}, {0.4, argb(0xFFD32F2F)}, {1, argb(0xFFE53935)}};
    // The cap's straight lower edge at y 60 is hidden by the brim, which is painted later and
    // spans y 54 to 66.
    fillWith(canvas, figure({mv(55, 60), qd(70, 50, 100, -2), qd(125, 30, 142, 60)}),
             linearGradient(boxEdges(55, 0, 142, 60), Across::LeftToRight, capStops));
    drawBlurredStroke(canvas, figure({mv(80, 50), qd(90, 30, 100, 8), qd(92, 35, 85, 52)}, false),
                      linePen(withAlpha(0xFFE57373, 80), 3), 2);
    const QPainterPath brim = roundRect(50, 54, 150, 66, 6);
    fill(canvas, brim, kHatWhite);
    drawBlurredPath(canvas, brim, argb(0x18000000), 1);
    // Sixteen tufts, at x 55 to 145; the next, 151, would fall off the brim, which ends at x 150.
    for (double x = 55; x < 148; x += 6) fill(canvas, circle(x, 60, 1.5), withAlpha(0xFFEEEEEE, 120));
    // The bobble is centred two units below the cap's peak and covers it, so it has to come after
    // the cap.
    fill(canvas, circle(100, 0, 8), kHatWhite);
    drawBlurredPath(canvas, circle(100, 0, 8), argb(0x15000000), 2);
    // Painted over the faint shading and set up and to the left, so that the shading remains
    // mostly on the lower right.
    drawBlurredPath(canvas, circle(98, -2, 4), kHatWhite, 1);
}

void ChibiPainter::_drawCrownHat(QPainter& canvas) const {
    note("_drawCrownHat");
    // Four points with tips at (68, 24), (88, 16), (112, 16) and (132, 24).
    const QPainterPath points = figure({mv(62, 46), ln(68, 24), ln(78, 38), ln(88, 16), ln(100, 34), ln(112, 16),
                                        ln(122, 38), ln(132, 24), ln(138, 46)});
    // The points, based at y 46, are painted over this band's upper part, which starts at y 42, so
    // that the two join without a gap.
    fillWith(canvas, roundRect(62, 42, 138, 54, 3),
             linearGradient(boxEdges(62, 42, 138, 54), Across::TopToBottom,
                            evenStops({argb(0xFFFDD835), argb(0xFFDAA520), argb(0xFFB8860B)})));
    // A copy moved by one unit, laid under the points, leaves only a thin shadow at their right
    // and lower edges. The path itself is unchanged and serves for the fill, outline and glow
    // below.
    fill(canvas, points.translated(1, 1), argb(0x40000000));
    fillWith(canvas, points,
             linearGradient(boxEdges(62, 16, 138, 46), Across::TopToBottom, evenStops({argb(0xFFFDD835), argb(0xFFDAA520)})));
    stroke(canvas, points, argb(0xFFB8860B), 1);
    static const struct {
        double x, y, r;
        QRgb colour;
    } jewels[] = {{88, 30, 3.5, 0xFFD32F2F}, {112, 30, 3.5, 0xFF1976D2}, {100, 24, 4, 0xFF388E3C}};
    for (const auto& j : jewels) {
        fill(canvas, circle(j.x, j.y, j.r), argb(j.colour));
        // The glint grows with its jewel, half the radius, but its offset is fixed at one unit up
        // and left.
        fill(canvas, circle(j.x - 1, j.y - 1, j.r / 2), withAlpha(0xFFFFFFFF, 180));
    }
    drawBlurredStroke(canvas, points, linePen(withAlpha(0xFFFFF59D, 100), 0.8), 1);
}

}  // namespace quillon
