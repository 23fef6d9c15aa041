/*
 * Turns the rules' current state into pixels, layer by layer, so that later layers cover earlier
 * ones. The rules are only read here; what the painter keeps between frames is its caches. Target
 * discs, power-up discs, name tags and turned ships are rendered once into images at the device's
 * pixel ratio and then copied each frame, while rings, bars and toasts that change are drawn live
 * on top or around them. The static rectangles give the places of the controls, and the painting
 * code uses the same functions.
 */
#include "app/custom_code/games/space_shooter/space_shooter_field.h"

#include "app/custom_code/games/frame/game_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// Replaces the colour's own alpha and does not multiply it. The clamp matters because setAlphaF
// accepts only 0 to 1. The colour is taken by value, so the palette entry stays as it was.
QColor alpha(QColor c, double opacity) {
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

// Shifts a sine from -1..1 to 0..1. One full swing takes 2π / speed units of phase, and phase 0
// gives 0.5, the middle of the swing.
double pulse(double speed, double phase) { return (std::sin(speed * phase) + 1) / 2; }

}  // namespace

// The colours are given by position in the order of the struct's members: accent, bgTop, bgBottom,
// correct, wrong. Reordering the members would swap colours without an error.
ShooterPalette shooterPalette(const QString& theme) {
    if (theme == QLatin1String("deep"))
        return {QColor(100, 181, 246), QColor(5, 10, 26), QColor(14, 26, 52), QColor(102, 187, 106),
                QColor(255, 112, 67)};
    if (theme == QLatin1String("aurora"))
        return {QColor(128, 222, 234), QColor(27, 31, 84), QColor(8, 60, 74), QColor(129, 199, 132),
                QColor(255, 138, 101)};
    return {QColor(79, 195, 247), QColor(42, 20, 92), QColor(19, 27, 74), QColor(102, 187, 106), QColor(255, 112, 67)};
}

// There is no default case, so a compiler can warn when a new kind is left out; a value outside
// the enum gets the empty look at the end. A new kind also needs an icon in bonusBody.
BonusLook bonusLook(BonusType type) {
    switch (type) {
    case BonusType::extraLife: return {QStringLiteral("+1"), QStringLiteral("+1"), QColor(255, 241, 118), {}, {}};
    case BonusType::weaponBoost:
        return {QStringLiteral("UP"), QStringLiteral("强"), QColor(255, 171, 64), QStringLiteral("Overdrive"),
                QStringLiteral("火力")};
    case BonusType::shield:
        return {QStringLiteral("S"), QStringLiteral("盾"), QColor(128, 222, 234), QStringLiteral("Shield"),
                QStringLiteral("护盾")};
    case BonusType::bomb: return {QStringLiteral("B"), QStringLiteral("爆"), QColor(225, 190, 231), {}, {}};
    case BonusType::slowTime:
        return {QStringLiteral("T"), QStringLiteral("缓"), QColor(128, 203, 196), QStringLiteral("Slow"),
                QStringLiteral("减速")};
    case BonusType::drone:
        return {QStringLiteral("D"), QStringLiteral("机"), QColor(144, 202, 249), QStringLiteral("Drone"),
                QStringLiteral("僚机")};
    }
    return {};
}

QString shortNickname(const QString& nickname) {
    // Counted by character, so a name outside the Basic Multilingual Plane is not cut in half.
    const QList<uint> points = nickname.toUcs4();
    if (points.size() <= 8) return nickname;
    // Nine characters become eight and the ellipsis, while a name of exactly eight is returned
    // unchanged above. The cast only changes the type name for the same 32-bit units.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 8) + QStringLiteral("…");
}

