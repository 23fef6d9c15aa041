#pragma once
// The treasure island's sea map, painted from the game's state and the
// animations' values: three clouds; the route (routes ahead as lines with
// flowing pearls, sailed routes solid with a gliding gold dot) and the
// island markers (the current island's pulsing glow, ticks on the islands
// sailed past, padlocks on those ahead), moved sideways by the shake after
// a wrong answer; the island pictures and names; the ship on its Bezier
// segment; the sparkle after a right answer; and, while the ship lies
// still, the floating "GO" marker that opens the question.
//
// Nothing of the frame is kept between frames except what does not change
// with it: the pictures (once per size), the blurred glows (once per radius,
// blur and colour; the alphas that pulse are painted as opacity), the
// islands' name labels, and the route's lines (once per current island and
// size; the pearls and dots flow over them).
//
// The map is painted in layers, bottom first: while the ship lies still only
// the flowing pearls and dots and the current island's pulse move, so a
// screen that keeps the bottom layer as an image paints anew only the areas
// the moving ones cover (movingAreas), skipping every part outside them.

#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/treasure_island/island_pictures.h"
#include "app/custom_code/games/treasure_island/treasure_island_rules.h"

#include <QHash>
#include <QList>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace quillon {

// One frame of the map area (W by H at the origin).
struct IslandMapFrame {
    QSizeF size;
    IslandPhase phase = IslandPhase::idle;
    int currentIsland = 0;
    int sailFrom = 0;
    double wave = 0;     // 0..1, once every 3 s
    double pulse = 0;    // 0..1 and back
    double sail = 0;     // the sail animation's value 0..1
    double shake = 0;    // the route's sideways offset in pixels
    double sparkle = 0;  // 0..1 while the sparkle runs
    bool sparkling = false;
    double goScale = 1;  // the GO marker's pop-in
    bool showGo = true;  // false for a lead who only watches: there is nothing to open
    bool compact = false;  // a landscape phone's layout
    bool chinese = false;  // the islands' names in Chinese
    const IslandRoute* route = nullptr;
};

// The map's layers in the order they are painted.
enum class MapLayer {
    below,          // the clouds and the route's lines
    flowing,        // the pearls on the routes ahead, the gold dots on those sailed
    sailedMarkers,  // the markers of the islands sailed past
    pulse,          // the current island's pulsing glow
    above,          // the other markers, the pictures, names, ship and GO marker
};

class IslandMapPainter {
public:
    struct Sizes {
        double current, sailed, locked;                   // island boxes
        double currentEmoji, sailedEmoji, lockedEmoji;    // emoji font sizes
        double goBox, goLift;
    };
    static Sizes sizesFor(bool compact);

    // An island's displayed position in pixels.
    static QPointF positionAt(int island, const IslandMapFrame& frame);
    // The ship's centre: on its segment while sailing, else on the current island.
    static QPointF shipPosition(const IslandMapFrame& frame);
    // The GO marker's box (its tap area), kept inside the map's top edge.
    static QRectF goMarkerRect(const IslandMapFrame& frame);

    // The whole map view, clouds to the GO marker.
    void paint(QPainter& painter, const IslandMapFrame& frame);
    // One layer; the parts that lie wholly outside within (when it is not
    // null) are skipped, for a paint clipped to it.
    void paintLayer(QPainter& painter, const IslandMapFrame& frame, MapLayer layer, const QRectF& within = QRectF());
    // Where the flowing and pulse layers paint at this frame, each glow's
    // whole reach: one place for each pearl, dot and the pulse, in the same
    // order every frame (null for a pearl too faint to draw).
    static QList<QRectF> movingAreas(const IslandMapFrame& frame);
    // The route and the island markers.
    void paintRoute(QPainter& painter, const IslandMapFrame& frame);

    IslandPictures& pictures() { return pictures_; }
    const GlowCache& glows() const { return glows_; }

private:
    void paintClouds(QPainter& p, const IslandMapFrame& f);
    void paintIslands(QPainter& p, const IslandMapFrame& f);
    void paintNames(QPainter& p, const IslandMapFrame& f);
    void paintShip(QPainter& p, const IslandMapFrame& f);
    void paintGoMarker(QPainter& p, const IslandMapFrame& f);
    struct Segment {
        QPointF s, c1, c2, e;
    };
    static Segment segmentAt(int i, const IslandMapFrame& f);
    // The route's lines for the current island, drawn once per island and size.
    const QImage& routeLines(const IslandMapFrame& f, qreal dpr);
    void paintRoutePart(QPainter& p, const IslandMapFrame& f, MapLayer layer);
    void paintFlowing(QPainter& p, const IslandMapFrame& f);
    // Whether what lies within reach of centre misses the area the layer under way is asked for.
    bool outside(QPointF centre, double reach) const;
    void paintPulse(QPainter& p, const IslandMapFrame& f);
    // The markers of islands from to to (not included).
    void paintMarkers(QPainter& p, const IslandMapFrame& f, int from, int to);
    void drawDashedCurve(QPainter& p, QPointF p0, QPointF c1, QPointF c2, QPointF p1);
    // A disc's glow at an alpha given as opacity, so one image serves every alpha.
    void glowDisc(QPainter& p, QPointF centre, double radius, double sigma, QColor colour, int alpha);
    const QImage& emojiImage(const QString& emoji, double px, qreal dpr);
    const QImage& nameLabel(int island, bool current, bool locked, bool chinese, qreal dpr);

    IslandPictures pictures_;
    GlowCache glows_;
    QHash<QString, QImage> texts_;
    QImage lines_;
    QString linesKey_;
    // The area the layer under way is asked for (null: all of it).
    QRectF within_;
};

}  // namespace quillon
