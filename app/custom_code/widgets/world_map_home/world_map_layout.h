#pragma once
// The world map's geometry as plain functions of the screen and map sizes
// and the two animation values: the five islands and where each one stands
// in the portrait, landscape and compact layouts, the island boxes (always
// inside the map), and the places of the clouds, sparkles and sea items.
// Nothing here paints; the screen and the tests share these numbers.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

namespace quillon::world_map {

// What a tap on an island opens.
enum class IslandAction { cards, writePad, books, gameHub, myWorld };

// One island of the map. `position` is its place (x, y in -1..1) in the
// portrait layout; the My World island shows the player's avatar in place of
// a picture (`imagePath` empty).
struct IslandData {
    QString label;
    QString labelZh;
    QString imagePath;
    QColor color;
    IslandAction action;
    QPointF position;
    QColor accentColor;
    bool showsAvatar = false;
};

inline constexpr int kIslandCount = 5;
inline constexpr int kMyWorldIsland = 4;
const std::array<IslandData, kIslandCount>& islands();

// The screen is landscape when it is more than 1.2 times as wide as it is
// high; compact when, besides, it is lower than 520. The map area is
// map-landscape by the same 1.2 test on its own size.
bool isLandscape(QSizeF size);
bool isCompact(QSizeF screen);

// Where island i stands: the compact table, else the landscape table on a
// map-landscape map, else its portrait position.
QPointF islandAnchor(int index, bool compact, bool mapLandscape);
// The anchors of the layout in use, in island order (the golden trail joins these).
std::array<QPointF, kIslandCount> islandAnchors(bool compact, bool mapLandscape);

struct IslandGeometry {
    QRectF box;      // the whole tappable box in map coordinates
    QRectF picture;  // the s x s picture inside it
    QRectF text;     // the pill and the English label below or beside the picture
    bool sideways = false;  // label beside the picture (map-landscape)
};
// The island's box on a map of `map` size; `compact` is the screen's flag.
IslandGeometry islandGeometry(int index, QSizeF map, bool compact);
double islandBaseSize(QSizeF map, bool compact);
double islandPictureSize(int index, QSizeF map, bool compact);

// The repeating animations run forward and back: 0 to 1 to 0.
inline constexpr int kFloatPeriodMs = 3000;
inline constexpr int kGlowPeriodMs = 2000;
// They are slow: a step every 80 ms (about twelve a second, on the frame
// clock's slow grid) shows them as smooth as a faster clock would, at a
// fraction of the painting.
inline constexpr int kDriftStepMs = 80;
double backAndForth(long long elapsedMs, int periodMs);

// The clouds (index 0..4) at float value f: their boxes on the map.
inline constexpr int kCloudCount = 5;
QRectF cloudRect(int index, QSizeF map, double f);
QString cloudPicture(int index);

// The sparkles (0..7): their centre-left point, glyph size and alpha at glow value g.
inline constexpr int kSparkleCount = 8;
QPointF sparklePoint(int index, QSizeF map);
int sparkleSize(int index);
int sparkleAlpha(int index, double g);

// The sea items (0..3) at float value f.
inline constexpr int kSeaItemCount = 4;
QString seaItemGlyph(int index);
int seaItemSize(int index);
QPointF seaItemPoint(int index, QSizeF map, double f);

// An island's glow alpha at glow value g (20..100).
int islandGlowAlpha(int index, double g);
inline constexpr double kGlowBlur = 24;
inline constexpr double kGlowSpread = 6;

// The XP bar's fill: in-level XP over the level's step, within 0..1; 0 when the step is below 1.
double xpFraction(int xpInCurrentLevel, int xpForNextLevel);

}  // namespace quillon::world_map
