// The wing pairs drawn as vectors in the behind pass, so the body, arms and
// head cover their inner parts. Every pair is symmetric about x = 100: the
// picture-left wing (side s = -1) is drawn in full, then the picture-right
// one (s = +1); a coordinate 100 + k s lies k units out on that side.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

namespace quillon {

using namespace chibi;

namespace {

constexpr double kSides[] = {-1.0, 1.0};

// For example out(36, -1) is 64 and out(36, 1) is 136.
double out(double k, double s) { return 100 + k * s; }

// A gradient box whose x runs between two values in either order.
QRectF spanBox(double x1, double x2, double top, double bottom) {
    // On the left side the coordinate further out is the smaller x: out(36, -1) is 64 but out(56,
    // -1) is 44, which unsorted would give a box of negative width. The callers all run their
    // gradient from top to bottom, which reads only top and bottom, so the x range does not affect
    // their colours.
    return boxEdges(std::min(x1, x2), top, std::max(x1, x2), bottom);
}

}  // namespace

void ChibiPainter::_drawFairyWings(QPainter& canvas) const {
    note("_drawFairyWings");
    for (const double s : kSides) {
        // A glow of nearly the wing's shape but reaching a little further out, laid first so that
        // its soft rim shows around the wing.
        drawBlurredPath(canvas,
                        figure({mv(out(36, s), 158), qd(out(68, s), 112, out(58, s), 95), qd(out(46, s), 118, out(44, s), 138),
                                qd(out(34, s), 145, out(36, s), 158)}),
                        argb(0x1EE91E63), 6);
        // The last curve ends on the starting point, so the outline is complete without a closing
        // segment.
        const QPainterPath wing = figure({mv(out(38, s), 155), qd(out(65, s), 115, out(56, s), 98),
                                          qd(out(48, s), 118, out(44, s), 138), qd(out(36, s), 145, out(38, s), 155)},
                                         false);
        // Both colours are translucent, alpha 140 at the top and 100 at the bottom, so the glow
        // shows through.
        fillWith(canvas, wing,
                 linearGradient(spanBox(out(36, s), out(56, s), 98, 155), Across::TopToBottom,
                                evenStops({argb(0x8CF8BBD0), argb(0x64E1BEE7)})));
        for (int j = 1; j <= 4; ++j) {
            // Four veins at t 0.2 to 0.8, leaving out both ends of the wing. The first starts 38
            // units out at y 144 and ends 49.6 out at y 149; the last starts at y 111 and ends
            // 54.4 out at y 116.
            const double t = j / 5.0;
            const double y0 = 155 - 55 * t;
            stroke(canvas, figure({mv(out(38, s), y0), qd(out(42 + 15 * t, s), y0 - 8, out(48 + 8 * t, s), y0 + 5)}, false),
                   argb(0x50F48FB1), 0.6);
        }
        for (int k = 0; k < 5; ++k) {
            // Five sparkles climb outward while e shifts them by turns 5 down and 3 up: the first
            // lands 41 units out near y 151.7, the second 44 out near y 135.3. Their alpha falls
            // from 180 to 100.
            const double t = (k + 1) / 6.0;
            const double e = k % 2 == 0 ? 5 : -3;
            drawBlurredPath(canvas, circle(out(38 + 18 * t, s), 155 - 50 * t + e, 1.5), withAlpha(0xFFFFFFFF, 180 - 20 * k),
                            1);
        }
        // Stroked after the veins and sparkles, so the rim stays unbroken where they reach it.
        stroke(canvas, wing, argb(0x50FF4081), 0.8);
    }
}

void ChibiPainter::_drawButterflyWings(QPainter& canvas) const {
    note("_drawButterflyWings");
    for (const double s : kSides) {
        // Ovals are symmetric, so mirroring their centres is enough: a is 48 then 152, b is 54
        // then 146.
        const double a = out(52, s), b = out(46, s);
        const QPainterPath upper = oval(a, 125, 44, 38);
        const QPainterPath lower = oval(b, 154, 34, 28);
        // The radius is half the shorter side, 19 here, while the oval is 22 wide to each side.
        // The light violet therefore fills a disc of radius 3.8, and the last 3 units at either
        // end are flat dark purple.
        fillWith(canvas, upper,
                 radialGradient(upper.boundingRect(), 0, 0,
                                {{0.2, argb(0xFFBA68C8)}, {0.6, argb(0xFF8E24AA)}, {1, argb(0xFF4A148C)}}));
        fill(canvas, oval(a, 125, 28, 24), argb(0x8CB39DDB));
        fill(canvas, oval(a, 125, 14, 12), argb(0x78FFC107));
        // Moved outward by 4 on either side, so the highlights mirror each other instead of
        // following one light direction.
        fill(canvas, circle(a + 4 * s, 123, 3), argb(0x64FFFFFF));
        fillWith(canvas, lower,
                 radialGradient(lower.boundingRect(), 0, 0,
                                {{0.2, argb(0xFFFF8A65)}, {0.6, argb(0xFFF4511E)}, {1, argb(0xFFBF360C)}}));
        fill(canvas, oval(b, 154, 18, 16), argb(0x82FFCC80));
        // The outlines come last on each side: the upper one shows over the lower wing.
        stroke(canvas, upper, argb(0xFF1A237E), 1);
        stroke(canvas, lower, argb(0xFFBF360C), 1);
    }
    // Drawn once after both wings because it lies on the mirror axis; only the feelers need the
    // loop over sides.
    const QColor body = argb(0xFF311B92);
    line(canvas, 100, 118, 100, 162, body, 2, Qt::RoundCap);
    for (const double s : kSides) {
        stroke(canvas, figure({mv(100, 118), qd(out(8, s), 108, out(12, s), 104)}, false), body, 1);
        fill(canvas, circle(out(12, s), 104, 1.5), body);
    }
}

void ChibiPainter::_drawBatWings(QPainter& canvas) const {
    note("_drawBatWings");
    for (const double s : kSides) {
        // A root by the back, three finger tips along the outer edge and notches between them.
        const QPainterPath wing = polygon({{out(40, s), 158}, {out(78, s), 105}, {out(62, s), 135}, {out(72, s), 118},
                                           {out(52, s), 148}, {out(65, s), 128}, {out(45, s), 155}});
        // A translated copy, so the wing itself stays in place. The shift is right and down on
        // both sides, not mirrored, and the wing then covers all but a thin edge of it.
        fill(canvas, wing.translated(1, 1), argb(0x30000000));
        fillWith(canvas, wing,
                 linearGradient(spanBox(out(40, s), out(78, s), 105, 158), Across::TopToBottom,
                                evenStops({argb(0xFF263238), argb(0xFF37474F), argb(0xFF455A64)})));
        const QColor bone = argb(0xFF546E7A);
        // The three bones end on the finger tips of the polygon above, at 78, 72 and 65 units out;
        // moving a tip means moving its bone too.
        line(canvas, out(40, s), 158, out(78, s), 105, bone, 1.5, Qt::RoundCap);
        line(canvas, out(40, s), 155, out(72, s), 118, bone, 1.5, Qt::RoundCap);
        line(canvas, out(40, s), 152, out(65, s), 128, bone, 1.5, Qt::RoundCap);
        // Thin creases that lengthen upward: the first runs from 45 to 46 units out, the fourth
        // from 45 to 64.
        for (int j = 1; j <= 4; ++j) {
            const double t = j / 5.0;
            line(canvas, out(45, s), 158 - 55 * t, out(40 + 30 * t, s), 153 - 55 * t, argb(0x30546E7A), 0.5);
        }
    }
}

void ChibiPainter::_drawAngelWings(QPainter& canvas) const {
    note("_drawAngelWings");
    for (const double s : kSides) {
        drawBlurredPath(canvas,
                        figure({mv(out(38, s), 158), qd(out(72, s), 115, out(68, s), 90), qd(out(55, s), 110, out(62, s), 128),
                                qd(out(50, s), 112, out(46, s), 130), qd(out(40, s), 140, out(38, s), 158)}),
                        argb(0x28FFFFFF), 8);
        const QPainterPath wing =
            figure({mv(out(40, s), 155), qd(out(70, s), 118, out(66, s), 95), qd(out(56, s), 108, out(61, s), 128),
                    qd(out(50, s), 114, out(46, s), 132), qd(out(38, s), 140, out(40, s), 155)},
                   false);
        fillWith(canvas, wing,
                 linearGradient(spanBox(out(38, s), out(66, s), 95, 155), Across::TopToBottom,
                                evenStops({argb(0xFFFFFFFF), argb(0xF0FFFFFF), argb(0xFFE8EAF6)})));
        // Three rows of 4, 5 and 6 feathers from level 100 to 150; each later
        // row starts further out, reaches less far and is more transparent.
        for (int j = 0; j < 3; ++j) {
            const QColor feather = withAlpha(0xFFFFFFFF, 180 - 30 * j);
            for (int k = 0; k <= j + 3; ++k) {
                // Runs from 0 for the top feather to exactly 1 for the last; the cast prevents
                // integer division, which would give 0 for all but the last.
                const double u = double(k) / (j + 3);
                const double r = out(40 + 2 * j, s);
                const double y = 100 + 50 * u;
                // The reach shrinks down the row and from row to row: the first row goes from 65
                // units out at the top to 57.5 at the bottom, the third from 57 to 51.9.
                const double e = 40 + (25 - 4 * j) * (1 - 0.3 * u);
                // Each feather leaves a root 4 units high, curves out to its tip and returns
                // below; the faint shaft starts at the middle of that root.
                fill(canvas, figure({mv(r, y + 8), qd(out(e, s), y - 2, out(e + 6, s), y + 4), qd(out(e - 2, s), y + 6, r, y + 12)}),
                     feather);
                line(canvas, r, y + 10, out(e - 2, s), y + 2, argb(0x20607D8B), 0.5);
            }
        }
        // Comes last so that the soft white rim lies over the feathers.
        drawBlurredStroke(canvas, wing, linePen(argb(0xC8FFFFFF), 1), 1);
    }
}

}  // namespace quillon
