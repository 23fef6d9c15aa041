/*
 * Paints a bubble into a transparent image of its own, and the swaying light beams straight onto
 * the caller's painter. A bubble is built from back to front: shadow, selection glow, body, rim,
 * highlight, selection rings, then the texts, so the order of the calls decides what covers what.
 * Sizes are in logical units and follow from the bubble's size, with the image's pixel ratio
 * taking care of sharp screens. No state is kept between calls.
 */
#include "app/custom_code/games/bubble_pop/bubble_painter.h"

#include "app/loomwork/shared_blur/shared_blur.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace quillon {

namespace {

QColor hsl(double hue, double s, double l, double alpha = 1.0) {
    // Callers add up to 240 to a hue, so it is wrapped: 300 + 240 = 540 becomes 180. fmod keeps
    // the sign, hence the step for negative values.
    double h = std::fmod(hue, 360.0);
    if (h < 0) h += 360;
    return QColor::fromHslF(float(h / 360.0), float(s), float(l), float(alpha));
}

QPainterPath circle(QPointF c, double r) {
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

QFont fontOf(double px, QFont::Weight weight) {
    QFont f;
    // Qt wants a pixel size above zero, so a tiny bubble still gets 1.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(weight);
    return f;
}

}  // namespace

// A size of 64 gives 3.84 + 20, rounded up to 24. Whoever draws the image has to use this same
// margin to centre it on the bubble.
double bubbleImageMargin(double size) { return std::ceil(size * 0.06 + 10 + 10); }

QImage paintBubbleImage(const BubbleLook& look, qreal dpr) {
    const double margin = bubbleImageMargin(look.size);
    const double side = look.size + 2 * margin;
    // Rounded up so that the last partial pixel is not cut off; a side of 112 at a ratio of 1.5
    // takes 168 pixels.
    const int px = std::max(1, int(std::ceil(side * dpr)));
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that everything below can be drawn in logical units.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(side / 2, side / 2);
    const double r = look.size / 2 - 2;
    const double h = look.hue;

    // A soft shadow below and right of the body.
    drawBlurredPath(p, circle(c + QPointF(1.5, 2), r), QColor(0, 0, 0, 70), 2.0);
    // The glows go under the body, which hides their middle and leaves only a halo round the edge.
    if (look.selected) {
        drawBlurredPath(p, circle(c, r + 10), QColor(0xFF, 0xC1, 0x07, 150), 5.0);
        drawBlurredPath(p, circle(c, r + 3), QColor(255, 255, 255, 110), 3.0);
    }

    // The centre lies up and left, as if lit from there. The lower right edge is farther away than
    // 1.1 r and so keeps the last, darkest colour.
    QRadialGradient body(c + QPointF(-0.25 * r, -0.25 * r), 1.1 * r);
    body.setColorAt(0, hsl(h, 0.65, 0.72));
    body.setColorAt(0.55, hsl(h + 15, 0.6, 0.55));
    body.setColorAt(1, hsl(h + 30, 0.55, 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(c, r, r);
    if (look.selected) {
        p.setBrush(QColor(255, 255, 255, 30));
        p.drawEllipse(c, r, r);
    }

    // The rim: a sweep of three hues a third of the circle apart.
    QConicalGradient rim(c, 0);
    rim.setColorAt(0, hsl(h, 0.9, 0.8, 0.5));
    rim.setColorAt(1.0 / 3, hsl(h + 120, 0.8, 0.75, 0.4));
    rim.setColorAt(2.0 / 3, hsl(h + 240, 0.9, 0.8, 0.5));
    // The same colour as at 0, so the sweep closes without a seam.
    rim.setColorAt(1, hsl(h, 0.9, 0.8, 0.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 2));
    p.drawEllipse(c, r - 0.5, r - 0.5);

    // The highlight, up and left.
    p.save();
    // Moved first and turned afterwards, so the ellipse tilts about its own centre and not about
    // the image's corner.
    p.translate(c + QPointF(-0.38 * r, -0.42 * r));
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(0, 0), 0.14 * r, 0.225 * r);
    p.restore();

    if (look.selected) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xFF, 0xC1, 0x07), 3));
        p.drawEllipse(c, r + 4, r + 4);
        p.setPen(QPen(QColor(255, 255, 255, 230), 2.4));
        p.drawEllipse(c, r + 1, r + 1);
    }

    // The character (white, outlined dark) with its syllable under it.
    const QFont charFont = fontOf(0.44 * look.size, QFont::Black);
    const QFont pinyinFont = fontOf(0.17 * look.size, QFont::Bold);
    const QFontMetricsF cm(charFont), pm(pinyinFont);
    const bool withPinyin = !look.pinyin.isEmpty();
    // Both lines are centred as one block; the syllable counts for 0.9 of its height because it is
    // drawn slightly into the character's line.
    const double blockH = cm.height() + (withPinyin ? pm.height() * 0.9 : 0);
    const double top = c.y() - blockH / 2;
    QPainterPath glyph;
    const double charW = cm.horizontalAdvance(look.character);
    glyph.addText(QPointF(c.x() - charW / 2, top + cm.ascent()), charFont, look.character);
    // The outline is stroked first and the white fill then covers its inner half: at size 64 the
    // pen is 2.56 wide and about 1.28 stays visible.
    p.setPen(QPen(QColor(0x10, 0x1A, 0x3A, 200), std::max(1.5, look.size * 0.04), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glyph);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(glyph);
    if (withPinyin) {
        p.setFont(pinyinFont);
        p.setPen(QColor(0xFF, 0xD5, 0x4F));
        // A long syllable is shortened with an ellipsis so that it stays within the bubble.
        const QString shown = pm.elidedText(look.pinyin, Qt::ElideRight, look.size - 4);
        p.drawText(QRectF(c.x() - look.size / 2, top + cm.height() * 0.92, look.size, pm.height()), Qt::AlignCenter,
                   shown);
    }
    return image;
}

void paintLightBeams(QPainter& p, QSizeF size, double t) {
    p.save();
    // At an opacity of 8/255 a soft edge cannot be seen, and without it the beams fill several times faster.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 8));
    const double w = size.width(), h = size.height();
    for (int i = 0; i < 5; ++i) {
        const double x = (0.1 + 0.2 * i) * w;
        // t runs through one full turn, so the sway at 1 meets the sway at 0 and the loop does not
        // jump. The foot moves half as far as the top, and 1.2 per beam keeps them out of step.
        const double s = 20 * std::sin(1.2 * i + 2 * std::numbers::pi * t);
        const QPointF quad[4] = {{x + s - 15, 0}, {x + s + 15, 0}, {x + s / 2 + 40, h}, {x + s / 2 - 10, h}};
        p.drawPolygon(quad, 4);
    }
    p.restore();
}

}  // namespace quillon
