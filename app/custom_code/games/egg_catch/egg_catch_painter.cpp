/*
 * Turns the engine's current state into one frame of the field and changes nothing in the engine.
 * Costly parts are painted once into pictures sized for the device's pixel ratio, then placed by
 * offset or rotation. Each kept picture stores or is keyed by the values it was made from, so a
 * new size, basket width or pixel ratio leads to a new picture. Effects run on a life value t from
 * 0 to 1, taken from their elapsed time, which drives spread, fade and movement together.
 */
#include "app/custom_code/games/egg_catch/egg_catch_painter.h"

#include "app/loomwork/shared_blur/shared_blur.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

constexpr double kEggPi = std::numbers::pi;
// The engine's angles are in radians while QPainter::rotate takes degrees, so rotations are
// multiplied by this.
constexpr double kEggDegrees = 180 / kEggPi;
// The egg sprite's box in egg coordinates: the shell and its shadow's blur.
const QRectF kSpriteBox(-48, -52, 100, 112);
// Steps of an effect's life at which its soft parts are blurred and kept.
constexpr double kLifeSteps = 24;

// The given alpha replaces the one in the colour's top byte, and values outside 0 to 255 are
// clamped.
QColor withAlpha(QRgb rgb, int alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

double dprOf(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

// Takes full width and height, whereas addEllipse wants radii, hence the halving.
QPainterPath ovalPath(QPointF centre, double width, double height) {
    QPainterPath path;
    path.addEllipse(centre, width / 2, height / 2);
    return path;
}

// The size is in logical units and is rounded up to whole device pixels, at least one each way:
// 100 by 112 at a ratio of 1.5 gives 150 by 168 pixels.
QImage blankImage(QSizeF size, double dpr) {
    QImage image(QSize(std::max(1, int(std::ceil(size.width() * dpr))), std::max(1, int(std::ceil(size.height() * dpr)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised memory, so it must be cleared before anything translucent
    // is painted on it.
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

// Three curves run clockwise from the top at y -35 and mirror each other left and right. The
// bottom curve has its control points at 37 but only reaches 35.5.
QPainterPath EggCatchPainter::shellPath() {
    QPainterPath path(QPointF(0, -35));
    path.cubicTo(QPointF(30.8, -35), QPointF(33.6, 7), QPointF(28, 31));
    path.cubicTo(QPointF(19.6, 37), QPointF(-19.6, 37), QPointF(-28, 31));
    path.cubicTo(QPointF(-33.6, 7), QPointF(-30.8, -35), QPointF(0, -35));
    path.closeSubpath();
    return path;
}

QColor EggCatchPainter::bandColour(int lane) {
    static const QRgb bands[] = {0xFFFF8A80, 0xFF82B1FF, 0xFFB9F6CA, 0xFFFFFF8D};
    // The double remainder keeps negative lanes inside the table: lane -1 gives -1, then 3, and so
    // the last colour.
    return QColor::fromRgba(bands[((lane % 4) + 4) % 4]);
}

QFont EggCatchPainter::labelFont() {
    QFont f;
    f.setPixelSize(26);
    f.setWeight(QFont::Black);
    return f;
}

void EggCatchPainter::paint(QPainter& p, const EggCatchFlameGame& game) {
    const double dpr = dprOf(p);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // warmDpr_ starts at 0, so the first paint warms the effects, and a move to a screen with
    // another pixel ratio does it again.
    if (dpr != warmDpr_) warmEffects(dpr);
    paintBackdrop(p, game, dpr);
    paintClouds(p, game);
    if (game.basketShown()) paintBasket(p, game, dpr);
    for (const EggCatchFlameGame::FallingEgg& egg : game.eggs()) paintEgg(p, egg, dpr);
    for (const EggCatchFlameGame::CrackEffect& crack : game.cracks()) paintCrack(p, crack);
    for (const EggCatchFlameGame::CatchEffect& effect : game.catchEffects()) paintCatch(p, effect);
    p.restore();
}

// ---------------------------------------------------------------- the field

void EggCatchPainter::paintBackdrop(QPainter& p, const EggCatchFlameGame& game, double dpr) {
    const double w = game.size().width(), h = game.size().height(), gy = game.groundY();
    // Written as negated comparisons so that a NaN size returns here as well as a zero or negative
    // one.
    if (!(w > 0) || !(h > 0)) return;
    if (game.size() != backdropSize_ || gy != backdropGround_ || dpr != backdropDpr_) {
        // The format has no alpha and the memory starts undefined, so the sky down to gy and the
        // ground below it have to cover the picture between them.
        backdrop_ = QImage(QSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr))), QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(dpr);
        QPainter b(&backdrop_);
        b.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, gy);
        sky.setColorAt(0, QColor::fromRgba(EggTheme::skyTop));
        sky.setColorAt(1, QColor::fromRgba(EggTheme::skyBottom));
        b.fillRect(QRectF(0, 0, w, gy), sky);
        b.fillRect(QRectF(0, gy, w, h - gy), QColor::fromRgba(EggTheme::ground));
        // The grass strip is centred on the ground line, 6 above and 6 below, and hides the seam
        // between sky and ground.
        b.fillRect(QRectF(0, gy - 6, w, 12), QColor::fromRgba(EggTheme::grass));
        QPen blade(withAlpha(EggTheme::grass, 180), 2);
        blade.setCapStyle(Qt::RoundCap);
        b.setPen(blade);
        // Each step of 14 plants two blades from one root, leaning left and right; the left one is
        // the taller at 10.
        for (double bx = 5; bx < w; bx += 14) {
            b.drawLine(QPointF(bx, gy), QPointF(bx - 3, gy - 10));
            b.drawLine(QPointF(bx, gy), QPointF(bx + 3, gy - 8));
        }
        backdropSize_ = game.size();
        backdropGround_ = gy;
        backdropDpr_ = dpr;
    }
    p.drawImage(QPointF(0, 0), backdrop_);
}

void EggCatchPainter::paintClouds(QPainter& p, const EggCatchFlameGame& game) {
    // The clip must not outlive the clouds, or the basket and the falling eggs would be cut off at
    // the grass. Its 10 units above the ground match the tips of the tallest blades.
    p.save();
    // The ground lies over the clouds: they are drawn only above the grass.
    p.setClipRect(QRectF(0, 0, game.size().width(), std::max(0.0, game.groundY() - 10)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 180));
    for (const EggCatchFlameGame::Cloud& c : game.clouds()) {
        // The second and third ellipses are fractions of the width: a cloud 100 wide is a 100 by
        // 45 oval with a 60 by 35 one to the left and a 50 by 30 one to the right, both slightly
        // lower.
        const double w = c.width;
        p.drawEllipse(QPointF(c.x, c.y), w / 2, 0.45 * w / 2);
        p.drawEllipse(QPointF(c.x - 0.25 * w, c.y + 5), 0.6 * w / 2, 0.35 * w / 2);
        p.drawEllipse(QPointF(c.x + 0.2 * w, c.y + 3), 0.5 * w / 2, 0.3 * w / 2);
    }
    p.restore();
}

void EggCatchPainter::paintBasket(QPainter& p, const EggCatchFlameGame& game, double dpr) {
    const double W = game.basketWidth();
    if (!(W > 0)) return;
    // The basket only ever moves sideways: drawn once per width, placed at its left edge.
    const double pad = 10, above = 24;
    if (W != basketW_ || dpr != basketDpr_) {
        // The margin of 10 leaves room for the round pen ends, and the 24 above the rim holds the
        // handle.
        basket_ = blankImage(QSizeF(W + 2 * pad, EggCatchFlameGame::kBasketHeight + above + pad), dpr);
        QPainter b(&basket_);
        b.setRenderHint(QPainter::Antialiasing);
        drawBasket(b, pad, W, above, pad + W / 2);
        basketW_ = W;
        basketDpr_ = dpr;
    }
    // basketX is the basket's centre and basketY its rim, so the margins are taken off again:
    // centre 200 and width 100 put the picture at 140 and the basket's left edge at 150.
    p.drawImage(QPointF(game.basketX() - W / 2 - pad, game.basketY() - above), basket_);
}

// L is the left edge and y0 the rim. The sides slope inwards by multiples of c: with W 100, c is
// 8, so the top runs from 8 to 92 and the bottom from 24 to 76.
void EggCatchPainter::drawBasket(QPainter& p, double L, double W, double y0, double centreX) {
    const double c = 0.08 * W;
    const double y1 = y0 + EggCatchFlameGame::kBasketHeight;
    QPainterPath body(QPointF(L + c, y0));
    body.lineTo(L + W - c, y0);
    body.lineTo(L + W - 3 * c, y1);
    body.lineTo(L + 3 * c, y1);
    body.closeSubpath();
    QLinearGradient fill(L, y0, L, y1);
    fill.setColorAt(0, QColor::fromRgba(0xFFD4A574));
    fill.setColorAt(0.4, QColor::fromRgba(EggTheme::basket));
    fill.setColorAt(1, QColor::fromRgba(0xFF8D6E4C));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(body);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(EggTheme::basketDark, 50), 1.2));
    for (double m = y0 + 6; m < y1; m += 8) p.drawLine(QPointF(L + 2 * c, m), QPointF(L + W - 2 * c, m));
    p.setPen(QPen(withAlpha(EggTheme::basketDark, 35), 1.2));
    // These strands lean left going down and the next loop's lean right from the same starting
    // points, so together with the level lines they read as a weave.
    for (double o = L + 2 * c; o < L + W; o += 14) p.drawLine(QPointF(o, y0 + 4), QPointF(o - 6, y1 - 2));
    p.setPen(QPen(withAlpha(EggTheme::basketDark, 30), 1.2));
    for (double o = L + 2 * c; o < L + W; o += 14) p.drawLine(QPointF(o, y0 + 4), QPointF(o + 6, y1 - 2));

    QLinearGradient rimFill(L, y0, L + W, y0);
    rimFill.setColorAt(0, QColor::fromRgba(0xFFD4A574));
    rimFill.setColorAt(0.5, QColor::fromRgba(0xFFFFD54F));
    rimFill.setColorAt(1, QColor::fromRgba(0xFFD4A574));
    QPen rim(QBrush(rimFill), 3.5);
    rim.setCapStyle(Qt::RoundCap);
    p.setPen(rim);
    p.drawLine(QPointF(L + c - 2, y0), QPointF(L + W - c + 2, y0));

    QPainterPath handle(QPointF(L + 0.25 * W, y0));
    // A quadratic curve rises only half way to its control point, so the handle's top is 10 above
    // the rim, not 20.
    handle.quadTo(QPointF(centreX, y0 - 20), QPointF(L + 0.75 * W, y0));
    QPen handlePen(QColor::fromRgba(EggTheme::basketDark), 3);
    handlePen.setCapStyle(Qt::RoundCap);
    p.setPen(handlePen);
    p.drawPath(handle);
}

void EggCatchPainter::warmEffects(double dpr) {
    // Noted before the work starts, so paint() does not warm again for the same ratio.
    warmDpr_ = dpr;
    // The scratch picture is thrown away; what counts is that it has the real pixel ratio and that
    // the normal paint methods ask the glow cache for the same shapes a game will.
    QImage scratch = blankImage(QSizeF(8, 8), dpr);
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing);
    EggCatchFlameGame::CrackEffect crack;
    for (int i = 0; i <= int(kLifeSteps); ++i) {
        // Turns a step back into elapsed time, so paintCrack lands on its own grid: step 12 of 24
        // gives t 0.5.
        crack.elapsed = i / kLifeSteps * EggCatchFlameGame::kCrackSeconds;
        paintCrack(p, crack);
    }
    EggCatchFlameGame::CatchEffect effect;
    // The glow's colour depends on the outcome, so right and wrong catches are both run through.
    for (bool right : {true, false}) {
        effect.isCorrect = right;
        for (double e = 0; e <= EggCatchFlameGame::kCatchSeconds; e += 0.016) {
            effect.elapsed = e;
            paintCatch(p, effect);
        }
    }
}

// ---------------------------------------------------------------- eggs

const QImage& EggCatchPainter::eggSprite(int lane, double dpr) {
    const int band = ((lane % 4) + 4) % 4;
    // The key uses the band, not the lane, so lanes 0 and 4 share one picture.
    const QString key = QStringLiteral("%1@%2").arg(band).arg(dpr);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return *it;
    QImage image = blankImage(kSpriteBox.size(), dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the egg's origin to (48, 52) in the picture, so the drawing below can use the shell's
    // own coordinates.
    p.translate(-kSpriteBox.topLeft());
    const QPainterPath shell = shellPath();
    const QColor bandC = bandColour(band);

    drawBlurredPath(p, ovalPath(QPointF(2, 3), 56, 70), QColor(0, 0, 0, 30), 4);
    QLinearGradient shellFill(-28, -35, 28, 35);
    const QColor s = QColor::fromRgba(EggTheme::shell);
    // The shell mixed 35 % of the way towards white, to the shell.
    const QColor light(int(std::lround(s.red() + (255 - s.red()) * 0.35)),
                       int(std::lround(s.green() + (255 - s.green()) * 0.35)),
                       int(std::lround(s.blue() + (255 - s.blue()) * 0.35)));
    shellFill.setColorAt(0, light);
    shellFill.setColorAt(1, s);
    p.setPen(Qt::NoPen);
    p.setBrush(shellFill);
    p.drawPath(shell);

    p.save();
    // The band and the zigzags are drawn wider than the shell and rely on this clip to end at its
    // curve.
    p.setClipPath(shell);
    QColor bandFill = bandC;
    bandFill.setAlpha(100);
    p.fillRect(QRectF(-33.6, 2 - 7.7, 67.2, 15.4), bandFill);
    QPainterPath zigzag(QPointF(0, 0));
    for (double v = -33.6; v < 33.6; v += 8) {
        // In C++ the remainder of a negative odd number is -1, so the test is against 0: v -25.6
        // truncates to -3 and goes to y 5. Both -1.6 and 6.4 truncate to 0, which leaves a short
        // level piece in the middle.
        const bool odd = (int(std::trunc(v / 8)) % 2) != 0;
        zigzag.lineTo(v, odd ? 5 : -3);
    }
    QColor zig = bandC;
    zig.setAlpha(70);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(zig, 1.8));
    // The band reaches from -5.7 to 9.7, so the copies shifted by -5 and 10 run along its upper
    // and lower edges.
    p.drawPath(zigzag.translated(0, -5));
    p.drawPath(zigzag.translated(0, 10));
    p.restore();

    drawBlurredPath(p, ovalPath(QPointF(-15, 6), 14, 14), withAlpha(0xFFFF8A80, 60), 5);
    drawBlurredPath(p, ovalPath(QPointF(15, 6), 14, 14), withAlpha(0xFFFF8A80, 60), 5);
    QColor spot = bandC;
    spot.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(spot);
    p.drawEllipse(QPointF(-9, -12), 4.5, 4.5);
    p.drawEllipse(QPointF(10, -7), 3.5, 3.5);
    drawBlurredPath(p, ovalPath(QPointF(-7, -18), 16, 22), QColor(255, 255, 255, 160), 4);
    p.setBrush(QColor(255, 255, 255, 80));
    p.drawEllipse(QPointF(9, -9), 4.5, 4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(0xFFBCAAA4), 1.2));
    // The outline comes last so that the soft cheeks and highlights do not wash over it.
    p.drawPath(shell);
    p.end();
    ++eggSprites_;
    // The reference points into the hash, which may move its entries on a later insert, so callers
    // use it at once and do not keep it.
    return *sprites_.insert(key, image);
}

