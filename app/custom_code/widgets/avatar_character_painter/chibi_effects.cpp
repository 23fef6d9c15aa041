// The effects drawn over the finished avatar as its very last layer, one per
// effect tag of the costume and the worn accessories, and the three auras
// drawn behind the body as the vector drawings of the aura accessories.
// Nothing animates: every paint draws the same picture.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

namespace quillon {

using namespace chibi;

namespace {

// These colours are opaque; each drawing passes them through withAlpha to set how faint they
// appear.
constexpr QRgb kEffectAmber = 0xFFFFC107;
constexpr QRgb kEffectOrange = 0xFFFF9800;
constexpr QRgb kEffectRed = 0xFFF44336;
constexpr QRgb kEffectYellow = 0xFFFFEB3B;
constexpr QRgb kEffectGreen = 0xFF4CAF50;
constexpr QRgb kEffectBlue = 0xFF2196F3;
constexpr QRgb kEffectIndigo = 0xFF3F51B5;
constexpr QRgb kEffectPurple = 0xFF9C27B0;
constexpr QRgb kEffectCyan = 0xFF00BCD4;
constexpr QRgb kEffectWhite = 0xFFFFFFFF;

constexpr double kEffectPi = std::numbers::pi;

// Skips a missing tag and one already listed. Without the second test, two items with the same
// effect would paint it twice, and translucent shapes would come out stronger.
void addTag(QStringList& tags, const std::optional<QString>& tag) {
    if (tag && !tags.contains(*tag)) tags.append(*tag);
}

}  // namespace

// The order of the list is the order of painting: the costume's tag first, then those of the
// accessories as the configuration yields them. Ids that are not found add nothing.
QStringList ChibiPainter::effectTags() const {
    QStringList tags;
    if (config_.costumeId()) {
        if (const CostumeDef* costume = findCostume(*config_.costumeId())) addTag(tags, costume->effectTag);
    }
    for (const auto& [slot, value] : config_.accessories()) {
        // Every pet of the companion list brings its own effect; other slots
        // hold one id. Only built-in accessories carry effects.
        const QStringList ids = slot == QLatin1String("companion") ? companionPets(value) : QStringList{value};
        for (const QString& id : ids) {
            if (const AccessoryDef* accessory = findBuiltInAccessory(id)) addTag(tags, accessory->effectTag);
        }
    }
    return tags;
}

void ChibiPainter::_drawAllEffects(QPainter& canvas) const {
    note("_drawAllEffects");
    for (const QString& tag : effectTags()) _drawSingleEffect(canvas, tag);
}

// The match is exact, and a tag without a branch here draws nothing and reports nothing, so a new
// effect needs its own line.
void ChibiPainter::_drawSingleEffect(QPainter& canvas, const QString& tag) const {
    if (tag == QLatin1String("flames")) _drawFlameEffect(canvas);
    else if (tag == QLatin1String("glow")) _drawGlowEffect(canvas);
    else if (tag == QLatin1String("sparkle")) _drawSparkleEffect(canvas);
    else if (tag == QLatin1String("shimmer")) _drawShimmerEffect(canvas);
    else if (tag == QLatin1String("trail")) _drawTrailEffect(canvas);
    else if (tag == QLatin1String("particles")) _drawParticleEffect(canvas);
}

void ChibiPainter::_drawFlameEffect(QPainter& canvas) const {
    note("_drawFlameEffect");
    for (const double x : {65.0, 85.0, 100.0, 115.0, 135.0}) {
        // Each column rises in three steps that shrink and fade: y 260, 242, 224 with radius 5,
        // 3.8, 2.6 and alpha 70, 55, 40.
        for (int j = 0; j < 3; ++j)
            drawBlurredPath(canvas, circle(x, 260 - 18 * j, 5 - 1.2 * j), withAlpha(kEffectOrange, 70 - 15 * j), 4);
    }
}

void ChibiPainter::_drawGlowEffect(QPainter& canvas) const {
    note("_drawGlowEffect");
    // Both ovals share a centre and are translucent, so the glow is strongest where the smaller
    // one lies over the larger.
    drawBlurredPath(canvas, oval(100, 160, 130, 200), withAlpha(kEffectCyan, 20), 15);
    drawBlurredPath(canvas, oval(100, 160, 100, 160), withAlpha(kEffectCyan, 15), 10);
}

void ChibiPainter::_drawSparkleEffect(QPainter& canvas) const {
    note("_drawSparkleEffect");
    static const QPointF points[] = {{60, 80}, {140, 80}, {45, 150}, {155, 150}, {55, 220}, {145, 220}, {100, 30}, {80, 250}};
    // The bound 8 must match the number of points. Alpha falls from 150 to 80, while the size runs
    // through 3, 4 and 5 again and again.
    for (int i = 0; i < 8; ++i) _drawStar(canvas, points[i], withAlpha(kEffectAmber, 150 - 10 * i), 3 + i % 3);
}

void ChibiPainter::_drawShimmerEffect(QPainter& canvas) const {
    note("_drawShimmerEffect");
    for (int i = 0; i < 5; ++i) {
        QPainterPath streak;
        // Each streak leans to the right and starts 20 further right and 8 lower than the one
        // before: the first runs from (60, 100) to (70, 80), the last from (140, 132) to (150,
        // 112).
        streak.moveTo(60 + 20 * i, 100 + 8 * i);
        streak.lineTo(70 + 20 * i, 80 + 8 * i);
        drawBlurredStroke(canvas, streak, linePen(withAlpha(kEffectWhite, 40 - 5 * i), 1.5), 1);
    }
}

void ChibiPainter::_drawTrailEffect(QPainter& canvas) const {
    note("_drawTrailEffect");
    // Four dashes at y 130, 160, 190 and 220, left of the body, fade from alpha 50 to 20 on the
    // way down.
    for (int i = 0; i < 4; ++i)
        line(canvas, 30, 130 + 30 * i, 55, 130 + 30 * i, withAlpha(kEffectWhite, 50 - 10 * i), 2, Qt::RoundCap);
}

void ChibiPainter::_drawParticleEffect(QPainter& canvas) const {
    note("_drawParticleEffect");
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 36 degrees make one full turn around (100, 150). The distance cycles
        // through 60, 75 and 90, so particle 1 lies 75 out, near (161, 194).
        const double a = i * kEffectPi / 5;
        const double d = 60 + 15 * (i % 3);
        drawBlurredPath(canvas, circle(100 + d * std::cos(a), 150 + d * std::sin(a), 2), withAlpha(kEffectAmber, 80 - 5 * i), 2);
    }
}