void paintAimGuide(QPainter& p, QPointF origin, QPointF direction, const QColor& color, bool active, double height) {
    const double d = std::hypot(direction.x(), direction.y());
    // Leaves before the division below, which has no meaningful result for a direction of almost
    // no length.
    if (d <= 0.0001) return;
    const QPointF u = direction / d;
    const double L = 0.62 * height;
    p.save();
    p.setPen(QPen(alpha(color, active ? 0.95 : 0.7), active ? 3 : 2, Qt::SolidLine, Qt::RoundCap));
    // A dash of 12 and a gap of 9 make the step of 21. The last dash is cut so that it does not
    // pass the tip: for a height of 350 the length is 217, the last dash starts at 210 and is 7
    // long.
    for (double s = 0; s < L; s += 21) p.drawLine(origin + s * u, origin + (s + std::min(12.0, L - s)) * u);
    const double h = active ? 16 : 13;
    const QPointF tip = origin + L * u;
    // The direction turned by a quarter. It spreads the arrow head's base to both sides: an active
    // head is 16 long and 2 x 0.55 x 16 = 17.6 wide.
    const QPointF n(-u.y(), u.x());
    const QPointF base = tip - h * u;
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(color, active ? 0.95 : 0.8));
    p.drawPolygon(QPolygonF({tip, base + 0.55 * h * n, base - 0.55 * h * n}));
    p.restore();
}

