// The body in everyday clothes: legs with the bottom, the shoes, the top
// (with the varsity letter) and the sleeves or bare arms with the hands.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"

#include <QFont>
#include <QFontMetricsF>

namespace quillon {

using namespace chibi;

namespace {

const QColor kBodyWhite = QColor::fromRgba(0xFFFFFFFF);

}  // namespace

// Each leg style is built from the back forwards: shapes painted later lie over earlier ones, so
// swapping two fills changes the picture. A style other than 0, 1 or 2 takes the default branch.
void ChibiPainter::_drawLegs(QPainter& canvas, const QColor& bottom, const QColor& skin) const {
    note("_drawLegs");
    const QColor deep = _darker(bottom, 0.1);
    switch (styleIndex(config_.bottomStyle, 3)) {
    case 0:
        for (const double x0 : {72.0, 104.0}) {
            // The deep panel is 24 wide and ends at y 252; the one laid over it is 1 narrower on
            // each side and ends at y 250. For x0 72 that is 72 to 96 under 73 to 95, which leaves
            // a thin dark rim and a 2 unit hem.
            fill(canvas, roundRect(x0, 202, x0 + 24, 252, 4), deep);
            fill(canvas, roundRect(x0 + 1, 202, x0 + 23, 250, 4), bottom);
            line(canvas, x0 + 12, 208, x0 + 12, 248, _darker(bottom, 0.06), 0.8);
        }
        // The waistband comes after both legs because it also bridges the gap between them, from x
        // 96 to x 104.
        fill(canvas, rectEdges(64, 202, 136, 208), _darker(bottom, 0.08));
        break;
    case 1:
        for (const double x0 : {72.0, 104.0}) fill(canvas, roundRect(x0, 202, x0 + 24, 236, 4), bottom);
        // The bare shin starts at y 236, exactly where the trouser leg ends, and is set in by 2 on
        // each side, so the cloth looks wider than the leg.
        for (const double x0 : {74.0, 106.0}) fill(canvas, roundRect(x0, 236, x0 + 20, 252, 3), skin);
        for (const double x0 : {72.0, 104.0}) line(canvas, x0 + 2, 234, x0 + 22, 234, _darker(bottom, 0.1), 1.2);
        break;
    case 2: {
        fill(canvas, figure({mv(64, 202), qd(58, 238, 66, 244), ln(134, 244), qd(142, 238, 136, 202)}), bottom);
        for (const double x : {78.0, 92.0, 106.0, 120.0}) line(canvas, x, 206, x - 2, 240, _darker(bottom, 0.08), 1);
        stroke(canvas, figure({mv(66, 242), qd(100, 248, 134, 242)}, false), _lighter(bottom, 0.08), 1.5);
        // The legs come last and start at y 242, above the skirt's lower edge at y 244, so no gap
        // can open between cloth and skin.
        for (const double x0 : {78.0, 106.0}) fill(canvas, roundRect(x0, 242, x0 + 16, 254, 3), skin);
        break;
    }
    default:
        // Each pair holds a leg's left and right edge at the waist. The hem is 4 wider on both
        // sides, so the left leg ends at x 100 and the right one starts there: the hems just
        // touch.
        for (const auto& [l, r] : {std::pair{68.0, 96.0}, std::pair{104.0, 136.0}}) {
            fill(canvas, figure({mv(l, 202), ln(l - 4, 254), ln(r + 4, 254), ln(r, 202)}), deep);
            fill(canvas, figure({mv(l + 1, 202), ln(l - 2, 252), ln(r + 2, 252), ln(r - 1, 202)}), bottom);
            // The control point lies 4 below the ends, and a quadratic curve reaches half of that,
            // so each crease sags by 2 at its middle.
            for (const double y : {220.0, 232.0, 244.0})
                stroke(canvas, figure({mv(l + 2, y), qd((l + r) / 2, y + 4, r - 2, y)}, false), _darker(bottom, 0.06),
                       0.8);
        }
        break;
    }
}

// Must run after _drawLegs: the closed shoes start at y 252 or higher and so cover the lower ends
// of the legs, which reach y 252 or 254 depending on the bottom.
void ChibiPainter::_drawShoes(QPainter& canvas, const QColor& shoe) const {
    note("_drawShoes");
    const QColor deep = _darker(shoe, 0.15);
    switch (styleIndex(config_.shoeStyle, 3)) {
    case 0:
        for (const double x0 : {68.0, 102.0}) {
            // The deep copy is 2 wider to the right and sits 2 lower than the shoe painted over
            // it, so it shows as a shadow on those two sides.
            fill(canvas, roundRect(x0, 252, x0 + 32, 266, 6), deep);
            fill(canvas, roundRect(x0, 250, x0 + 30, 264, 6), shoe);
            line(canvas, x0 + 4, 260, x0 + 26, 260, kBodyWhite, 2);
            line(canvas, x0 + 10, 252, x0 + 18, 252, _lighter(shoe, 0.3), 1);
        }
        break;
    case 1:
        for (const double x0 : {70.0, 104.0}) {
            fill(canvas, roundRect(x0, 240, x0 + 26, 264, 5), deep);
            fill(canvas, roundRect(x0, 238, x0 + 26, 262, 4), shoe);
            line(canvas, x0 + 4, 244, x0 + 22, 244, _darker(shoe, 0.2), 1.5);
            // The band has square corners and fills the last 4 units of the shaft, the same height
            // as the shaft's corner radius, so it hides the rounding there.
            fill(canvas, rectEdges(x0, 258, x0 + 26, 262), _darker(shoe, 0.25));
        }
        break;
    case 2:
        for (const double x0 : {70.0, 102.0}) {
            fill(canvas, roundRect(x0, 254, x0 + 28, 266, 6), deep);
            fill(canvas, roundRect(x0, 252, x0 + 28, 264, 6), shoe);
            fill(canvas, roundRect(x0 + 8, 254, x0 + 20, 258, 2), _darker(shoe, 0.18));
        }
        break;
    default:
        for (const double x0 : {72.0, 104.0}) {
            // A sole and two straps are all there is here, so whatever _drawLegs painted stays
            // visible between them.
            fill(canvas, roundRect(x0, 258, x0 + 24, 266, 4), _darker(shoe, 0.1));
            line(canvas, x0 + 4, 252, x0 + 20, 252, shoe, 3);
            line(canvas, x0 + 12, 250, x0 + 12, 258, shoe, 2);
        }
        break;
    }
}

void ChibiPainter::_drawTorso(QPainter& canvas, const QColor& top, const QColor& skin) const {
    note("_drawTorso");
    const int style = styleIndex(config_.topStyle, 5);
    // Styles 0 to 4 add their details to a full outline in the top colour. Style 5 must start
    // without it, because the skin at its neckline would otherwise have cloth around it.
    if (style != 5) fill(canvas, torsoOutline(), top);
    switch (style) {
    case 0: {
        line(canvas, 70, 142, 72, 155, _darker(top, 0.1), 1);
        line(canvas, 130, 142, 128, 155, _darker(top, 0.1), 1);
        stroke(canvas, lowerArc(100, 140, 30, 12), _darker(top, 0.12), 2);
        line(canvas, 64, 204, 136, 204, _darker(top, 0.08), 1.5);
        fill(canvas, figure({mv(68, 145), qd(78, 175, 72, 205), ln(62, 205), ln(68, 140)}), _darker(top, 0.05));
        break;
    }
    case 1: {
        // Filled it is closed along y 136; its stroke leaves that edge open.
        const QPainterPath hood =
            figure({mv(72, 136), qd(60, 120, 72, 112), qd(100, 105, 128, 112), qd(140, 120, 128, 136)}, false);
        fill(canvas, hood, _darker(top, 0.08));
        stroke(canvas, hood, top, 1.5);
        // Unlike the hood, this figure is closed, so its stroke also draws the pocket's upper edge
        // at y 178, where the centre line from the neck ends.
        const QPainterPath pocket = figure({mv(78, 178), qd(78, 200, 100, 200), qd(122, 200, 122, 178)});
        fill(canvas, pocket, _darker(top, 0.08));
        stroke(canvas, pocket, _darker(top, 0.15), 1);
        line(canvas, 100, 140, 100, 178, _darker(top, 0.1), 1);
        line(canvas, 95, 140, 93, 160, kBodyWhite, 1.2);
        line(canvas, 105, 140, 107, 160, kBodyWhite, 1.2);
        line(canvas, 64, 202, 136, 202, _darker(top, 0.12), 2.5);
        break;
    }
    case 2: {
        const auto [left, right] = shirtCollar();
        fill(canvas, left, kBodyWhite);
        fill(canvas, right, kBodyWhite);
        // The outline is derived from the top colour and not from the collar's white; on a white
        // top it is what sets the collar apart.
        stroke(canvas, left, _darker(top, 0.2), 0.8);
        stroke(canvas, right, _darker(top, 0.2), 0.8);
        line(canvas, 100, 148, 100, 205, _darker(top, 0.15), 1);
        for (const double y : {155.0, 170.0, 185.0}) {
            // A dark disc of radius 2 under a light one of radius 1.2 leaves a rim 0.8 wide.
            fill(canvas, circle(100, y, 2), _darker(top, 0.25));
            fill(canvas, circle(100, y, 1.2), _lighter(top, 0.1));
        }
        break;
    }
    case 3:
        // Both ends count: y runs 150, 156 and so on up to 198, which gives nine ribs.
        for (double y = 150; y <= 198; y += 6) line(canvas, 66, y, 134, y, _darker(top, 0.06), 1);
        stroke(canvas, lowerArc(100, 141, 34, 14), _darker(top, 0.12), 3.5);
        for (const double y : {200.0, 203.0, 206.0}) line(canvas, 63, y, 137, y, _darker(top, 0.1), 1.2);
        break;
    case 4: {
        const QColor panel = _lighter(top, 0.25);
        // The two panels mirror each other about x 100: 68 pairs with 132, 62 with 138, 78 with
        // 122 and 80 with 120. Change them together.
        fill(canvas, figure({mv(68, 140), ln(62, 172), ln(78, 172), ln(80, 140)}), panel);
        fill(canvas, figure({mv(132, 140), ln(138, 172), ln(122, 172), ln(120, 140)}), panel);
        line(canvas, 100, 144, 100, 200, _darker(top, 0.2), 1);
        for (const double y : {150.0, 168.0, 186.0}) fill(canvas, circle(100, y, 2.5), _darker(top, 0.3));
        // Painted after the buttons, so its right edge at x 99 covers part of the middle button,
        // which starts at x 97.5.
        fill(canvas, roundRect(77, 159, 99, 181, 3), QColor::fromRgba(0xFFFFD54F));
        // The letter patch carries the app's initial in its bold sans (the
        // family the theme uses for body text), laid out from its top left.
        static const QFont font = [] {
            // The font is built once, on first use. A size in pixels does not vary with the
            // screen's DPI, and without hinting the glyph is not fitted to the pixel grid, so it
            // keeps its shape when the canvas is scaled.
            QFont f(QStringLiteral("Inter"));
            f.setPixelSize(14);
            f.setWeight(QFont::Bold);
            f.setHintingPreference(QFont::PreferNoHinting);
            return f;
        }();
        // drawText takes the baseline, not the top. Adding the ascent puts the top of the text
        // line at y 162, 3 below the patch's upper edge; an ascent of 13 would give a baseline at
        // 175.
        static const double ascent = QFontMetricsF(font).ascent();
        // Font and pen belong to the painter's state, so they are put back for whatever is drawn
        // next.
        canvas.save();
        canvas.setFont(font);
        canvas.setPen(QColor::fromRgba(0xFF7B3F00));
        canvas.drawText(QPointF(82, 162 + ascent), QStringLiteral("Q"));
        canvas.restore();
        break;
    }
    default: {
        fill(canvas, figure({mv(72, 140), qd(100, 135, 128, 140), ln(128, 152), qd(100, 147, 72, 152)}), skin);
        // The cloth's upper edge is the same curve as the skin's lower edge, so the two meet
        // without a gap. The path ends on its starting point, so leaving it open does not change
        // the fill.
        fill(canvas, figure({mv(72, 152), ln(64, 205), qd(100, 210, 136, 205), ln(128, 152), qd(100, 147, 72, 152)}, false),
             top);
        // The straps run over the skin from y 140 down to the cloth's edge at y 152 and must
        // follow both fills.
        line(canvas, 80, 140, 78, 152, top, 6, Qt::RoundCap);
        line(canvas, 120, 140, 122, 152, top, 6, Qt::RoundCap);
        stroke(canvas, lowerArc(100, 152, 50, 16), _darker(top, 0.1), 1.5);
        break;
    }
    }
}

void ChibiPainter::_drawArms(QPainter& canvas, const QColor& skin, const QColor& sleeve, Sleeves sleeves) const {
    note("_drawArms");
    // Only the everyday tank top leaves the arms bare: a costume is drawn
    // over it and keeps its own sleeves.
    if (sleeves == Sleeves::OfTheTop && styleIndex(config_.topStyle, 5) == 5) {
        fill(canvas, figure({mv(68, 142), qd(48, 150, 44, 176), ln(54, 176), qd(56, 155, 72, 148)}), skin);
        fill(canvas, figure({mv(132, 142), qd(152, 150, 156, 176), ln(146, 176), qd(144, 155, 128, 148)}), skin);
    } else {
        for (const double side : {-1.0, 1.0}) {
            const double b = side < 0 ? 68 : 132;   // shoulder
            const double d = side < 0 ? 50 : 150;   // outer control
            const double c = side < 0 ? 46 : 154;   // outer cuff
            const double e = side < 0 ? 56 : 144;   // inner cuff
            // Adding twice the side moves the control point outwards on either arm: 56 - 2 = 54 on
            // the left, 144 + 2 = 146 on the right. The other pairs also add up to 200, which
            // keeps the arms symmetrical about x 100.
            const double g = e + 2 * side;          // inner control
            const double f = side < 0 ? 72 : 128;   // armpit
            // The same sleeve, 2 units lower and darker; the fill after it leaves a shaded strip
            // along the lower edge.
            fill(canvas, figure({mv(b, 144), qd(d, 150, c, 172), ln(e, 174), qd(g, 157, f, 152)}), _darker(sleeve, 0.1));
            fill(canvas, figure({mv(b, 142), qd(d, 148, c, 170), ln(e, 172), qd(g, 155, f, 150)}), sleeve);
        }
    }
    // The hands follow the sleeves so that they cover the cuffs. The dark disc ends at y 187 and
    // the skin disc over it at y 184, while at the top the skin disc reaches 1 higher, so the
    // shadow shows mainly below.
    fill(canvas, circle(48, 178, 9), _darker(skin, 0.08));
    fill(canvas, circle(152, 178, 9), _darker(skin, 0.08));
    fill(canvas, circle(48, 176, 8), skin);
    fill(canvas, circle(152, 176, 8), skin);
}

}  // namespace quillon