const QImage& EggCatchPainter::labelImage(const QString& label, double dpr, QSizeF* size) {
    const QString key = QString::number(dpr) + QLatin1Char('|') + label;
    const QFont font = labelFont();
    // The size is handed back before the cache lookup, because the caller needs it for centring on
    // a hit too; size must therefore not be null.
    const QSizeF textSize = marks_.sizeOf(label, font);
    *size = textSize;
    auto it = labelImages_.find(key);
    if (it != labelImages_.end()) return *it;
    // The text with its two white shadows, kept per label: room of the soft shadow's reach around it.
    const double pad = 8;
    QImage image = blankImage(textSize + QSizeF(2 * pad, 2 * pad), dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath glyphs;
    const QFontMetricsF metrics(font);
    // addText takes the baseline, so the ascent is added to put the top of the text at the margin.
    glyphs.addText(QPointF(pad, pad + metrics.ascent()), font, label);
    drawBlurredPath(p, glyphs, QColor(255, 255, 255, int(std::lround(255 * 0.54))), 3 * 0.57735 + 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(std::lround(255 * 0.7))));
    // A crisp white copy, shifted by 0.8, lies between the soft glow and the dark letters.
    p.drawPath(glyphs.translated(0.8, 0.8));
    p.setBrush(QColor::fromRgba(0xFF3E2723));
    p.drawPath(glyphs);
    p.end();
    ++labels_;
    return *labelImages_.insert(key, image);
}

