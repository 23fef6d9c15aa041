/*
 * Turns one IslandMapFrame into the map's picture, working out positions anew at each call and
 * keeping only rendered images and the area under way. paintLayer stores the asked-for area in
 * within_, sends route and marker work through paintRoutePart, which adds the shake, then paints
 * the unshaken parts on top. currentIsland splits the work: route i joins island i to island i +
 * 1, so at currentIsland 3 routes 0 to 2 are sailed and 3 to 6 lie ahead. movingAreas repeats the
 * placing done by paintFlowing and paintPulse, so the two sides must change together.
 */
#include "app/custom_code/games/treasure_island/island_map_painter.h"

#include "app/loomwork/shared_blur/shared_blur.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

using Rules = TreasureIslandRules;

const QString kCloud1 = QStringLiteral("assets/images/game_ui/cloud_1.png");
const QString kCloud2 = QStringLiteral("assets/images/game_ui/cloud_2.png");
const QString kShip = QStringLiteral("assets/images/game_ui/pirate_ship.png");
const QString kStarBurst = QStringLiteral("assets/images/game_ui/star_burst.png");
const QString kChest = QStringLiteral("assets/images/game_ui/treasure_chest.png");
const QColor kGold(255, 215, 0);
// The glows that move while the ship lies still: the pearls on the routes
// ahead, the gold dots' halo on the routes sailed, and the current island's
// pulse at its largest (radius and blur).
constexpr double kPearlGlow = 7, kPearlBlur = 4;
// By glowReach the halo extends 13 + 25 + 2 = 40 pixels, which also takes in the smaller glow and
// the white dot painted on the same centre.
constexpr double kDotHalo = 13, kDotHaloBlur = 10;
constexpr double kCurrentMarker = 26;
// The radius is 26 + 8 + 6 = 40, what paintPulse reaches at pulse 1. The two sums must agree, or
// the pulse's rim would fall outside the area movingAreas reports.
constexpr double kPulseMost = kCurrentMarker + 8 + 6, kPulseBlur = 14;

// How far a glow's image reaches from its centre (its blur's margin, and a pixel for its rounding).
double glowReach(double radius, double sigma) { return radius + std::ceil(2.5 * sigma) + 2; }

// Where pearl k of a route ahead lies on its curve at the wave, or -1 where it is too faint to draw.
double pearlAt(int k, double wave) {
    // The five pearls stand a fifth of the curve apart and wrap from its end to its start: at wave
    // 0.5 pearl 3 gives 1.1, so t is 0.1.
    const double t = std::fmod(k / 5.0 + wave, 1.0);
    // The sine is 0 at both ends and 1 halfway, so a pearl is dropped within about 0.025 of either
    // end and its jump back to the start is not seen.
    return std::clamp(std::sin(std::numbers::pi * t), 0.0, 1.0) < 0.08 ? -1 : t;
}

// Where the gold dot of sailed route i lies on its curve at the wave.
double dotAt(int i, double wave) { return std::fmod(0.17 * i + wave, 1.0); }

// The kept images are made and keyed at this ratio; a painter without a device counts as ratio 1.
qreal ratioOf(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

// The colour is a copy, so the caller's own keeps its alpha.
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

QSize whole(double w, double h) { return QSize(int(std::lround(w)), int(std::lround(h))); }

// Unscaled pictures are blitted at a point: the rasteriser copies them
// without building spans (which it would hand to its threads).
void drawAt(QPainter& p, const QImage& img, const QRectF& box) {
    if (img.isNull()) return;
    // Sizes are compared in logical pixels, so an image made for ratio 2 still counts as unscaled.
    // At ratio 1 an 80 pixel emoji has a box and an image of 112 and is blitted, while a 72 pixel
    // one has a box of 100.8 against an image of 101 and is scaled.
    if (std::abs(img.deviceIndependentSize().width() - box.width()) < 0.01 &&
        std::abs(img.deviceIndependentSize().height() - box.height()) < 0.01)
        p.drawImage(box.topLeft(), img);
    else
        p.drawImage(box, img);
}

void drawCentred(QPainter& p, const QImage& img, QPointF centre, QSizeF size) {
    drawAt(p, img, QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()));
}

// The emoji's font: the text font, at the pixel size asked.
QFont emojiFont(double px) {
    QFont f;
    // QFont takes pixel sizes above 0 only, hence the lower bound.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    return f;
}

}  // namespace