void paintLaser(QPainter& p, QPointF from, QPointF to, const QColor& color) {
    p.save();
    p.setPen(QPen(alpha(color, 0.9), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // A second, wider and fainter stroke over the same line gives the beam its soft edge.
    p.setPen(QPen(alpha(color, 0.35), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.restore();
}

// ---------------------------------------------------------------- placements

QRectF ShooterFieldPainter::movePadRect(QSizeF s) {
    return QRectF(12, s.height() - 12 - SpaceShooter::kMovePadSize, SpaceShooter::kMovePadSize, SpaceShooter::kMovePadSize);
}

QRectF ShooterFieldPainter::aimPadRect(QSizeF s) {
    return QRectF(s.width() - 12 - SpaceShooter::kAimPadSize, s.height() - 12 - SpaceShooter::kAimPadSize,
                  SpaceShooter::kAimPadSize, SpaceShooter::kAimPadSize);
}

QRectF ShooterFieldPainter::fireButtonRect(QSizeF s) {
    const double d = SpaceShooter::kFireButtonSize;
    // Measured from the bottom-right corner, so the button keeps its distance to that corner when
    // the field is resized. On a field of 800 x 600 its right edge is at 770 and its lower edge at
    // 468.
    return QRectF(s.width() - 30 - d, s.height() - 132 - d, d, d);
}

QRectF ShooterFieldPainter::restartButtonRect(QSizeF s) {
    // Ends at the same bottom-right point as aimPadRect, 12 from both edges, so the two overlap;
    // paintField draws this button after the pads and it lies on top.
    return QRectF(s.width() - 12 - 168, s.height() - 12 - 40, 168, 40);
}

// The 64 on the right hold the angle's text, which paintAimRail centres 34 from the end. A rail
// 400 wide gives a track of 320. Only x and width change, so a rail and the bar drawn inside it
// have the same horizontal range.
QRectF ShooterFieldPainter::railTrack(const QRectF& rail) { return rail.adjusted(16, 0, -64, 0); }

// ---------------------------------------------------------------- the field

void ShooterFieldPainter::paintField(QPainter& p, QSizeF size, const SpaceShooterRules& r, const FieldLook& look) {
    // The rules give positions as shares of the field, and W and H turn them into painter units: x
    // = 0.5 on a field 800 wide is 400. Sizes such as discs and ships are fixed and do not grow
    // with the field.
    const double W = size.width(), H = size.height();
    if (W <= 0 || H <= 0) return;
    const ShooterPalette pal = shooterPalette(r.theme());
    // When only monitoring, the own ship, the toast, the touch controls and the restart button are
    // left out; the other layers do not ask for this flag.
    const bool watching = r.monitoringOnly();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // The gradient and 18 stars.
    if (look.backdrop) {
        // The sky is made again only when the theme key or the size in whole units changes, so
        // widths of 640.2 and 640.4 share one image.
        if (skyTheme_ != r.theme() || sky_.size() != size.toSize()) {
            sky_ = QImage(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            sky_.fill(Qt::transparent);
            // This painter ends with the block, before sky_ is drawn onto p below.
            QPainter q(&sky_);
            paintBackdrop(q, size, r.theme());
            skyTheme_ = r.theme();
        }
        // Outside the rebuild block, because the kept image has to be copied on every frame that
        // asks for a backdrop.
        p.drawImage(QPointF(), sky_);
    }

    // Targets, power-ups, bolts.
    for (const TargetOrb& t : r.targets())
        if (t.spawned && !t.gone) paintTarget(p, t, QPointF(t.x * W, t.y * H), r.elapsed(), pal);
    for (const BonusOrb& b : r.bonuses())
        if (b.spawned && !b.gone) paintBonus(p, b, QPointF(b.x * W, b.y * H), r.elapsed(), look.chinese);
    for (const ShotBolt& b : r.bolts()) {
        // Centres a bar of 8 x 20 on the bolt's position.
        const QRectF bar(b.x * W - 4, b.y * H - 10, 8, 20);
        glows_.drawRoundedRect(p, bar, 4, 4, alpha(pal.accent, 0.7));
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(pal.accent, 0.96));
        p.drawRoundedRect(bar, 4, 4);
    }

    // The own ship, then the other players'.
    const double turn = r.aimAngle() + r.shipPictureOffset();
    if (!watching) paintShip(p, QRectF(r.ship().x() * W - 24, r.ship().y() * H - 24, 50, 50), turn, 1, 40);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    for (auto it = r.remoteShips().cbegin(); it != r.remoteShips().cend(); ++it) {
        const QPointF corner(it->x * W - 16, it->y * H - 16);
        // The reference points into the tag cache and holds only until nameTag changes that cache
        // again, so the tag is drawn before the next ship asks for its own.
        const QImage& tag = nameTag(it.key(), dpr);
        // The image is measured in device pixels, and dividing by the ratio gives painter units:
        // 60 pixels at a ratio of 2 are 30 wide. The 17 below is half of the ship's box of 34,
        // which centres the tag over it.
        const QSizeF tagSize = QSizeF(tag.size()) / dpr;
        p.drawImage(QPointF(corner.x() + 17 - tagSize.width() / 2, corner.y() - 7 - tagSize.height() / 2), tag);
        paintShip(p, QRectF(corner, QSizeF(34, 34)), it->angle + r.shipPictureOffset(), 0.72, 22);
    }

    // The aim guide.
    if (r.showAimGuide())
        paintAimGuide(p, QPointF(r.ship().x() * W, r.ship().y() * H), r.aimUnit(), pal.accent, r.aimActive(), H);

    // The hit toast.
    if (look.toast && !watching) {
        const QFont f = gameFont(11, true);
        const QString text = look.chinese ? look.toast->zh : look.toast->en;
        // An empty text is measured as a space, so the pill keeps the height of a line.
        const QSizeF size2 = texts_.sizeOf(text.isEmpty() ? QStringLiteral(" ") : text, f);
        // The pill starts at a fixed offset from the ship and grows to the right and downwards
        // with the text: a text of 60 x 14 makes a pill of 80 x 24.
        const QRectF pill(r.ship().x() * W - 48, r.ship().y() * H - 62, size2.width() + 20, size2.height() + 10);
        p.setPen(QPen(look.toast->color, 1.4));
        p.setBrush(QColor(0, 0, 0, 184));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        texts_.drawCentred(p, text, f, look.toast->color, pill.center());
    }

    // The touch controls.
    if (look.showTouchControls && !watching) paintPads(p, size, r, pal, look.chinese);

    // The laser.
    if (r.laserVisible())
        paintLaser(p, QPointF(r.laserFrom().x() * W, r.laserFrom().y() * H),
                   QPointF(r.laserTo().x() * W, r.laserTo().y() * H), pal.accent);

    // The end veil.
    if (r.ended()) {
        // Darkens everything painted so far. The result box and the restart button come later and
        // keep their full brightness.
        p.fillRect(QRectF(0, 0, W, H), QColor(0, 0, 0, 66));
        const QString text = r.cleared() ? (look.chinese ? QStringLiteral("任务完成") : QStringLiteral("Mission clear"))
                                         : (look.chinese ? QStringLiteral("任务失败") : QStringLiteral("Mission failed"));
        const QFont f = gameFont(18, true);
        const QSizeF ts = texts_.sizeOf(text, f);
        const QRectF box(W / 2 - ts.width() / 2 - 24, H / 2 - ts.height() / 2 - 16, ts.width() + 48, ts.height() + 32);
        p.setPen(QPen(alpha(pal.accent, 0.45), 1.5));
        p.setBrush(QColor(0, 0, 0, 128));
        p.drawRoundedRect(box, 18, 18);
        texts_.drawCentred(p, text, f, Qt::white, box.center());
    }

    // The floating restart button of the tuning mode.
    if (r.adjustMode() && r.tuningDirty() && !watching) {
        // Shown only in adjust mode once the tuning has been changed. It is the last layer, so
        // neither the pads nor the veil can cover it.
        const QRectF b = restartButtonRect(size);
        p.setPen(QPen(Qt::white, 1.4));
        p.setBrush(alpha(pal.wrong, 0.86));
        p.drawRoundedRect(b, b.height() / 2, b.height() / 2);
        const QString text = QStringLiteral("↻ ") + (look.chinese ? QStringLiteral("重启生效") : QStringLiteral("Restart To Apply"));
        texts_.drawCentred(p, text, gameFont(12, true), Qt::white, b.center());
    }
    p.restore();
}

// Uses nothing of the painter object, so a caller can keep its own copy of this layer and switch
// FieldLook::backdrop off.
void ShooterFieldPainter::paintBackdrop(QPainter& p, QSizeF size, const QString& theme) {
    const ShooterPalette pal = shooterPalette(theme);
    const double W = size.width(), H = size.height();
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, pal.bgTop);
    g.setColorAt(1, pal.bgBottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, W, H), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 115));
    // The products modulo 100 scatter the stars without a random source, so they stand at the same
    // shares of the field on every call. Star 3 is at 111 % 100 = 11 and 159 % 100 = 59, that is
    // 0.11 W and 0.59 H, with a diameter of 1.5; the diameters repeat as 1.5, 2.5, 3.5.
    for (int i = 0; i < 18; ++i) {
        const double d = (i % 3) + 1.5;
        p.drawEllipse(QRectF((37 * i % 100) / 100.0 * W, (53 * i % 100) / 100.0 * H, d, d));
    }
    p.restore();
}

void ShooterFieldPainter::paintTarget(QPainter& p, const TargetOrb& t, QPointF c, double elapsed,
                                      const ShooterPalette& pal) {
    // Adding the spawn time shifts each target's pulse, so targets with different spawn times
    // generally do not swell in step.
    const double phase = elapsed + t.spawnAt;
    if (t.isMiniBoss) {
        // The diameter runs from 68.4 to 77.52, so the ring's radius stays above the 33 of the
        // boss's disc and the ring remains visible around it.
        const double ring = 76 * (0.9 + 0.12 * pulse(4, phase));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(alpha(pal.wrong, 0.42), 4));
        p.drawEllipse(c, ring / 2, ring / 2);
        drawTargetBody(p, t, c, pal);
        // The numbers are limited for display only: hp -1 with maxHp 0 reads "HP 0/1". They are
        // drawn live because the cached body has no hit points in its key; otherwise each hit
        // would need a new image.
        const QString hp = QStringLiteral("HP %1/%2").arg(std::max(0, t.hp)).arg(std::max(1, t.maxHp));
        const QFont f = gameFont(9, true);
        const QSizeF s = texts_.sizeOf(hp, f);
        const QRectF pill(c.x() - s.width() / 2 - 6, c.y() + 14, s.width() + 12, s.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 170));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        texts_.drawCentred(p, hp, f, Qt::white, pill.center());
        // A mini boss is finished here whatever its isWrong says, which matches the order of the
        // test in targetBody.
        return;
    }
    if (!t.isWrong) {
        // From 51.04 to 58 across. At its smallest the ring lies under the edge of the disc of
        // radius 26, which is drawn after it.
        const double ring = 58 * (0.88 + 0.12 * pulse(6.2, phase));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(alpha(pal.correct, 0.42), 3));
        p.drawEllipse(c, ring / 2, ring / 2);
    }
    drawTargetBody(p, t, c, pal);
}

