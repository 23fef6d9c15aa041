// The bare head: the face in one of four shapes with its rim and sheen, and
// the ears.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"

namespace quillon {

using namespace chibi;

// Draws the bare head in layers, each fill covering the one before. _drawHead paints a darker
// silhouette and then a slightly smaller one in the skin colour, so that a thin rim shows, with
// the style index choosing the shape. _drawEars is a separate step because paint runs it after the
// front hair, which puts the ears on top of it.
void ChibiPainter::_drawHead(QPainter& canvas, const QColor& skin) const {
    note("_drawHead");
    const QColor shade = _darker(skin, 0.06);
    const QColor highlight = _lighter(skin, 0.06);
    switch (styleIndex(config_.faceShape, 3)) {
    case 0:  // round
        fill(canvas, oval(100, 82, 110, 102), shade);
        fill(canvas, oval(100, 80, 108, 100), skin);
        break;
    case 1:  // oval
        fill(canvas, oval(100, 78, 100, 110), shade);
        fill(canvas, oval(100, 76, 98, 108), skin);
        break;
    case 2:  // square
        // The outer outline spans x 48 to 152 and the inner one 50 to 150, which leaves a rim of 2
        // units; move both together.
        fill(canvas,
             figure({mv(48, 50), qd(48, 28, 100, 26), qd(152, 28, 152, 50), ln(152, 100), qd(152, 120, 100, 122),
                     qd(48, 120, 48, 100)}),
             shade);
        fill(canvas,
             figure({mv(50, 50), qd(50, 30, 100, 28), qd(150, 30, 150, 50), ln(150, 98), qd(150, 118, 100, 120),
                     qd(50, 118, 50, 98)}),
             skin);
        break;
    default:  // heart
        fill(canvas,
             figure({mv(48, 65), qd(46, 32, 100, 28), qd(154, 32, 152, 65), qd(148, 110, 100, 128), qd(52, 110, 48, 65)}),
             shade);
        fill(canvas,
             figure({mv(50, 64), qd(48, 34, 100, 30), qd(152, 34, 150, 64), qd(146, 108, 100, 126), qd(54, 108, 50, 64)}),
             skin);
        break;
    }
    // Shared by the four shapes and left of the centre line; it must follow the switch or the skin
    // fill would hide it.
    fill(canvas, oval(80, 75, 30, 20), highlight);
}

void ChibiPainter::_drawEars(QPainter& canvas, const QColor& skin) const {
    note("_drawEars");
    fill(canvas, oval(44, 82, 16, 20), skin);
    fill(canvas, oval(156, 82, 16, 20), skin);
    // 30 % of the way from the skin to a soft pink, alpha included.
    const QColor pink = QColor::fromRgba(0xFFF8BBD0);
    // With a skin green of 243 and the pink's 187, the result is 243 - 56 * 0.3, about 226.
    const auto lerp = [](float a, float b) { return a + (b - a) * 0.3f; };
    const QColor inner = QColor::fromRgbF(lerp(skin.redF(), pink.redF()), lerp(skin.greenF(), pink.greenF()),
                                          lerp(skin.blueF(), pink.blueF()), lerp(skin.alphaF(), pink.alphaF()));
    fill(canvas, oval(44, 83, 8, 12), inner);
    fill(canvas, oval(156, 83, 8, 12), inner);
}

}  // namespace quillon