void ChibiPainter::_drawFireAura(QPainter& canvas) const {
    note("_drawFireAura");
    // Counts down so that the largest oval lies at the back: r goes from 80 to 50, alpha from 39
    // to 15 and blur from 10 to 4.
    for (int n = 3; n >= 0; --n) {
        const double r = 50 + 10 * n;
        drawBlurredPath(canvas, oval(100, 150, 2 * r, 2.4 * r), withAlpha(kEffectOrange, 15 + 8 * n), 4 + 2 * n);
    }
    for (int i = 0; i < 10; ++i) {
        const double a = i * kEffectPi / 5;
        // Flames alternate between two distances, and the factor 1.2 below stretches the ring
        // upright: an even one reaches 60 sideways but 72 up or down.
        const double d = i % 2 == 0 ? 60 : 52;
        const double x = 100 + d * std::cos(a), y = 150 + 1.2 * d * std::sin(a);
        // The wide orange disc comes first, then red, then the small yellow core; in another order
        // the larger discs would tint the core.
        drawBlurredPath(canvas, circle(x, y, 10), withAlpha(kEffectOrange, 30), 6);
        drawBlurredPath(canvas, circle(x, y, 5), withAlpha(kEffectRed, 50), 3);
        drawBlurredPath(canvas, circle(x, y, 2), withAlpha(kEffectYellow, 40), 2);
    }
}

void ChibiPainter::_drawSparkleAura(QPainter& canvas) const {
    note("_drawSparkleAura");
    static const QPointF points[] = {{52, 95},  {148, 95}, {48, 175}, {152, 175}, {68, 55},
                                     {132, 55}, {58, 240}, {142, 240}, {40, 140}, {160, 140}};
    for (int i = 0; i < 10; ++i) {
        const QPointF p = points[i];
        // The points are listed in pairs mirrored about x 100, left one first, so stars on the
        // left get size 5 and those on the right 3.5.
        const double s = i % 2 == 0 ? 5 : 3.5;
        drawBlurredPath(canvas, circle(p.x(), p.y(), s + 3), withAlpha(kEffectAmber, 30), 4);
        _drawStar(canvas, p, withAlpha(kEffectAmber, 200), s);
        fill(canvas, circle(p.x(), p.y(), 1.5), withAlpha(kEffectWhite, 180));
    }
}

void ChibiPainter::_drawRainbowAura(QPainter& canvas) const {
    note("_drawRainbowAura");
    static const QRgb colours[] = {kEffectRed, kEffectOrange, kEffectYellow, kEffectGreen, kEffectBlue, kEffectIndigo, kEffectPurple};
    // The bound 7 must match the colour list. Red is the innermost ring at r 65 and purple the
    // outermost at r 101. Steps of 6 with a pen of 4 leave narrow gaps, which the blur softens.
    for (int i = 0; i < 7; ++i) {
        const double r = 65 + 6 * i;
        drawBlurredStroke(canvas, oval(100, 150, 2 * r, 2.2 * r), linePen(withAlpha(colours[i], 25), 4), 3);
        stroke(canvas, oval(100, 150, 2 * r - 2, 2.2 * r - 2), withAlpha(colours[i], 15), 1);
    }
    // A faint white haze goes over the middle last.
    drawBlurredPath(canvas, oval(100, 150, 100, 120), withAlpha(kEffectWhite, 10), 10);
}

}  // namespace quillon