// The numbers fill the fields of Sizes by position, so a field added or moved there has to be
// added or moved in both rows here.
IslandMapPainter::Sizes IslandMapPainter::sizesFor(bool compact) {
    if (compact) return Sizes{72, 72, 64, 56, 52, 48, 60, 90};
    return Sizes{120, 120, 104, 88, 80, 72, 92, 132};
}

// The rules give a place as a share of the map, so 0.25 on a map 800 wide is x = 200. The shake is
// not included; callers that paint the route add it themselves.
QPointF IslandMapPainter::positionAt(int island, const IslandMapFrame& f) {
    const QPointF at = Rules::positionOf(island, f.compact);
    return QPointF(at.x() * f.size.width(), at.y() * f.size.height());
}

// While sailing, currentIsland is already the island being sailed to and sailFrom the one left
// behind, so the curve ends at currentIsland. Without a route there is no curve to follow and the
// ship stays on the island.
QPointF IslandMapPainter::shipPosition(const IslandMapFrame& f) {
    if (f.phase != IslandPhase::sailing || !f.route) return positionAt(f.currentIsland, f);
    const int from = std::clamp(f.sailFrom, 0, 6);
    // The easing bends the progress along the curve, not the curve itself.
    const double t = Rules::easeInOutCubic(f.sail);
    const QPointF scale(f.size.width(), f.size.height());
    const QPointF c1 = f.route->ctrl1[size_t(from)], c2 = f.route->ctrl2[size_t(from)];
    return Rules::bezierAt(positionAt(f.sailFrom, f), QPointF(c1.x() * scale.x(), c1.y() * scale.y()),
                           QPointF(c2.x() * scale.x(), c2.y() * scale.y()), positionAt(f.currentIsland, f), t);
}

// In the large layout the box is 92 high and lifted by 132, so for an island at y = 300 it spans
// 168 to 260. At y = 100 the top would be -32 and is held at 0. goScale plays no part, so the tap
// area keeps its size during the pop-in.
QRectF IslandMapPainter::goMarkerRect(const IslandMapFrame& f) {
    const Sizes s = sizesFor(f.compact);
    const QPointF at = positionAt(f.currentIsland, f);
    // Above the treasure island the lift would take it off the map: it stays on it.
    const double top = std::max(0.0, at.y() - s.goLift);
    return QRectF(at.x() - s.goBox / 2, top, s.goBox, s.goBox);
}

void IslandMapPainter::paint(QPainter& p, const IslandMapFrame& f) {
    for (MapLayer layer : {MapLayer::below, MapLayer::flowing, MapLayer::sailedMarkers, MapLayer::pulse, MapLayer::above})
        paintLayer(p, f, layer);
}

void IslandMapPainter::paintLayer(QPainter& p, const IslandMapFrame& f, MapLayer layer, const QRectF& within) {
    // outside() and paintNames read this area, so it has to be set before anything is painted.
    within_ = within;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (layer == MapLayer::below) paintClouds(p, f);
    paintRoutePart(p, f, layer);
    // These come after the route part, so the pictures cover the markers beneath them.
    if (layer == MapLayer::above) {
        paintIslands(p, f);
        paintNames(p, f);
        paintShip(p, f);
        if (f.phase == IslandPhase::idle && f.showGo) paintGoMarker(p, f);
    }
    p.restore();
    // Reset to null, so that a later paintRoute, which does not set the area, skips nothing.
    within_ = QRectF();
}

// A null area means no limit, so nothing is outside. The test uses the square around the centre: a
// disc that only nears a corner is painted needlessly, but none that touches the area is left out.
bool IslandMapPainter::outside(QPointF centre, double reach) const {
    return !within_.isNull() &&
           !within_.intersects(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach));
}

