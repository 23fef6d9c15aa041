// The world map's geometry: island anchors and boxes over map sizes and
// shapes, the screen's flags, the animations' values and the XP fraction.

#include "app/custom_code/widgets/world_map_home/world_map_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quillon::world_map;

namespace {

TEST(WorldMapLayout, FlagsFollowTheScreensShape) {
    EXPECT_FALSE(isLandscape({960, 800}));
    EXPECT_TRUE(isLandscape({961, 800}));
    EXPECT_FALSE(isCompact({961, 800}));
    EXPECT_TRUE(isCompact({800, 500}));
    EXPECT_FALSE(isCompact({450, 400}));  // low but not landscape
}

TEST(WorldMapLayout, IslandBoxesStayInsideTheMap) {
    struct Case {
        const char* name;
        QSizeF map;
        bool compact;
        bool sideways;
        double base;
    };
    const Case cases[] = {
        {"portrait", {560, 700}, false, false, 179.2},
        {"portrait large", {700, 900}, false, false, 200},
        {"map-landscape", {1280, 600}, false, true, 192},
        {"compact", {900, 380}, true, true, 92},
        {"compact, map not landscape", {420, 380}, true, false, 92},
        {"smaller than an island", {100, 90}, false, false, 130},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(islandBaseSize(c.map, c.compact), c.base, 1e-9) << c.name;
        for (int i = 0; i < kIslandCount; ++i) {
            const IslandGeometry g = islandGeometry(i, c.map, c.compact);
            EXPECT_EQ(g.sideways, c.sideways) << c.name << " " << i;
            EXPECT_GE(g.box.left(), 0) << c.name << " " << i;
            EXPECT_GE(g.box.top(), 0) << c.name << " " << i;
            // A box that fits stays inside; one larger than the map sits at 0.
            const bool fitsW = g.box.width() <= c.map.width();
            const bool fitsH = g.box.height() <= c.map.height();
            EXPECT_TRUE(fitsW ? g.box.right() <= c.map.width() + 1e-9 : g.box.left() == 0) << c.name << " " << i;
            EXPECT_TRUE(fitsH ? g.box.bottom() <= c.map.height() + 1e-9 : g.box.top() == 0) << c.name << " " << i;
            EXPECT_TRUE(g.box.contains(g.picture)) << c.name << " " << i;
        }
    }
}

TEST(WorldMapLayout, AnchorsAndSizesByLayout) {
    // Portrait: the island's own position; the box is the picture over its labels.
    const QSizeF portrait(600, 800);
    IslandGeometry g = islandGeometry(0, portrait, false);
    EXPECT_EQ(islandAnchor(0, false, false), islands()[0].position);
    EXPECT_DOUBLE_EQ(g.picture.width(), 192);
    EXPECT_DOUBLE_EQ(g.box.height(), 192 + 60);
    EXPECT_DOUBLE_EQ(g.box.left(), std::max(0.0, (-0.68 + 1) / 2 * 600 - 96));
    EXPECT_DOUBLE_EQ(g.box.top(), std::max(0.0, (-0.72 + 1) / 2 * 800 - 96));
    // Map-landscape: the landscape table, the labels beside, My World 1.15 times larger.
    const QSizeF wide(1300, 700);
    EXPECT_EQ(islandAnchor(1, false, true), QPointF(0.3875, -0.5));
    g = islandGeometry(1, wide, false);
    EXPECT_NEAR(g.picture.width(), 200 * 1.08, 1e-9);
    EXPECT_NEAR(g.box.width(), 200 * 1.08 + 8 + 138, 1e-9);
    EXPECT_NEAR(islandPictureSize(kMyWorldIsland, wide, false), 200 * 1.08 * 1.15, 1e-9);
    // A low wide map: each island at most a third of the map's height less 16.
    const QSizeF low(1300, 600);
    EXPECT_NEAR(islandPictureSize(1, low, false), (600 - 16) / 3.0, 1e-9);
    EXPECT_NEAR(islandPictureSize(kMyWorldIsland, low, false), (600 - 16) / 3.0 * 1.15, 1e-9);
    // Compact: the compact table whatever the map's shape, with the smaller boxes.
    EXPECT_EQ(islandAnchor(4, true, true), QPointF(-0.04, 0.56));
    EXPECT_EQ(islandAnchor(4, true, false), QPointF(-0.04, 0.56));
    g = islandGeometry(2, QSizeF(400, 380), true);
    EXPECT_FALSE(g.sideways);
    EXPECT_DOUBLE_EQ(g.box.height(), 92 + 46);
    EXPECT_EQ(islandAnchors(true, false)[2], QPointF(-0.56, 0.2));
}

TEST(WorldMapLayout, AnimationValuesAndTheXpBar) {
    EXPECT_DOUBLE_EQ(backAndForth(0, 3000), 0);
    EXPECT_DOUBLE_EQ(backAndForth(1500, 3000), 0.5);
    EXPECT_DOUBLE_EQ(backAndForth(3000, 3000), 1);
    EXPECT_DOUBLE_EQ(backAndForth(4500, 3000), 0.5);
    EXPECT_DOUBLE_EQ(backAndForth(6000, 3000), 0);
    for (int i = 0; i < kSparkleCount; ++i)
        for (double g : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            EXPECT_GE(sparkleAlpha(i, g), 0);
            EXPECT_LE(sparkleAlpha(i, g), 160);
        }
    for (int i = 0; i < kIslandCount; ++i)
        for (double g : {0.0, 0.5, 1.0}) {
            EXPECT_GE(islandGlowAlpha(i, g), 20);
            EXPECT_LE(islandGlowAlpha(i, g), 100);
        }
    EXPECT_EQ(cloudRect(2, QSizeF(1000, 500), 0), QRectF(150, 10 + 14 * std::sin(2.6), 130, 78));
    EXPECT_DOUBLE_EQ(xpFraction(25, 50), 0.5);
    EXPECT_DOUBLE_EQ(xpFraction(80, 50), 1);
    EXPECT_DOUBLE_EQ(xpFraction(-3, 50), 0);
    EXPECT_DOUBLE_EQ(xpFraction(10, 0), 0);
}

}  // namespace