void ShooterFieldPainter::drawTargetBody(QPainter& p, const TargetOrb& t, QPointF c, const ShooterPalette& pal) {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QImage& body = targetBody(t, pal, dpr);
    const QSizeF size = QSizeF(body.size()) / dpr;
    // The copy is centred on c by its size in painter units, so a body rendered at a ratio of 2
    // covers the same area as one at 1.
    p.drawImage(QRectF(c - QPointF(size.width() / 2, size.height() / 2), size), body);
}

const QImage& ShooterFieldPainter::targetBody(const TargetOrb& t, const ShooterPalette& pal, qreal dpr) {
    const int kind = t.isMiniBoss ? 2 : t.isWrong ? 1 : 0;
    // The key holds everything that changes the picture. It takes the colours and not the theme's
    // name, so themes are told apart by what is really drawn; anything new that affects the body
    // must be added here and to qHash.
    const BodyKey key{kind, pal.wrong.rgba(), pal.correct.rgba(), pal.accent.rgba(), dpr, t.label};
    auto it = bodies_.find(key);
    if (it != bodies_.end()) return *it;
    // Labels are open-ended, so the cache is emptied once it holds more than 256 bodies. This also
    // ends the life of references returned earlier, and drawTargetBody therefore uses its
    // reference at once.
    if (bodies_.size() > 256) bodies_.clear();
    // Half of 96 is 48, which leaves 15 around the largest disc, of radius 33, for its border and
    // glow.
    const double side = 96;
    QImage image(QSize(int(std::ceil(side * dpr)), int(std::ceil(side * dpr))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter q(&image);
    q.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2, side / 2);
    if (kind == 2) {
        glows_.drawDisc(q, c, 33, 8, alpha(pal.wrong, 0.7));
        QLinearGradient g(c - QPointF(33, 33), c + QPointF(33, 33));
        g.setColorAt(0, alpha(pal.wrong, 0.92));
        g.setColorAt(1, QColor(255, 183, 77, 209));
        q.setBrush(g);
        q.setPen(QPen(Qt::white, 2.6));
        q.drawEllipse(c, 33, 33);
        // Raised by 6 because paintTarget puts the hit point pill over the lower part of the disc,
        // starting 14 below the centre.
        texts_.drawCentred(q, t.label, gameFont(16, true), Qt::white, c - QPointF(0, 6));
    } else if (kind == 1) {
        glows_.drawDisc(q, c, 26, 6, alpha(pal.wrong, 0.6));
        q.setBrush(alpha(pal.wrong, 0.9));
        q.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        q.drawEllipse(c, 26, 26);
        texts_.drawCentred(q, t.label, gameFont(20, true), Qt::white, c);
    } else {
        glows_.drawDisc(q, c, 26, 6, alpha(pal.correct, 0.6));
        QLinearGradient g(c - QPointF(26, 26), c + QPointF(26, 26));
        g.setColorAt(0, alpha(pal.correct, 0.88));
        g.setColorAt(1, alpha(pal.accent, 0.66));
        q.setBrush(g);
        q.setPen(QPen(Qt::white, 2.3));
        q.drawEllipse(c, 26, 26);
        // The check-shield mark in the top-right corner.
        const QPointF m = c + QPointF(17, -17);
        QPainterPath shield;
        shield.moveTo(m + QPointF(0, -7));
        shield.lineTo(m + QPointF(6, -4.5));
        shield.cubicTo(m + QPointF(6, 2), m + QPointF(3, 5.5), m + QPointF(0, 7));
        shield.cubicTo(m + QPointF(-3, 5.5), m + QPointF(-6, 2), m + QPointF(-6, -4.5));
        shield.closeSubpath();
        q.setPen(QPen(Qt::white, 1));
        // Darkened so that the white tick stands out and the mark differs from the disc behind it.
        q.setBrush(pal.correct.darker(130));
        q.drawPath(shield);
        q.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.drawPolyline(QPolygonF({m + QPointF(-2.8, 0), m + QPointF(-0.6, 2.4), m + QPointF(3, -2.4)}));
        texts_.drawCentred(q, t.label, gameFont(19, true), Qt::white, c);
    }
    // The painter has to end before the insert: copying a QImage that is still being painted on
    // makes a deep copy instead of sharing its pixels.
    q.end();
    return *bodies_.insert(key, image);
}

void ShooterFieldPainter::paintBonus(QPainter& p, const BonusOrb& b, QPointF c, double elapsed, bool chinese) {
    // Runs from 0.86 to 1, so the copy of 44 is shown between 37.84 and 44 and is never enlarged
    // beyond the size it was rendered at.
    const double scale = 0.86 + 0.14 * pulse(7, elapsed + b.spawnAt);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QImage& body = bonusBody(b.type, chinese, dpr);
    // The body is drawn at its full size once; each frame scales the copy with the pulse.
    const QSizeF size = QSizeF(body.size()) / dpr * scale;
    p.drawImage(QRectF(c - QPointF(size.width() / 2, size.height() / 2), size), body);
}

const QImage& ShooterFieldPainter::bonusBody(BonusType type, bool chinese, qreal dpr) {
    // Packs the three parts into one number: kind and language fill the part below 16, the ratio
    // in hundredths comes above it. Kind value 3 in Chinese at 1.5 gives 6 + 1 + 150 x 16 = 2407.
    // Kind values have to stay below 8, or they would run into the ratio.
    const int key = int(type) * 2 + (chinese ? 1 : 0) + int(std::lround(dpr * 100)) * 16;
    auto it = bonusBodies_.find(key);
    if (it != bonusBodies_.end()) return *it;
    const BonusLook look = bonusLook(type);
    const double side = 44;
    QImage image(QSize(int(std::ceil(side * dpr)), int(std::ceil(side * dpr))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter q(&image);
    q.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2, side / 2);
    const double r = 20;
    QRadialGradient g(c, r);
    g.setColorAt(0, alpha(look.color, 0.92));
    g.setColorAt(1, alpha(look.color, 0.62));
    q.setBrush(g);
    q.setPen(QPen(Qt::white, 1.8));
    q.drawEllipse(c, r, r);
    // The icon of its kind, drawn as a symbol.
    static const char16_t* icons[] = {u"♥", u"⚡", u"⛨", u"✺", u"⌛", u"✦"};
    // The enum's value is the index into icons, so the order of that table has to follow the enum
    // and a new kind needs an entry of its own. The icon moves up by 4 and the mark down by 11 to
    // share the disc.
    texts_.drawCentred(q, QString::fromUtf16(icons[int(type)]), gameFont(18, false), Qt::white, c - QPointF(0, 4));
    texts_.drawCentred(q, chinese ? look.markZh : look.markEn, gameFont(10, true), Qt::white, c + QPointF(0, 11));
    q.end();
    return *bonusBodies_.insert(key, image);
}

const QImage& ShooterFieldPainter::nameTag(const QString& nickname, qreal dpr) {
    auto it = nameTags_.find(nickname);
    // The key is the full nickname without the pixel ratio. A tag made for another ratio fails
    // this test, is drawn again and replaces the old one in the insert below.
    if (it != nameTags_.end() && qFuzzyCompare(it->devicePixelRatio(), dpr)) return *it;
    if (nameTags_.size() > 256) nameTags_.clear();
    const QString shown = shortNickname(nickname);
    const QFont font = gameFont(10, false);
    const QSizeF size = texts_.sizeOf(shown.isEmpty() ? QStringLiteral(" ") : shown, font);
    // Adds 1 on each side around the text, which is why the centre below is shifted by 1: a text
    // of 40 x 13 at a ratio of 2 needs 84 x 30 pixels.
    QImage image(QSize(int(std::ceil((size.width() + 2) * dpr)), int(std::ceil((size.height() + 2) * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter q(&image);
    texts_.drawCentred(q, shown, font, QColor(255, 255, 255, 217), QPointF(size.width() / 2 + 1, size.height() / 2 + 1));
    q.end();
    return *nameTags_.insert(nickname, image);
}

void ShooterFieldPainter::paintShip(QPainter& p, QRectF box, double degrees, double opacity, double fallbackPx) {
    const QString name = QString::fromLatin1(kShipPicture);
    // Without the picture an emoji stands in, sized by fallbackPx; it is drawn upright, as degrees
    // is not used on this path.
    if (!sprites_.has(name)) {
        p.save();
        p.setOpacity(opacity);
        texts_.drawCentred(p, QStringLiteral("🚀"), gameFont(fallbackPx, false), Qt::white, box.center());
        p.restore();
        return;
    }
    // Turned copies by whole degree, so thirty ships cost thirty plain copies a frame.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The remainder keeps its sign, so -370 becomes -10 and the result lies between -359 and 359.
    // Adding 720 in the key makes the low half positive, and the high half is the box's width in
    // device pixels, which keeps own and remote ships apart.
    const int turn = int(std::lround(degrees)) % 360;
    const quint64 key = (quint64(std::lround(box.width() * dpr)) << 32) | quint32(turn + 720);
    auto it = turnedShips_.find(key);
    if (it == turnedShips_.end()) {
        // Cleared before the insert, so the iterator used for drawing below is the one the insert
        // returns.
        if (turnedShips_.size() > 512) turnedShips_.clear();
        // The turned picture's corners reach past the box: leave room for them.
        const double side = box.width() * 1.5;
        // A square turned by 45 degrees is about 1.414 times as wide, so 1.5 is enough: a box of
        // 50 needs 70.7 and gets 75. Side and key use the width alone, so boxes have to be square.
        QImage image(QSize(int(std::ceil(side * dpr)), int(std::ceil(side * dpr))), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter q(&image);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF inner((side - box.width()) / 2, (side - box.height()) / 2, box.width(), box.height());
        // Converted to radians for the sprite cache. Opacity stays 1 here and is applied when the
        // copy is drawn, so the same image serves any opacity.
        sprites_.draw(q, name, inner, turn * kDegree, 1);
        q.end();
        it = turnedShips_.insert(key, image);
    }
    const double side = box.width() * 1.5;
    const double old = p.opacity();
    // Multiplied with the painter's current opacity, so a caller's fading still counts, and put
    // back afterwards.
    p.setOpacity(old * opacity);
    p.drawImage(QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), *it);
    p.setOpacity(old);
}

void ShooterFieldPainter::paintPads(QPainter& p, QSizeF size, const SpaceShooterRules& r, const ShooterPalette& pal,
                                    bool chinese) {
    auto pad = [&](const QRectF& rect, QPointF stick, double knob, double shift, bool crosshair) {
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
        p.setBrush(QColor(10, 14, 40, 120));
        p.drawEllipse(rect);
        // The stick's vector moves the knob from the pad's centre: (1, 0) places it shift units to
        // the right.
        const QPointF c = rect.center() + stick * shift;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawEllipse(c, knob / 2, knob / 2);
        p.setPen(QPen(pal.bgTop, 2, Qt::SolidLine, Qt::RoundCap));
        const double a = knob * 0.28;
        if (crosshair) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, a * 0.7, a * 0.7);
            p.drawLine(c + QPointF(-a, 0), c + QPointF(a, 0));
            p.drawLine(c + QPointF(0, -a), c + QPointF(0, a));
        } else {
            p.drawLine(c + QPointF(-a, 0), c + QPointF(a, 0));
            p.drawLine(c + QPointF(0, -a), c + QPointF(0, a));
            for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
                // Each arrow head is two strokes going back from the tip. For the direction (1, 0)
                // the normal is (0, 1) and the strokes end 3 to the left of the tip, 3 below and 3
                // above it.
                const QPointF tip = c + d * a, n(-d.y(), d.x());
                p.drawLine(tip, tip - d * 3 + n * 3);
                p.drawLine(tip, tip - d * 3 - n * 3);
            }
        }
    };
    const QRectF move = movePadRect(size);
    pad(move, r.moveStick(), 0.41 * move.width(), 0.2 * move.width(), false);
    // Knob size and travel are fixed numbers here, while those of the move pad follow its width;
    // changing kAimPadSize does not change them.
    pad(aimPadRect(size), r.aimStick(), 44.28, 21.6, true);
    const QRectF fire = fireButtonRect(size);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(pal.accent);
    p.drawEllipse(fire);
    texts_.drawCentred(p, chinese ? QStringLiteral("发射") : QStringLiteral("FIRE"), gameFont(14, true), Qt::white,
                       fire.center());
}

// ---------------------------------------------------------------- the aim rail

void ShooterFieldPainter::paintAimRail(QPainter& p, const QRectF& rail, const SpaceShooterRules& r, bool compact) {
    const ShooterPalette pal = shooterPalette(r.theme());
    // The bar is centred in the given rectangle and has its own height of 48 or 56, whatever the
    // rectangle's height is.
    const QRectF bar(rail.left(), rail.center().y() - (compact ? 24 : 28), rail.width(), compact ? 48 : 56);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(alpha(pal.accent, 0.5), 1.2));
    p.setBrush(r.aimActive() ? alpha(pal.accent, 0.22) : QColor(8, 12, 36, 190));
    p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    const QRectF track = railTrack(bar);
    const QRectF groove(track.left(), bar.center().y() - 4, track.width(), 8);
    QLinearGradient g(groove.topLeft(), groove.topRight());
    g.setColorAt(0, alpha(pal.wrong, 0.85));
    g.setColorAt(0.5, alpha(pal.accent, 0.95));
    g.setColorAt(1, alpha(pal.correct, 0.85));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(groove, 4, 4);
    constexpr double knob = 28;
    // The share runs over the track less one knob width, so for shares from 0 to 1 the knob stays
    // inside the track. With a bar starting at 0 and 400 wide, a share of 0.5 gives 16 + 14 + 0.5
    // x 292 = 176, the track's middle. The max keeps a track narrower than the knob from reversing
    // the direction.
    const QPointF c(track.left() + knob / 2 + r.railKnobShare() * std::max(0.0, track.width() - knob), bar.center().y());
    p.setBrush(Qt::white);
    p.drawEllipse(c, knob / 2, knob / 2);
    p.setPen(QPen(pal.bgTop, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({c + QPointF(-5, -2), c + QPointF(0, 4), c + QPointF(5, -2)}));
    const QString angle = QString::number(std::lround(r.aimAngle())) + QStringLiteral("°");
    // Stands in the space that railTrack keeps free at the right end, so the knob does not reach
    // the number.
    texts_.drawCentred(p, angle, gameFont(compact ? 13 : 15, true), Qt::white,
                       QPointF(bar.right() - 34, bar.center().y()));
    p.restore();
}

}  // namespace quillon