void IslandMapPainter::paintRoutePart(QPainter& p, const IslandMapFrame& f, MapLayer layer) {
    // segmentAt reads through the route pointer, so this check guards the helpers called below.
    // Without a route the markers are left out too, while the pictures and names still appear.
    if (!f.route || f.size.isEmpty()) return;
    // The route and its markers move sideways with the shake; the pictures, names, ship and GO marker stay.
    p.save();
    // The area in within_ is not shifted along, so the helpers below add the shake to a centre
    // before they test it.
    p.translate(f.shake, 0);
    switch (layer) {
    case MapLayer::below:
        // The lines change only when the ship reaches an island: kept as one image of the area.
        p.drawImage(QPointF(0, 0), routeLines(f, ratioOf(p)));
        break;
    case MapLayer::flowing: paintFlowing(p, f); break;
    // The markers are painted in two goes so that the pulse comes between them: at currentIsland 3
    // this paints 0 to 2, then the glow goes over them, and the last layer puts 3 to 7 on top of
    // the glow.
    case MapLayer::sailedMarkers: paintMarkers(p, f, 0, f.currentIsland); break;
    case MapLayer::pulse: paintPulse(p, f); break;
    case MapLayer::above: paintMarkers(p, f, f.currentIsland, 8); break;
    }
    p.restore();
}

// An entry stands for the same glow as long as currentIsland stays the same, so two frames can be
// compared place by place. At currentIsland 3 there are 3 dots, 4 x 5 pearls and the pulse, 24
// entries; at 0 there are 36.
QList<QRectF> IslandMapPainter::movingAreas(const IslandMapFrame& f) {
    QList<QRectF> areas;
    if (!f.route || f.size.isEmpty()) return areas;
    const auto box = [&](QPointF centre, double reach) {
        // The shake is added here because the glows are painted on a shifted painter, while these
        // areas are in the map's own coordinates.
        areas.append(QRectF(centre.x() + f.shake - reach, centre.y() - reach, 2 * reach, 2 * reach));
    };
    for (int i = 0; i < 7; ++i) {
        const Segment g = segmentAt(i, f);
        if (i >= f.currentIsland) {
            for (int k = 0; k < 5; ++k) {
                const double t = pearlAt(k, f.wave);
                if (t >= 0)
                    box(Rules::bezierAt(g.s, g.c1, g.c2, g.e, t), glowReach(kPearlGlow, kPearlBlur));
                else
                    areas.append(QRectF());
            }
        } else {
            box(Rules::bezierAt(g.s, g.c1, g.c2, g.e, dotAt(i, f.wave)), glowReach(kDotHalo, kDotHaloBlur));
        }
    }
    // The largest pulse is reported whatever its present size, so this area also covers the glow a
    // previous frame left there.
    if (f.currentIsland >= 0 && f.currentIsland < 8)
        box(positionAt(f.currentIsland, f), glowReach(kPulseMost, kPulseBlur));
    return areas;
}

// Goes to paintRoutePart directly, past paintLayer, so it has to turn on antialiasing itself.
void IslandMapPainter::paintRoute(QPainter& p, const IslandMapFrame& f) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (MapLayer layer : {MapLayer::below, MapLayer::flowing, MapLayer::sailedMarkers, MapLayer::pulse, MapLayer::above})
        paintRoutePart(p, f, layer);
    p.restore();
}

void IslandMapPainter::paintClouds(QPainter& p, const IslandMapFrame& f) {
    const double w = f.size.width(), h = f.size.height();
    const qreal dpr = ratioOf(p);
    struct Cloud {
        const QString& asset;
        QRectF box;
        double opacity;
    };
    // The clouds keep their pixel size and only their places follow the map. The second is set
    // from the right: on a map 1000 wide it starts at 780 and ends at 850.
    const Cloud clouds[] = {{kCloud1, QRectF(0.1 * w, 0.05 * h, 80, 50), 0.6},
                            {kCloud2, QRectF(w - 0.15 * w - 70, 0.12 * h, 70, 45), 0.5},
                            {kCloud1, QRectF(0.65 * w, 0.35 * h, 60, 40), 0.4}};
    for (const Cloud& c : clouds) {
        p.setOpacity(c.opacity);
        drawAt(p, pictures_.picture(c.asset, whole(c.box.width(), c.box.height()), dpr), c.box);
    }
    // Opacity stays on the painter, so without this the route lines would come out as faint as the
    // last cloud.
    p.setOpacity(1);
}

// The alpha multiplies the opacity already set and that opacity is put back afterwards: alpha 70
// under opacity 1 paints at about 0.27. The glow itself is asked for in the opaque colour, so a
// changing alpha needs no new image.
void IslandMapPainter::glowDisc(QPainter& p, QPointF centre, double radius, double sigma, QColor colour, int alpha) {
    if (alpha <= 0) return;
    const double keep = p.opacity();
    p.setOpacity(keep * std::min(255, alpha) / 255.0);
    glows_.drawDisc(p, centre, radius, sigma, withAlpha(colour, 255));
    p.setOpacity(keep);
}

