// The companion pets drawn as vectors, each at its own fixed place: the
// bunny, the unicorn and the cat on the ground to the picture-right of the
// feet (sharing one spot), the dragon hovering at the picture-left at chest
// height. Every pet follows one plan: ground shadow, tail, body and head lit
// from the upper left, the head's details, then the feet.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

namespace quillon {

using namespace chibi;

namespace {

// Shared by the bunny, the unicorn and the cat; the dragon has its own eye colours and does not
// use it.
const QColor kPetWhite = argb(0xFFFFFFFF);

// A shape lit by a radial gradient over its own bounding box.
void fillLit(QPainter& canvas, const QPainterPath& shape, double ax, double ay, const QColor& from, const QColor& to) {
    // The gradient reaches its end colour at half the box's shorter side and stays there beyond.
    // For the bunny's body, a 20 by 14 oval about (166, 259) with offsets -0.3 and -0.5, the light
    // sits at (163, 255.5) and everything more than 7 units from it is plain body colour.
    fillWith(canvas, shape, radialGradient(shape.boundingRect(), ax, ay, evenStops({from, to})));
}

void groundShadow(QPainter& canvas, double cx, double cy, double w, double h) {
    // Black at alpha 32 of 255. Each pet calls this first, so its body and feet paint over the
    // shadow.
    drawBlurredPath(canvas, oval(cx, cy, w, h), argb(0x20000000), 2);
}

}  // namespace

void ChibiPainter::_drawPetBunny(QPainter& canvas) const {
    note("_drawPetBunny");
    const QColor b = argb(0xFFF8BBD0);
    groundShadow(canvas, 167, 266, 22, 5);
    // The tail spans x 153..159 and the body drawn later begins at x 156, so about half of the
    // tail stays visible.
    fill(canvas, circle(156, 258, 3), kPetWhite);
    fill(canvas, circle(155.5, 257.5, 1.5), argb(0xC8FFFFFF));
    fillLit(canvas, oval(166, 259, 20, 14), -0.3, -0.5, _lighter(b, 0.15), b);
    fillLit(canvas, circle(172, 250, 7), -0.3, -0.4, _lighter(b, 0.2), b);
    // The ears come after the head, so their lower ends lie over it.
    for (const double x : {168.0, 176.0}) {
        // A corner radius of half the width turns both ends into half circles; the pink inner ear
        // does the same at width 3.
        fill(canvas, roundRect(x - 2.5, 232, x + 2.5, 249, 2.5), b);
        fill(canvas, roundRect(x - 1.5, 234, x + 1.5, 247, 1.5), argb(0xFFF48FB1));
    }
    // The eyes slightly overlap the lower ends of the ears, so they have to come after them.
    for (const double x : {170.0, 174.0}) {
        fill(canvas, circle(x, 250, 1.8), argb(0xFF4E342E));
        fill(canvas, circle(x - 0.4, 249.4, 0.6), kPetWhite);
    }
    fill(canvas, oval(172, 252.5, 2, 1.5), argb(0xFFF06292));
    for (const double x : {168.0, 176.0}) drawBlurredPath(canvas, circle(x, 252, 2), argb(0x50F48FB1), 1.5);
    for (const double x : {164.0, 170.0}) fill(canvas, ovalEdges(x - 2, 263.75, x + 2, 266.25), _lighter(b, 0.1));
}

void ChibiPainter::_drawPetUnicorn(QPainter& canvas) const {
    note("_drawPetUnicorn");
    const QColor mane[] = {argb(0xFFF06292), argb(0xFFBA68C8), argb(0xFF64B5F6)};
    groundShadow(canvas, 166, 264, 28, 5);
    // Strands 1.5 units apart, rooted at x 154, just inside the body's left end, which covers the
    // roots afterwards. The figure stays open, or the stroke would add a straight chord back to
    // the root.
    for (int i = 0; i < 3; ++i)
        stroke(canvas, figure({mv(154, 256 + 1.5 * i), qd(146, 248 + 1.5 * i, 148, 238 + 1.5 * i)}, false), mane[i], 2);
    const QPainterPath body = oval(166, 256, 26, 16);
    fillLit(canvas, body, -0.2, -0.5, kPetWhite, argb(0xFFF5F5F5));
    // A faint edge that separates the nearly white body from a light background.
    stroke(canvas, body, argb(0x15000000), 0.5);
    fillLit(canvas, circle(176, 248, 8), -0.3, -0.4, kPetWhite, argb(0xFFF5F5F5));
    // The gradient box equals the horn's bounds, so the tip at y 224 is the bright yellow and the
    // base at y 240 the darker gold.
    fillWith(canvas, polygon({{176, 240}, {174, 224}, {178, 240}}),
             linearGradient(boxEdges(174, 224, 178, 240), Across::TopToBottom, evenStops({argb(0xFFFDD835), argb(0xFFDAA520)})));
    drawBlurredPath(canvas, circle(176, 228, 3), argb(0x28FFC107), 3);
    for (int i = 0; i < 3; ++i) line(canvas, 174.5, 237 - 5 * i, 177.5, 236 - 5 * i, argb(0x78B8860B), 0.5);
    fill(canvas, circle(178, 248, 2), argb(0xFFAB47BC));
    fill(canvas, circle(177.5, 247.5, 0.8), kPetWhite);
    // Same colours in the same order as the tail strands, but drawn after head and body so the
    // mane falls over both.
    for (int i = 0; i < 3; ++i)
        stroke(canvas, figure({mv(172 - 2 * i, 242), qd(166 - 2 * i, 248, 162 - 2 * i, 254)}, false), mane[i], 2.5);
    for (const double x : {160.0, 172.0}) {
        // The leg starts inside the body, whose lower edge is near y 263 here, so no gap opens;
        // the hoof is centred on the leg's flat end and hides it.
        line(canvas, x, 262, x, 268, kPetWhite, 2);
        fill(canvas, circle(x, 268, 1.5), argb(0xFFDAA520));
    }
}

void ChibiPainter::_drawPetDragon(QPainter& canvas) const {
    note("_drawPetDragon");
    const QColor b = argb(0xFF4CAF50);
    const QColor d = argb(0xFF2E7D32);
    // The shadow lies just below the body's lowest point at y 157, not at the ground pets' level
    // near y 264.
    groundShadow(canvas, 48, 160, 24, 5);
    stroke(canvas, figure({mv(56, 152), qd(64, 158, 60, 165)}, false), b, 2.5);
    fill(canvas, circle(60, 165, 1.5), d);
    // Unlike the other bodies this one is palest low down, around (48, 153.5), where the belly
    // oval is laid next.
    fillLit(canvas, oval(48, 150, 22, 14), 0, 0.5, argb(0xFFA5D6A7), b);
    fill(canvas, oval(48, 153, 14, 6), argb(0xB4A5D6A7));
    fillLit(canvas, circle(40, 142, 7), -0.3, -0.4, _lighter(b, 0.2), b);
    for (const double x : {37.0, 43.0}) line(canvas, x, 136, x, 131, d, 1.5, Qt::RoundCap);
    fill(canvas, circle(38, 141, 2), argb(0xFFE53935));
    fill(canvas, circle(37.5, 140.5, 0.8), argb(0xFFFFCC80));
    fill(canvas, circle(35, 143, 0.8), d);
    fillWith(canvas, polygon({{50, 146}, {62, 134}, {58, 142}, {60, 136}, {54, 148}}),
             linearGradient(boxEdges(50, 134, 62, 148), Across::TopToBottom, evenStops({_lighter(b, 0.3), b})));
    // Spikes at x 44, 49 and 54. The 44.0 matters: a braced point takes doubles, and a
    // non-constant int there would be a narrowing error.
    for (int i = 0; i < 3; ++i) fill(canvas, polygon({{44.0 + 5 * i, 144}, {45.0 + 5 * i, 139}, {46.0 + 5 * i, 144}}), d);
}

void ChibiPainter::_drawPetCat(QPainter& canvas) const {
    note("_drawPetCat");
    const QColor b = argb(0xFFFF8F00);
    const QColor d = argb(0xFFE65100);
    groundShadow(canvas, 166, 264, 28, 6);
    const QPainterPath tail = figure({mv(154, 257), qd(145, 245, 148, 235), qd(150, 232, 152, 236), qd(150, 248, 157, 258)}, false);
    // One path stroked twice: the 1 unit dark line leaves a unit of orange on either side.
    stroke(canvas, tail, b, 3);
    stroke(canvas, tail, d, 1);
    fillLit(canvas, oval(166, 256, 24, 16), -0.3, -0.5, _lighter(b, 0.15), b);
    // Drawn between body and head, so the head covers the upper part of the third stripe.
    for (int i = 0; i < 3; ++i) line(canvas, 160 + 5 * i, 250, 161 + 5 * i, 261, argb(0x64E65100), 1);
    fillLit(canvas, circle(174, 248, 8), -0.3, -0.4, _lighter(b, 0.2), b);
    for (const double x : {170.0, 178.0}) {
        fill(canvas, polygon({{x, 242}, {x - 3, 233}, {x + 4, 238}}), b);
        fill(canvas, polygon({{x, 242}, {x - 1.5, 236}, {x + 2, 239}}), argb(0xFFF48FB1));
    }
    for (const double x : {171.0, 177.0}) {
        fill(canvas, ovalEdges(x - 1.75, 245, x + 1.75, 249), argb(0xFF388E3C));
        fill(canvas, ovalEdges(x - 0.75, 245.5, x + 0.75, 248.5), argb(0xFF000000));
        fill(canvas, circle(x - 0.5, 246, 0.7), kPetWhite);
    }
    fill(canvas, circle(174, 250, 1), argb(0xFFF06292));
    // The factor s mirrors the whiskers about the head's centre x 174: they run from 176 to 183
    // and from 172 to 165, one unit past the head's edge.
    for (const double s : {-1.0, 1.0}) {
        line(canvas, 174 + 2 * s, 250, 174 + 9 * s, 248, argb(0x60000000), 0.5);
        line(canvas, 174 + 2 * s, 251, 174 + 9 * s, 252, argb(0x60000000), 0.5);
    }
    for (const double x : {160.0, 172.0}) fill(canvas, ovalEdges(x - 2.5, 261.5, x + 2.5, 264.5), _lighter(b, 0.1));
}

}  // namespace quillon
