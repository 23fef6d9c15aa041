#pragma once
// The map area of the world map home, back to front: the clouds, the wave
// texture, the sparkles, the sea items, the rainbow, the golden trail, the
// five islands on their glows, the compass and the classroom slot.
//
// The still layers (waves, rainbow and trail, compass, each island's picture
// and pill, the glows at full strength) are drawn once per layout and theme;
// a tick of the float or glow only marks the places of the parts that move
// and copies the layers there again.

#include "app/custom_code/widgets/world_map_home/world_map_layout.h"
#include "app/custom_code/widgets/world_map_home/world_map_painters.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <optional>

namespace quillon {

class AvatarCharacterWidget;
class WorldMapHome;

class WorldMapView : public QWidget {
    Q_OBJECT
public:
    explicit WorldMapView(WorldMapHome* home);
    ~WorldMapView() override;

    bool isMapLandscape() const { return world_map::isLandscape(QSizeF(size())); }
    world_map::IslandGeometry islandGeometry(int index) const;
    // The anchors the trail joins: those of the layout in use.
    QList<QPointF> trailAnchors() const;
    const std::optional<world_map::GoldenTrailPainter>& trail() const { return trail_; }

    // What island i shows, in map coordinates: its picture, the pill with
    // the Chinese name and the English name under or beside it (each as wide
    // as its text). These are its tap areas; the rest of its box is sea.
    struct IslandParts {
        QRectF picture;
        QRectF pill;
        QRectF label;
        bool contains(QPointF p) const { return picture.contains(p) || pill.contains(p) || label.contains(p); }
    };
    IslandParts islandParts(int index) const;

    // As a tap on island i.
    void tapIsland(int index);
    // The island shown at a point of the map (the one drawn last where two
    // meet); -1 on the open sea.
    int islandAt(QPointF point) const;

    bool islandShowsFallback(int index) const { return fallback_[size_t(index)]; }
    bool cloudShown(int index) const { return !clouds_[size_t(index)].isNull(); }
    AvatarCharacterWidget* avatar() const { return avatar_; }
    QWidget* classroomSlot() const { return classroom_; }
    void setClassroomAction(QWidget* action);

    // The animation moved on from (f0, g0) to (f, g): marks what moved.
    void advance(double f0, double g0, double f, double g);
    // The region the moving parts cover at (f, g).
    QRegion animatedRegion(double f, double g) const;
    // The region the last advance asked to repaint.
    // A tick between drift steps: nothing is marked.
    void rest() { lastDirty_ = QRegion(); }
    const QRegion& lastDirty() const { return lastDirty_; }

    // How often each still layer has been drawn (they are drawn per layout, theme and map build).
    struct PaintCounts {
        int waves = 0;
        int rainbow = 0;
        int trail = 0;
        int compass = 0;
        int islands = 0;
    };
    const PaintCounts& paintCounts() const { return counts_; }

    // A new build of the map (progress changed): the trail gets the float value of the moment.
    void rebuild(double f);
    // Forgets the still layers (a new size or theme).
    void invalidate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ensureLayers();
    // Paints the map under one rectangle, clipped to it.
    void paintArea(QPainter& p, const QRect& area);
    void placeChildren();
    QRectF glowRect(int index) const;
    QImage islandImage(int index, const world_map::IslandGeometry& g);

    WorldMapHome* home_;
    QSize layerSize_;
    bool layerDark_ = false;
    bool layerCompact_ = false;
    bool layersValid_ = false;
    QImage waves_;
    QImage rainbow_;
    QImage overlay_;  // the trail
    QImage compass_;
    std::array<QImage, world_map::kCloudCount> clouds_;
    std::array<QImage, world_map::kIslandCount> islands_;
    std::array<QImage, world_map::kIslandCount> glows_;
    std::array<bool, world_map::kIslandCount> fallback_{};
    std::array<QImage, 3> sparkles_;  // by size 10, 12, 14
    std::array<QImage, world_map::kSeaItemCount> seaItems_;
    std::optional<world_map::GoldenTrailPainter> trail_;
    std::optional<world_map::CompassPainter> compassPainter_;
    bool trailDirty_ = true;
    double f_ = 0;
    double g_ = 0;
    QRegion lastDirty_;
    PaintCounts counts_;
    AvatarCharacterWidget* avatar_ = nullptr;
    QPointer<QWidget> classroom_;
};

}  // namespace quillon
