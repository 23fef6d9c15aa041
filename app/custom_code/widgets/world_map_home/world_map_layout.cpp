/*
 * Works out where things stand on the map and how they drift, as plain functions of an index, a
 * map size and a value from 0 to 1. `islandGeometry` draws the island part together: it takes the
 * size from `islandPictureSize` and the place from `islandAnchor`, then splits the box into
 * picture and text. One index picks an island in the list and in both anchor tables, so all three
 * must keep the same order. Compactness is judged by the whole screen but sideways layout by the
 * map alone, and the two can differ. Nothing is stored besides constant tables, so equal inputs
 * give equal results.
 */
#include "app/custom_code/widgets/world_map_home/world_map_layout.h"

#include <algorithm>
#include <cmath>

namespace quillon::world_map {

namespace {

// The anchors keep the islands' pictures, pills and names apart from one
// another, from the panda and from the daily card at the sizes a pupil's
// window takes (tested at the screen gallery's): on landscape maps the name
// column stands at each picture's right, so the right-hand islands keep clear
// of the right edge, where the panda stands over the daily card.
constexpr std::array<QPointF, kIslandCount> kCompactTable = {
    QPointF(-0.58, -0.66), QPointF(0.44, -0.48), QPointF(-0.56, 0.2), QPointF(0.44, 0.32), QPointF(-0.04, 0.56)};
// Anchors run from -1 (left or top edge) to 1 (right or bottom edge) and place the picture's
// centre, not that of the whole box.
constexpr std::array<QPointF, kIslandCount> kLandscapeTable = {
    QPointF(-0.566, -0.72), QPointF(0.3875, -0.5), QPointF(-0.66, 0.12), QPointF(0.42, 0.18), QPointF(-0.072, 0.6)};

// An index out of range takes the nearest entry instead of reading past a table: 7 of 5 islands
// gives 4. The count must be at least 1.
int clampedIndex(int index, int count) { return std::clamp(index, 0, count - 1); }

}  // namespace

// The list is built on the first call and then shared, so references to it stay valid until the
// program ends. The positions here serve maps that are neither compact nor landscape.
const std::array<IslandData, kIslandCount>& islands() {
    static const std::array<IslandData, kIslandCount> list = {
        IslandData{QStringLiteral("Learn Island"), QStringLiteral("认字卡片"),
                   QStringLiteral("assets/images/game_ui/island_learn.png"), QColor(0xFF81C784u), IslandAction::cards,
                   QPointF(-0.68, -0.72), QColor(0xFF42A5F5u)},
        IslandData{QStringLiteral("Write Island"), QStringLiteral("写字天地"),
                   QStringLiteral("assets/images/game_ui/island_write.png"), QColor(0xFF4FC3F7u),
                   IslandAction::writePad, QPointF(0.68, -0.45), QColor(0xFF9575CDu)},
        IslandData{QStringLiteral("Read Island"), QStringLiteral("课文阅读"),
                   QStringLiteral("assets/images/game_ui/island_read.png"), QColor(0xFFFF8A65u), IslandAction::books,
                   QPointF(-0.68, 0.02), QColor(0xFFE6A44Eu)},
        IslandData{QStringLiteral("Game Land"), QStringLiteral("游戏乐园"),
                   QStringLiteral("assets/images/game_ui/island_games.png"), QColor(0xFFBA68C8u),
                   IslandAction::gameHub, QPointF(0.68, 0.28), QColor(0xFFEF5350u)},
        IslandData{QStringLiteral("My World"), QStringLiteral("我的世界"), QString(), QColor(0xFFFFB74Du),
                   IslandAction::myWorld, QPointF(0.0, 0.56), QColor(0xFFFFB74Du), true},
    };
    return list;
}

// A nearly square area counts as portrait: 800 by 700 does, since 800 is below 840, while 900 by
// 700 is landscape.
bool isLandscape(QSizeF size) { return size.width() > 1.2 * size.height(); }
// Only low landscape screens are compact, so a small portrait phone never is.
bool isCompact(QSizeF screen) { return isLandscape(screen) && screen.height() < 520; }

QPointF islandAnchor(int index, bool compact, bool mapLandscape) {
    index = clampedIndex(index, kIslandCount);
    // Compact wins over the map's own shape, so its table is used even if the map is not
    // landscape.
    if (compact) return kCompactTable[size_t(index)];
    if (mapLandscape) return kLandscapeTable[size_t(index)];
    return islands()[size_t(index)].position;
}

std::array<QPointF, kIslandCount> islandAnchors(bool compact, bool mapLandscape) {
    std::array<QPointF, kIslandCount> out;
    for (int i = 0; i < kIslandCount; ++i) out[size_t(i)] = islandAnchor(i, compact, mapLandscape);
    return out;
}

double islandBaseSize(QSizeF map, bool compact) {
    const double side = std::min(map.width(), map.height());
    // The limits keep pictures easy to tap on small maps and modest on large ones. A shorter side
    // of 300 gives 72, raised to 92, when compact; otherwise a side of 500 gives 160, and 700
    // gives 224, cut to 200.
    return compact ? std::clamp(side * 0.24, 92.0, 148.0) : std::clamp(side * 0.32, 130.0, 200.0);
}

double islandPictureSize(int index, QSizeF map, bool compact) {
    const double b = islandBaseSize(map, compact);
    if (!isLandscape(map)) return b;
    // My World is found by its English label, so renaming it in `islands` would also take away its
    // extra 15%.
    const bool myWorld = islands()[size_t(clampedIndex(index, kIslandCount))].label == QLatin1String("My World");
    const double grow = myWorld ? 1.15 : 1.0;
    double s = b * 1.08 * grow;
    // A wide, low map holds its three rows of islands only when each is at
    // most a third of its height (less a margin).
    if (!compact) s = std::min(s, std::max(1.0, (map.height() - 16) / 3) * grow);
    // For a 1000 by 400 map that is not compact, the base is 130 and grows to 140.4, but the cap
    // of (400 - 16) / 3 = 128 wins. My World would be 161.46 and is capped at 128 * 1.15 = 147.2.
    return s;
}

// Places one island's picture and text inside a box that stays on the map. On a landscape map the
// text stands at the picture's right, otherwise below it. On a 400 by 600 map the first island's
// centre is at 0.16 * 400 = 64 and its picture is 130 wide, so its left edge of -1 is moved to 0.
IslandGeometry islandGeometry(int index, QSizeF map, bool compact) {
    const bool sideways = isLandscape(map);
    const double s = islandPictureSize(index, map, compact);
    const double labelWidth = compact ? 118 : 138;
    const double gap = compact ? 6 : 8;
    const QSizeF box = sideways ? QSizeF(s + gap + labelWidth, s) : QSizeF(s, s + (compact ? 46 : 60));
    const QPointF anchor = islandAnchor(index, compact, sideways);
    const double left =
        std::clamp((anchor.x() + 1) / 2 * map.width() - s / 2, 0.0, std::max(0.0, map.width() - box.width()));
    // The inner maximum keeps the upper limit from falling below 0 when the box is larger than the
    // map. `std::clamp` needs its limits in order, and such a box then starts at the edge and runs
    // over.
    const double top =
        std::clamp((anchor.y() + 1) / 2 * map.height() - s / 2, 0.0, std::max(0.0, map.height() - box.height()));
    IslandGeometry g;
    g.sideways = sideways;
    g.box = QRectF(QPointF(left, top), box);
    if (sideways) {
        g.picture = QRectF(left, top, s, s);
        g.text = QRectF(left + s + gap, top, labelWidth, s);
    } else {
        g.picture = QRectF(left, top, s, s);
        g.text = QRectF(left, top + s, s, box.height() - s);
    }
    return g;
}

// Turns time into an even climb from 0 to 1 and back, one period each way. With a period of 3000,
// 4500 ms gives 1.5 and so 0.5 on the way back. A negative time is wrapped into the cycle, and a
// period of 0 or less gives 0, which avoids dividing by zero.
double backAndForth(long long elapsedMs, int periodMs) {
    if (periodMs <= 0) return 0;
    const long long cycle = 2LL * periodMs;
    long long t = elapsedMs % cycle;
    if (t < 0) t += cycle;
    const double v = double(t) / periodMs;
    return v <= 1 ? v : 2 - v;
}

QRectF cloudRect(int index, QSizeF map, double f) {
    static constexpr double widths[kCloudCount] = {120, 100, 130, 90, 110};
    static constexpr double lefts[kCloudCount] = {0.0, 0.55, 0.15, 0.72, 0.4};
    static constexpr double tops[kCloudCount] = {-0.05, -0.02, 0.02, 0.06, -0.01};
    const int i = clampedIndex(index, kCloudCount);
    const double w = widths[i];
    // Only the height moves, by up to 14 pixels either way. The 1.3 per index puts the clouds out
    // of step, so they don't rise and sink together.
    return QRectF(map.width() * lefts[i], map.height() * tops[i] + 14 * std::sin(M_PI * f + 1.3 * i), w, 0.6 * w);
}

QString cloudPicture(int index) {
    return index % 2 == 0 ? QStringLiteral("assets/images/game_ui/cloud_1.png")
                          : QStringLiteral("assets/images/game_ui/cloud_2.png");
}

QPointF sparklePoint(int index, QSizeF map) {
    static constexpr double lefts[kSparkleCount] = {0.1, 0.85, 0.25, 0.7, 0.5, 0.15, 0.6, 0.9};
    static constexpr double tops[kSparkleCount] = {0.35, 0.55, 0.7, 0.25, 0.85, 0.55, 0.45, 0.75};
    const int i = clampedIndex(index, kSparkleCount);
    return QPointF(map.width() * lefts[i], map.height() * tops[i]);
}

// Sizes repeat as 10, 12, 14. The maximum comes before the remainder, which would be negative for
// a negative index and give a smaller size.
int sparkleSize(int index) { return 10 + 2 * (std::max(0, index) % 3); }

// Swings between 0 and 160, so a sparkle can vanish altogether, and stays within the 0 to 255 of
// an alpha.
int sparkleAlpha(int index, double g) { return int(80 * std::sin(2 * M_PI * g + 1.5 * index) + 80); }

QString seaItemGlyph(int index) {
    static const char16_t* glyphs[kSeaItemCount] = {u"⛵", u"🐟", u"🐠", u"🚢"};
    return QString::fromUtf16(glyphs[clampedIndex(index, kSeaItemCount)]);
}

int seaItemSize(int index) {
    static constexpr int sizes[kSeaItemCount] = {16, 13, 14, 15};
    return sizes[clampedIndex(index, kSeaItemCount)];
}

QPointF seaItemPoint(int index, QSizeF map, double f) {
    static constexpr double lefts[kSeaItemCount] = {0.08, 0.75, 0.45, 0.92};
    static constexpr double tops[kSeaItemCount] = {0.48, 0.62, 0.92, 0.4};
    const int i = clampedIndex(index, kSeaItemCount);
    // Each item sways up to 8 pixels sideways and 3 up or down around its place, with a start that
    // depends on its index.
    return QPointF(map.width() * lefts[i] + 8 * std::sin(2 * i + 2 * M_PI * f),
                   map.height() * tops[i] + 3 * std::cos(2 * M_PI * f + 1.5 * i));
}

// Stays between 20 and 100, so the glow never goes out. Island 0 has 60 at value 0 and reaches 100
// at 0.5.
int islandGlowAlpha(int index, double g) { return int(40 * std::sin(M_PI * g + index) + 60); }

double xpFraction(int xpInCurrentLevel, int xpForNextLevel) {
    // A level that needs no XP would divide by zero, so it shows an empty bar. Otherwise 30 of 50
    // gives 0.6, and XP beyond the level's need stops at a full bar.
    if (xpForNextLevel < 1) return 0;
    return std::clamp(double(xpInCurrentLevel) / xpForNextLevel, 0.0, 1.0);
}

}  // namespace quillon::world_map