void IslandMapPainter::drawDashedCurve(QPainter& p, QPointF p0, QPointF c1, QPointF c2, QPointF p1) {
    // Thirty straight pieces end to end, stroked as one line so their ends do not darken where they meet.
    QPolygonF pieces;
    // Thirty pieces need 31 points: the start and the end of each piece.
    pieces.reserve(31);
    pieces.append(p0);
    for (int k = 0; k < 30; ++k) pieces.append(Rules::bezierAt(p0, c1, c2, p1, std::min((k + 1) / 30.0, 1.0)));
    p.drawPolyline(pieces);
}

// Only the latest image is kept, so a change in any part of the key replaces it. The returned
// reference is to that member and shows the new image after such a change.
const QImage& IslandMapPainter::routeLines(const IslandMapFrame& f, qreal dpr) {
    const QString key = QStringLiteral("%1/%2x%3/%4@%5")
                            .arg(f.currentIsland)
                            .arg(f.size.width())
                            .arg(f.size.height())
                            .arg(f.compact)
                            .arg(dpr);
    if (key == linesKey_ && !lines_.isNull()) return lines_;
    // The image has size times ratio pixels, and with the ratio set on it the painter below works
    // in logical pixels like the rest of the map.
    lines_ = QImage(whole(f.size.width() * dpr, f.size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    lines_.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels until it is filled.
    lines_.fill(Qt::transparent);
    linesKey_ = key;
    QPainter p(&lines_);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted under the 4.2 wide light line, the 5.8 wide dark one shows as a rim of 0.8 on either
    // side. Routes ahead get the dark line alone.
    const QPen dark(QColor(18, 52, 84, 120), 5.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen light(QColor(255, 255, 255, 185), 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 7; ++i) {
        const Segment g = segmentAt(i, f);
        if (i >= f.currentIsland) {
            p.setPen(dark);
            drawDashedCurve(p, g.s, g.c1, g.c2, g.e);
        } else {
            QPainterPath curve(g.s);
            curve.cubicTo(g.c1, g.c2, g.e);
            p.setPen(dark);
            p.drawPath(curve);
            p.setPen(light);
            p.drawPath(curve);
        }
    }
    return lines_;
}

// Takes i from 0 to 6, since it also asks for island i + 1, and needs a route that is not null.
// Control points are scaled like the islands, so the curve stretches with the map.
IslandMapPainter::Segment IslandMapPainter::segmentAt(int i, const IslandMapFrame& f) {
    const double w = f.size.width(), h = f.size.height();
    Segment g;
    g.s = positionAt(i, f);
    g.e = positionAt(i + 1, f);
    g.c1 = QPointF(f.route->ctrl1[size_t(i)].x() * w, f.route->ctrl1[size_t(i)].y() * h);
    g.c2 = QPointF(f.route->ctrl2[size_t(i)].x() * w, f.route->ctrl2[size_t(i)].y() * h);
    return g;
}

void IslandMapPainter::paintFlowing(QPainter& p, const IslandMapFrame& f) {
    // Drawn shaken sideways: a glow's reach is held against the area asked for where it shows.
    const auto skip = [&](QPointF at, double reach) { return outside(at + QPointF(f.shake, 0), reach); };
    for (int i = 0; i < 7; ++i) {
        const Segment g = segmentAt(i, f);
        if (i >= f.currentIsland) {
            for (int k = 0; k < 5; ++k) {
                const double t = pearlAt(k, f.wave);
                if (t < 0) continue;
                const QPointF at = Rules::bezierAt(g.s, g.c1, g.c2, g.e, t);
                if (skip(at, glowReach(kPearlGlow, kPearlBlur))) continue;
                // The same sine that hides pearls near the ends fades the others: halfway the glow
                // has alpha 90 and the core 210, at t = 0.1 they have 27 and 64.
                const double s = std::clamp(std::sin(std::numbers::pi * t), 0.0, 1.0);
                glowDisc(p, at, kPearlGlow, kPearlBlur, QColor(255, 224, 130), int(std::floor(90 * s)));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, int(std::floor(210 * s))));
                p.drawEllipse(at, 3, 3);
            }
        } else {
            const QPointF dot = Rules::bezierAt(g.s, g.c1, g.c2, g.e, dotAt(i, f.wave));
            // One test with the halo's reach is enough, as everything painted for the dot lies
            // inside it.
            if (skip(dot, glowReach(kDotHalo, kDotHaloBlur))) continue;
            glowDisc(p, dot, kDotHalo, kDotHaloBlur, kGold, 70);
            glowDisc(p, dot, 7, 4, kGold, 230);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(dot, 3.5, 3.5);
        }
    }
}

void IslandMapPainter::paintPulse(QPainter& p, const IslandMapFrame& f) {
    // The island is used as an index into the rules' list below, so a value beyond the eight
    // islands ends here.
    if (f.currentIsland < 0 || f.currentIsland >= 8) return;
    if (outside(positionAt(f.currentIsland, f) + QPointF(f.shake, 0), glowReach(kPulseMost, kPulseBlur))) return;
    const double r = kCurrentMarker;
    // Half-pixel steps: a pulse cycle makes a dozen glow images, then only draws them.
    const double glowRadius = std::round((r + 8 + 6 * f.pulse) * 2) / 2;
    glowDisc(p, positionAt(f.currentIsland, f), glowRadius, kPulseBlur, Rules::islands()[size_t(f.currentIsland)].color,
             int(std::floor(30 * f.pulse + 40)));
}

void IslandMapPainter::paintMarkers(QPainter& p, const IslandMapFrame& f, int from, int to) {
    const auto& islands = Rules::islands();
    // The range is cut to the islands there are, so an out-of-range currentIsland gives a shorter
    // or empty loop instead of a bad index.
    for (int j = std::max(0, from); j < std::min(8, to); ++j) {
        const QPointF o = positionAt(j, f);
        const bool current = j == f.currentIsland;
        const bool locked = j > f.currentIsland;
        const double r = current ? kCurrentMarker : 19;
        // The 4 pixels leave room for the outer half of the white ring, which is 2 wide, and its
        // smoothed edge.
        if (outside(o + QPointF(f.shake, 0), r + 4)) continue;
        const QColor colour = islands[size_t(j)].color;
        p.setPen(Qt::NoPen);
        p.setBrush(locked ? withAlpha(colour, 60) : colour);
        p.drawEllipse(o, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(current ? QPen(Qt::white, 4) : QPen(QColor(255, 255, 255, 50), 2.25));
        p.drawEllipse(o, r, r);
        if (j < f.currentIsland) {
            QPainterPath tick(o + QPointF(-7, 0));
            tick.lineTo(o + QPointF(-2, 6));
            tick.lineTo(o + QPointF(8, -5));
            p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        } else if (locked) {
            const QColor lock(255, 255, 255, 80);
            p.setPen(Qt::NoPen);
            p.setBrush(lock);
            // The lock's body is 11 by 8, its top edge 1 above the marker's centre.
            p.drawRoundedRect(QRectF(o + QPointF(-5.5, -1), o + QPointF(5.5, 7)), 1.5, 1.5);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(lock, 2));
            QPainterPath shackle;
            // The ring is centred on the body's top edge, so its upper half stands on the body as
            // the shackle.
            const QRectF ring(o.x() - 4, o.y() - 1 - 4, 8, 8);
            // Starts the path at the ring's left end; otherwise arcTo would first draw a line from
            // the origin. The negative sweep then runs clockwise over the top to the right end.
            shackle.arcMoveTo(ring, 180);
            shackle.arcTo(ring, 180, -180);
            p.drawPath(shackle);
        }
    }
}

// Shares texts_ with nameLabel, and the different key prefixes keep the two kinds apart. The
// reference points into the hash, so use it before the next call that may add an image.
const QImage& IslandMapPainter::emojiImage(const QString& emoji, double px, qreal dpr) {
    const QString key = QStringLiteral("emoji/") + emoji + u'/' + QString::number(px) + u'@' + QString::number(dpr);
    auto it = texts_.find(key);
    if (it != texts_.end()) return *it;
    const QFont font = emojiFont(px);
    const QSizeF box(px * 1.4, px * 1.4);
    QImage img(whole(box.width() * dpr, box.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
        // This painter lives in its own block so that it has ended before the image goes into the
        // hash.
        QPainter q(&img);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.setFont(font);
        q.setPen(Qt::white);
        q.drawText(QRectF(QPointF(0, 0), box), Qt::AlignCenter, emoji);
    }
    return *texts_.insert(key, img);
}

// Everything that changes the look is in the key, so an island gets a new label when it goes from
// locked to current to sailed, or when the language or ratio changes.
const QImage& IslandMapPainter::nameLabel(int island, bool current, bool locked, bool chinese, qreal dpr) {
    const QString key =
        QStringLiteral("name/%1/%2/%3/%4@%5").arg(island).arg(current).arg(locked).arg(chinese).arg(dpr);
    auto it = texts_.find(key);
    if (it != texts_.end()) return *it;
    QFont font;
    font.setPixelSize(current ? 15 : 14);
    font.setWeight(current ? QFont::Bold : QFont::DemiBold);
    const QString name = Rules::islands()[size_t(std::clamp(island, 0, 7))].nameIn(chinese);
    const QSizeF box(116, 28);
    // A long (English) name is drawn smaller to fit its label.
    while (font.pixelSize() > 10 && QFontMetricsF(font).horizontalAdvance(name) > box.width() - 4)
        font.setPixelSize(font.pixelSize() - 1);
    QImage img(whole(box.width() * dpr, box.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF metrics(font);
        const double x = (box.width() - metrics.horizontalAdvance(name)) / 2;
        // addText places the baseline, so the ascent is added to put the top of the text 2 below
        // the label's edge.
        const double y = 2 + metrics.ascent();
        QPainterPath text;
        // As an outline the name serves twice: blurred for the shadow, then filled on top of it.
        text.addText(QPointF(x, y), font, name);
        // The soft shadow: the text blurred in black at 54 %.
        drawBlurredPath(q, text, QColor(0, 0, 0, 138), 3);
        q.setPen(Qt::NoPen);
        q.setBrush(locked ? QColor(255, 255, 255, 179) : QColor(Qt::white));
        q.drawPath(text);
    }
    return *texts_.insert(key, img);
}

void IslandMapPainter::paintIslands(QPainter& p, const IslandMapFrame& f) {
    const Sizes s = sizesFor(f.compact);
    const qreal dpr = ratioOf(p);
    const auto& islands = Rules::islands();
    for (int j = 0; j < 8; ++j) {
        const TreasureIslandSite& island = islands[size_t(j)];
        const QPointF o = positionAt(j, f);
        // The current island's glow reaches furthest; the emoji's box is 1.4 of its size.
        if (outside(o, std::max(glowReach(s.current / 2 + 3, 8), s.currentEmoji * 0.7 + 1))) continue;
        if (j == f.currentIsland) {
            const double a = s.current;
            // The glow (blur 16, spread 3), the tinted circle and its white border.
            glowDisc(p, o, a / 2 + 3, 8, island.color, 120);
            // The tint fades from alpha 100 in the middle to nothing at the rim.
            QRadialGradient fill(o, a / 2);
            fill.setColorAt(0, withAlpha(island.color, 100));
            fill.setColorAt(1, withAlpha(island.color, 0));
            p.setBrush(fill);
            p.setPen(QPen(QColor(255, 255, 255, 179), 2));
            p.drawEllipse(o, a / 2, a / 2);
            // A site with no picture shows its emoji. The picture is 4 smaller than the circle,
            // which leaves 2 pixels at the rim for the border.
            if (!island.image.isEmpty())
                drawCentred(p, pictures_.picture(island.image, whole(a - 4, a - 4), dpr), o, QSizeF(a - 4, a - 4));
            else
                drawCentred(p, emojiImage(island.emoji, s.currentEmoji, dpr), o,
                            QSizeF(s.currentEmoji * 1.4, s.currentEmoji * 1.4));
            continue;
        }
        const bool locked = j > f.currentIsland;
        const double box = locked ? s.locked : s.sailed;
        p.setOpacity(locked ? 0.9 : 1.0);
        if (!island.image.isEmpty()) {
            drawCentred(p, pictures_.picture(island.image, whole(box, box), dpr), o, QSizeF(box, box));
        } else {
            const double px = locked ? s.lockedEmoji : s.sailedEmoji;
            drawCentred(p, emojiImage(island.emoji, px, dpr), o, QSizeF(px * 1.4, px * 1.4));
        }
        // Puts back full opacity, or the names and ship painted next would inherit a locked
        // island's 0.9.
        p.setOpacity(1);
    }
}

void IslandMapPainter::paintNames(QPainter& p, const IslandMapFrame& f) {
    const Sizes s = sizesFor(f.compact);
    const qreal dpr = ratioOf(p);
    for (int j = 0; j < 8; ++j) {
        const QPointF o = positionAt(j, f);
        const bool current = j == f.currentIsland;
        const bool locked = j > f.currentIsland;
        const double half = (current ? s.current : locked ? s.locked : s.sailed) / 2;
        // The label hangs below the picture, so its place follows the picture's size: in the large
        // layout 60 + 4 = 64 under the centre for the current island, 52 + 3 = 55 for a locked
        // one.
        const double top = o.y() + half + (current ? 4 : 3);
        // A label is much wider than high, so its own box, widened by a pixel all round, is tested
        // instead of the square that outside() uses.
        if (!within_.isNull() && !within_.intersects(QRectF(o.x() - 59, top - 1, 118, 30))) continue;
        // The 116 by 28 box must stay the one nameLabel draws, or the label would be scaled.
        drawAt(p, nameLabel(j, current, locked, f.chinese, dpr), QRectF(o.x() - 58, top, 116, 28));
    }
}

void IslandMapPainter::paintShip(QPainter& p, const IslandMapFrame& f) {
    const qreal dpr = ratioOf(p);
    const QPointF ship = shipPosition(f);
    // The sparkle grows to twice its 40 pixels.
    if (outside(ship, 41)) return;
    drawCentred(p, pictures_.picture(kShip, QSize(56, 56), dpr), ship, QSizeF(56, 56));
    if (!f.sparkling) return;
    const double v = std::clamp(f.sparkle, 0.0, 1.0);
    // The burst grows as it fades: at v = 0.5 it is 1.25 x 40 = 50 pixels wide at half opacity.
    // The picture is asked for at 40 throughout, so one image serves the whole animation.
    const double scale = 0.5 + 1.5 * v;
    p.setOpacity(std::clamp(1 - v, 0.0, 1.0));
    drawCentred(p, pictures_.picture(kStarBurst, QSize(40, 40), dpr), ship, QSizeF(40 * scale, 40 * scale));
    p.setOpacity(1);
}

void IslandMapPainter::paintGoMarker(QPainter& p, const IslandMapFrame& f) {
    const QRectF box = goMarkerRect(f);
    const QPointF c = box.center();
    const double g = box.width();
    const qreal dpr = ratioOf(p);
    // At scale 1 in the large layout the reach is 73 + 2 = 75. A larger scale extends it, a
    // smaller one does not shrink it.
    if (outside(c, glowReach(g / 2 + 2, 9) * std::max(1.0, f.goScale) + 2)) return;
    p.save();
    // Moving the centre to the origin, scaling and moving back makes the marker grow about its own
    // middle.
    p.translate(c);
    p.scale(f.goScale, f.goScale);
    p.translate(-c);
    glowDisc(p, c, g / 2 + 2, 9, QColor(255, 179, 0), 136);
    QRadialGradient fill(c, g / 2);
    fill.setColorAt(0, QColor(255, 213, 79, 102));
    fill.setColorAt(0.5, QColor(255, 143, 0, 34));
    fill.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, 180), 2.5));
    p.drawEllipse(c, g / 2, g / 2);
    // The size asked for ignores goScale, so the pop-in stretches one kept image.
    drawCentred(p, pictures_.picture(kChest, QSize(60, 60), dpr), c, QSizeF(60, 60));
    QFont tag;
    tag.setPixelSize(11);
    tag.setWeight(QFont::ExtraBold);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    const QFontMetricsF m(tag);
    const QString go = QStringLiteral("GO");
    // The tag leaves 8 pixels on either side of the text and 2 above and below.
    const QSizeF tagSize(m.horizontalAdvance(go) + 16, m.height() + 4);
    const QRectF tagBox(c.x() - tagSize.width() / 2, box.bottom() - 8 - tagSize.height(), tagSize.width(),
                        tagSize.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(tagBox, 10, 10);
    p.setFont(tag);
    p.setPen(Qt::white);
    p.drawText(tagBox, Qt::AlignCenter, go);
    p.restore();
}

}  // namespace quillon