void EggCatchPainter::paintEgg(QPainter& p, const EggCatchFlameGame::FallingEgg& egg, double dpr) {
    // The one sway the catch test uses.
    const QPointF centre(egg.swayX(), egg.y);
    p.save();
    p.translate(centre);
    // Adds a small wobble to the engine's rotation, at most 0.08 radians or about 4.6 degrees
    // either way.
    p.rotate((egg.rotation + 0.08 * std::sin(0.7 * egg.phase)) * kEggDegrees);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(kSpriteBox, eggSprite(egg.lane, dpr));
    p.restore();
    QSizeF textSize;
    const QImage& label = labelImage(egg.data.label, dpr, &textSize);
    // Must equal the margin in labelImage, or the text would sit off the egg's centre. The label
    // is drawn after the restore, so it stays upright while the shell turns.
    const double pad = 8;
    p.drawImage(QPointF(centre.x() - textSize.width() / 2 - pad, centre.y() - textSize.height() / 2 - pad), label);
}

// ---------------------------------------------------------------- effects

void EggCatchPainter::paintCrack(QPainter& p, const EggCatchFlameGame::CrackEffect& crack) {
    const double t = std::clamp(crack.elapsed / EggCatchFlameGame::kCrackSeconds, 0.0, 1.0);
    const int a = int(std::lround(255 * (1 - t)));
    if (a <= 0) return;
    // The soft yolk and white at the nearest kept step of the effect's life, faded by opacity.
    const double ts = std::round(t * kLifeSteps) / kLifeSteps;
    // Half way through, ts is 0.5 and e is 24.5, which makes the yolk 39.2 by 19.6 with a blur of
    // 7.
    const double e = 12 + 25 * ts;
    p.save();
    // The fade goes through the painter's opacity and not the colour, so one kept glow serves
    // different strengths.
    p.setOpacity(a / 255.0);
    glows_.drawPath(p, ovalPath(QPointF(crack.x, crack.y), 1.6 * e, 0.8 * e), 3 + 8 * ts, QColor(0xFF, 0xD5, 0x4F));
    p.setOpacity(std::lround(0.7 * a) / 255.0);
    glows_.drawPath(p, ovalPath(QPointF(crack.x, crack.y - 2), 2 * e, 0.6 * e), 2 + 6 * ts, Qt::white);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(EggTheme::shell, a));
    for (const EggCatchFlameGame::ShellFragment& f : crack.fragments) {
        p.save();
        // The fragments use the exact t, not the stepped one. Leaving dy aside, the height term
        // -15t + 40t² lifts them until t is about 0.19, brings them back at 0.375 and ends 25
        // lower.
        p.translate(crack.x + f.dx * t * 50, crack.y + f.dy * t * 30 - 15 * t + 40 * t * t);
        p.rotate((f.angle + f.spin * t) * kEggDegrees);
        p.drawRect(QRectF(-f.size / 2, -0.35 * f.size, f.size, 0.7 * f.size));
        p.restore();
    }
}

