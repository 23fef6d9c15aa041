/*
 * Builds the decorative surfaces as lists of shapes, without drawing anything itself. Each
 * function seeds its own generator, takes numbers from it and appends shapes as it goes. The
 * sequence of draws is part of the look: one random call added, removed or moved shifts the
 * numbers behind the random shapes that follow, even if their own code is untouched.
 */
#include "app/custom_code/widgets/card_surface/card_surface_painters.h"

#include "app/custom_code/widgets/card_surface/surface_random.h"

#include <cmath>

namespace quillon {

namespace {

QColor rgbo(int r, int g, int b, double opacity) {
    QColor c(r, g, b);
    c.setAlphaF(float(opacity));
    return c;
}

// For a circle both fields of size hold the radius, not the diameter.
SurfaceShape circle(QPointF center, double radius, QColor color) {
    SurfaceShape s;
    s.kind = SurfaceShape::Kind::circle;
    s.center = center;
    s.size = QSizeF(radius, radius);
    s.color = color;
    return s;
}

SurfaceShape line(QLineF l, QColor color, double width) {
    SurfaceShape s;
    s.kind = SurfaceShape::Kind::line;
    s.line = l;
    s.color = color;
    s.strokeWidth = width;
    return s;
}

}  // namespace

SurfaceShapes paperTexture(const QSizeF& size, std::uint32_t seed) {
    SurfaceRandom random(seed);
    const double w = size.width(), h = size.height();
    SurfaceShapes shapes;
    for (int i = 0; i < 12; ++i) {
        const int r = 180 + random.randInt(40), g = 160 + random.randInt(30), b = 120 + random.randInt(30);
        // With rand() at 0.5 the opacity is 0.04 + 0.015 = 0.055.
        const double opacity = 0.04 + random.rand() * 0.03;
        const QPointF c(random.rand() * w, random.rand() * h);
        shapes.append(circle(c, 30 + random.rand() * 60, rgbo(r, g, b, opacity)));
    }
    for (int i = 0; i < 80; ++i) {
        const int r = 140 + random.randInt(40), g = 120 + random.randInt(30), b = 80 + random.randInt(30);
        const double opacity = 0.06 + random.rand() * 0.04;
        const QPointF c(random.rand() * w, random.rand() * h);
        shapes.append(circle(c, 0.5 + random.rand() * 1.5, rgbo(r, g, b, opacity)));
    }
    double lastOpacity = 1;
    for (int i = 0; i < 6; ++i) {
        lastOpacity = 0.03 + random.rand() * 0.02;
        SurfaceShape fibre;
        fibre.kind = SurfaceShape::Kind::path;
        fibre.color = rgbo(160, 140, 100, lastOpacity);
        fibre.strokeWidth = 0.5;
        fibre.path.moveTo(random.rand() * w, random.rand() * h);
        // Each quadTo() starts where the last one ended, so the three segments make one unbroken
        // line.
        for (int k = 0; k < 3; ++k) {
            const QPointF control(random.rand() * w, random.rand() * h);
            const QPointF end(random.rand() * w, random.rand() * h);
            fibre.path.quadTo(control, end);
        }
        shapes.append(fibre);
    }
    // The paint still carries the last fibre's colour: its opacity dims the gradient.
    SurfaceShape vignette;
    vignette.kind = SurfaceShape::Kind::vignette;
    vignette.color = rgbo(0x79, 0x55, 0x48, 0.04);
    vignette.radius = 0.9;
    vignette.opacity = lastOpacity;
    shapes.append(vignette);
    return shapes;
}

SurfaceShapes cloudSparkleOverlay(const QSizeF& size, std::uint32_t seed) {
    SurfaceRandom random(seed);
    const double w = size.width(), h = size.height();
    SurfaceShapes shapes;
    for (int i = 0; i < 4; ++i) {
        const double x = random.rand() * w;
        // The factor 0.35 keeps the cloud centres high and the 20 keeps them off the top edge:
        // with h = 400 a draw of 0.5 gives 0.5 * 400 * 0.35 + 20 = 90.
        const double y = random.rand() * h * 0.35 + 20;
        // The opacity becomes a whole alpha value by rounding: a draw of 0.5 gives 0.13 * 255 =
        // 33.15, so 33.
        const QColor white(255, 255, 255, int(std::lround((random.rand() * 0.06 + 0.1) * 255)));
        const double s = random.rand() * 40 + 30;
        const double t = random.rand() * 30 + 20;
        SurfaceShape big;
        big.kind = SurfaceShape::Kind::oval;
        big.center = QPointF(x, y);
        big.size = QSizeF(2 * s, t);
        big.color = white;
        // The copy keeps the kind and colour. With s = 50 and t = 35 the first oval is 100 by 35
        // and the second 70 by 28, centred 30 to the right and 5 higher.
        SurfaceShape small = big;
        small.center = QPointF(x + 0.6 * s, y - 5);
        small.size = QSizeF(1.4 * s, 0.8 * t);
        shapes << big << small;
    }
    for (int i = 0; i < 18; ++i) {
        const int g = 215 + random.randInt(40);
        const double opacity = 0.12 + random.rand() * 0.12;
        const QPointF c(random.rand() * w, random.rand() * h);
        shapes.append(circle(c, 1 + random.rand() * 1.5, rgbo(255, g, 0, opacity)));
    }
    return shapes;
}

SurfaceShapes cardTexture(const QSizeF& size, bool isDark) {
    SurfaceRandom random(kCardTextureSeed);
    const double w = size.width(), h = size.height();
    SurfaceShapes shapes;
    for (int i = 0; i < 30; ++i) {
        const QColor color = isDark ? QColor(255, 255, 255, 4) : rgbo(160, 140, 100, 0.03 + random.rand() * 0.02);
        const double y = random.rand() * h;
        // The right end is offset by rand() * 4 - 2, so a draw of 0.5 gives a level hair and 0.75
        // ends it 1 lower.
        shapes.append(line(QLineF(0, y, w, y + random.rand() * 4 - 2), color, 0.3));
    }
    for (int i = 0; i < 40; ++i) {
        QColor color(255, 255, 255, 5);
        if (!isDark) {
            const int r = 170 + random.randInt(40), g = 150 + random.randInt(30), b = 100 + random.randInt(40);
            color = rgbo(r, g, b, 0.04 + random.rand() * 0.03);
        }
        const QPointF c(random.rand() * w, random.rand() * h);
        shapes.append(circle(c, 0.4 + random.rand(), color));
    }
    if (isDark) return shapes;
    const QColor mark = rgbo(0xD4, 0xC5, 0xA0, 0.12);
    // Two strokes of length 16 meet at each corner, 14 in from both edges. With w = 200 the top
    // right mark runs from (170, 14) to (186, 14) and down to (186, 30).
    const QLineF marks[] = {
        {14, 30, 14, 14},
        {14, 14, 30, 14},
        {w - 30, 14, w - 14, 14},
        {w - 14, 14, w - 14, 30},
        {14, h - 30, 14, h - 14},
        {14, h - 14, 30, h - 14},
        {w - 30, h - 14, w - 14, h - 14},
        {w - 14, h - 30, w - 14, h - 14},
    };
    for (const QLineF& l : marks) shapes.append(line(l, mark, 0.8));
    return shapes;
}

}  // namespace quillon