void EggCatchPainter::paintCatch(QPainter& p, const EggCatchFlameGame::CatchEffect& effect) {
    const double t = std::clamp(effect.elapsed / EggCatchFlameGame::kCatchSeconds, 0.0, 1.0);
    const int a = int(std::lround(255 * (1 - t)));
    const QColor colour = QColor::fromRgba(effect.isCorrect ? EggTheme::correct : EggTheme::wrong);
    if (a > 0) {
        p.save();
        p.setOpacity(a / 255.0);
        // Radii in quarter pixels: a few kept glows serve every frame.
        const double radius = std::round(4 * 3 * (1 - 0.5 * t)) / 4;
        // Six discs sit 60 degrees apart and turn by 2 radians over the effect's life. Their
        // distance grows from 20 to 60, halved vertically, so the ring looks flattened while it
        // rises by 30.
        for (int i = 0; i < 6; ++i) {
            const double angle = i * kEggPi / 3 + 2 * t;
            const double distance = 20 + 40 * t;
            const QPointF c(effect.x + std::cos(angle) * distance, effect.y - 30 * t + std::sin(angle) * distance * 0.5);
            glows_.drawDisc(p, c, radius, 2, colour);
        }
        p.restore();
    }
    // The mark shows for the first 60 % only and at full strength, as the opacity was restored
    // above. Its size grows from 24 to 38 in whole pixels, which limits how many text layouts are
    // needed.
    if (t < 0.6) {
        const QString mark = effect.isCorrect ? QStringLiteral("✅") : QStringLiteral("❌");
        QFont font;
        font.setPixelSize(int(std::lround(24 * (1 + t))));
        const QSizeF size = marks_.sizeOf(mark, font);
        marks_.draw(p, mark, font, Qt::black, QPointF(effect.x - size.width() / 2, effect.y - 50 - 20 * t));
    }
}

}  // namespace quillon
