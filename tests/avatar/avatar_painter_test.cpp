// The avatar painter probed on a 200 × 280 paint: for every family a table of
// points that lie inside one shape of known colour, the clamped entries of
// out-of-range indices, the mirror pairs and the features that are not
// mirrored; the same picture on every paint; the layer order from the trace;
// the character picture in place of the figure; uniform scaling.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/loomwork/shared_blur/shared_blur.h"
#include "tests/avatar/avatar_paint_probes.h"
#include "tests/support/fakes/fake_accessory_images.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quillon {
namespace {

using namespace avatar_test;

constexpr int kColour = 3;  // the hair probes' light brown, so its tones stand apart
constexpr int kTop = 1, kBottom = 3, kShoe = 4;  // the clothes probes' colours

TEST(AvatarPainter, HeadSkinShadeAndSheenForEveryFaceShape) {
    const QColor k = skin();
    std::vector<Probe> probes;
    // The chin ends at a different height for some shapes, so each shape brings its own point
    // inside the darker rim. The face and sheen points are shared by all four.
    const struct {
        int shape, rimX, rimY;
    } shapes[] = {{0, 100, 131}, {1, 100, 131}, {2, 100, 120}, {3, 99, 126}};
    for (const auto& s : shapes) {
        const Change face = [s](AvatarConfig& c) { c.faceShape = s.shape; };
        probes.push_back({"face", face, 100, 90, k});
        probes.push_back({"rim", face, s.rimX, s.rimY, darker(k, 0.06)});
        probes.push_back({"sheen", face, 93, 72, lighter(k, 0.06)});
    }
    // The round face reaches below the square one's chin.
    probes.push_back({"round below the square chin", {}, 100, 120, k});
    // An index below the range takes the first entry and one above it the last: -1 is probed at
    // the rim point of shape 0 and 7 at that of shape 3.
    probes.push_back({"face shape -1 is round", [](AvatarConfig& c) { c.faceShape = -1; }, 100, 131, darker(k, 0.06)});
    probes.push_back({"face shape 7 is the heart", [](AvatarConfig& c) { c.faceShape = 7; }, 99, 126, darker(k, 0.06)});
    // The loop variable is captured by value because the change runs only later, in checkProbes,
    // when i no longer exists.
    for (int i = 0; i < 6; ++i)
        probes.push_back({"skin palette", [i](AvatarConfig& c) { c.skinTone = i; }, 100, 90, skin(i)});
    // Literal colours stand here because skin() asks the palette itself, and an expected value
    // from there could not show a wrong entry.
    probes.push_back({"skin 9 clamps", [](AvatarConfig& c) { c.skinTone = 9; }, 100, 90, argb(0xFF7B5A3E)});
    probes.push_back({"skin -1 clamps", [](AvatarConfig& c) { c.skinTone = -1; }, 100, 90, argb(0xFFFFF3E0)});
    // The ears lie over the hair (a girl's long side locks) with a pink inner ear.
    const QColor pink = argb(0xFFF8BBD0);
    // A straight mix, channel by channel, that goes 30% of the way from the skin to the pink.
    const QColor inner = QColor::fromRgbF(float(k.redF() + (pink.redF() - k.redF()) * 0.3),
                                          float(k.greenF() + (pink.greenF() - k.greenF()) * 0.3),
                                          float(k.blueF() + (pink.blueF() - k.blueF()) * 0.3));
    // An empty Change is the default boy, so the same ear points are checked with short hair and
    // with long side locks beneath them.
    for (const Change& who : {Change{}, girl()}) {
        probes.push_back({"left ear", who, 38, 82, k});
        probes.push_back({"left inner ear", who, 44, 83, inner});
        probes.push_back({"right ear", who, 161, 82, k});
        probes.push_back({"right inner ear", who, 155, 83, inner});
    }
    checkProbes(probes);
}

TEST(AvatarPainter, EyesInEveryStyleAndColour) {
    const QColor k = skin();
    const QColor white = argb(0xFFFFFFFF), black = argb(0xFF000000);
    // Sets the eyes and switches the blush off, so that a probe sees only the eye over plain skin
    // or sheen.
    const auto style = [](int s, int colour = 0) {
        return Change([s, colour](AvatarConfig& c) {
            c.eyeStyle = s;
            c.eyeColor = colour;
            c.blushStyle = 0;  // the circle blush's soft edge reaches the eyes
        });
    };
    // The happy lids are translucent: 0xDD is 221 of 255, so about 13% of what lies beneath shows
    // through. The left lid crosses the sheen and the right one plain skin, hence two expected
    // colours. The point (114, 82) tells the round eye, white there, from the dot, which leaves
    // bare skin, and so settles which way styles 9 and -3 clamp.
    std::vector<Probe> probes = {
        {"round white", style(0), 70, 82, white},
        {"round iris", style(0), 80, 90, eye(0)},
        {"round pupil", style(0), 80, 84, black},
        {"round highlight", style(0), 82, 80, white},
        {"round right iris", style(0), 124, 90, eye(0)},
        {"sparkle white", style(1), 68, 82, white},
        {"sparkle iris", style(1), 72, 84, eye(0)},
        {"sparkle inner iris", style(1), 80, 90, darker(eye(0), 0.2)},
        {"sparkle pupil", style(1), 81, 84, black},
        {"sparkle main sparkle", style(1), 83, 79, white},
        {"happy left lid over the sheen", style(2), 79, 76, over(argb(0xDD000000), lighter(k, 0.06))},
        {"happy right lid", style(2), 119, 76, over(argb(0xDD000000), k)},
        {"cat white", style(3), 72, 83, white},
        {"cat slit", style(3), 78, 81, eye(0)},
        {"cat right slit", style(3), 120, 81, eye(0)},
        {"dot", style(4), 78, 84, black},
        {"dot highlight", style(4), 81, 79, white},
        {"dot right", style(4), 120, 84, black},
        {"eye style 9 is the dot", style(9), 114, 82, k},
        {"eye style -3 is round", style(-3), 114, 82, white},
    };
    // Runs over the five eye colours for the styles that show one; the points are those of the
    // table above.
    for (int i = 0; i < 5; ++i) {
        probes.push_back({"round iris colour", style(0, i), 80, 90, eye(i)});
        probes.push_back({"sparkle iris colour", style(1, i), 72, 84, eye(i)});
        probes.push_back({"cat slit colour", style(3, i), 78, 81, eye(i)});
    }
    probes.push_back({"eye colour 9 clamps", style(0, 9), 80, 90, eye(4)});
    probes.push_back({"eye colour -1 clamps", style(0, -1), 80, 90, eye(0)});
    checkProbes(probes);

    // Happy and dot eyes take no eye colour.
    for (const int s : {2, 4}) {
        // Whole pictures are compared, so a colour that leaked into any part of the eye would
        // show, not just one at a probe point.
        EXPECT_EQ(paint(make(style(s, 0))), paint(make(style(s, 3)))) << "eye style " << s;
    }
}

TEST(AvatarPainter, EyebrowsInTheHairColourSeeThrough) {
    const QColor k = skin();
    const auto brows = [](int s, int colour = 0) {
        return Change([s, colour](AvatarConfig& c) {
            c.eyebrowStyle = s;
            c.hairColor = colour;
        });
    };
    // The expected brow colour: the hair colour at alpha 180 of 255, about 71%, laid over the
    // skin. Probing for the plain hair colour would miss by far more than the allowed 3 levels
    // wherever hair and skin differ much.
    const auto ink = [&](int colour) {
        QColor h = hair(colour);
        h.setAlpha(180);
        return over(h, k);
    };
    // The natural brow must leave (120, 61) bare. The thin brow covers that same pixel further
    // down, so the point tells the two styles apart.
    std::vector<Probe> probes = {
        {"natural", brows(0), 120, 64, ink(0)},
        {"straight", brows(1), 119, 65, ink(0)},
        {"thick", brows(2), 121, 63, ink(0)},
        {"natural is not at the thin brow's place", brows(0), 120, 61, k},
        {"hair colour 9 clamps", brows(0, 9), 120, 64, ink(6)},
    };
    for (int i = 0; i < 7; ++i) probes.push_back({"brow colour", brows(0, i), 120, 64, ink(i)});
    checkProbes(probes);

    // The thin brow is 1.8 wide: no pixel lies wholly inside it.
    const QImage thin = paint(make(brows(3)));
    // The end colour is ink(0), which is already see-through, so 1 means a wholly covered pixel
    // and not opaque hair. A level stroke 1.8 wide, centred on two rows, would cover 0.9 of each;
    // the bound of 0.7 leaves room below that.
    EXPECT_GT(coverage(thin.pixelColor(120, 60), k, ink(0)), 0.7);
    EXPECT_GT(coverage(thin.pixelColor(120, 61), k, ink(0)), 0.7);
}

TEST(AvatarPainter, LashesOnlyForAGirlMouthsForBothGendersAndBlush) {
    const QColor k = skin();
    const QColor lashInk = over(argb(0xDD000000), k);
    EXPECT_LE(distance(paint(make({})).pixelColor(135, 69), k), 2) << "a boy has no lashes";
    // Genders 2 and -1 must get lashes as well, so the painter has to test for "not 0" and not for
    // "equal to 1". The lash is thin, hence a lower bound on coverage in place of an exact colour.
    for (const qint64 gender : {1, 2, -1}) {
        const QImage image = paint(make([gender](AvatarConfig& c) { c.gender = gender; }));
        EXPECT_GT(coverage(image.pixelColor(135, 69), k, lashInk), 0.4) << "gender " << gender;
    }

    const QColor red = argb(0xFFE74C3C), pink = argb(0xFFE91E63);
    std::vector<Probe> probes;
    // Each mouth is probed in both genders at the same points; only the colour changes, red for
    // gender 0 and pink for 1. The point (91, 102) separates smile from ooh, and (100, 104) is the
    // gap in the cat mouth.
    for (const qint64 gender : {0, 1}) {
        const QColor m = gender ? pink : red;
        const auto mouth = [gender](int s) {
            return Change([gender, s](AvatarConfig& c) {
                c.gender = gender;
                c.mouthStyle = s;
            });
        };
        probes.push_back({"smile", mouth(0), 91, 102, m});
        probes.push_back({"grin", mouth(1), 100, 102, m});
        probes.push_back({"ooh", mouth(2), 100, 102, m});
        probes.push_back({"ooh is not the smile", mouth(2), 91, 102, k});
        probes.push_back({"cat", mouth(3), 93, 103, m});
        probes.push_back({"cat is open in the middle", mouth(3), 100, 104, k});
        probes.push_back({"mouth style 7 is the cat", mouth(7), 100, 104, k});
    }
    // Here a boy's smile must be plain red; on the same pixel a girl's smile must be lighter, as
    // checked below the table.
    probes.push_back({"a boy's smile has no shine", {}, 99, 104, red});

    // The circle blush: a disc of radius 10 blurred by sigma 4 keeps about
    // 1 − e^(−100 / 32) of its alpha at its centre.
    const QColor blush = argb(0xFFE91E63);
    // The share kept at the centre of a blurred disc is 1 − e^(−r² / 2σ²). With r = 10 and σ = 4
    // that is 1 − e^(−3.125), about 0.956, so the alpha of 35 / 255 = 0.137 falls to about 0.131.
    QColor soft = blush;
    soft.setAlphaF(float(35.0 / 255 * (1 - std::exp(-100.0 / 32))));
    const auto blushStyle = [](int s) { return Change([s](AvatarConfig& c) { c.blushStyle = s; }); };
    // The heart is not blurred, so its alpha of 50 holds right up to its edge and needs no
    // correction.
    QColor heart = blush;
    heart.setAlpha(50);
    probes.push_back({"no blush", blushStyle(0), 63, 95, k});
    probes.push_back({"circle blush", blushStyle(1), 63, 95, over(soft, k)});
    probes.push_back({"right circle blush", blushStyle(1), 136, 95, over(soft, k)});
    probes.push_back({"heart blush", blushStyle(2), 63, 96, over(heart, k)});
    probes.push_back({"right heart blush", blushStyle(2), 136, 96, over(heart, k)});
    probes.push_back({"the heart is sharp", blushStyle(2), 58, 96, k});
    probes.push_back({"blush 5 is the heart", blushStyle(5), 63, 96, over(heart, k)});
    probes.push_back({"blush -1 is none", blushStyle(-1), 63, 95, k});
    checkProbes(probes);

    // Only a girl's smile has the lip shine; the grin's teeth are white.
    const QImage girlSmile = paint(make(girl()));
    // Green is the telling channel, since both mouth colours have little of it and white has it in
    // full. The pink has 30, so the shine must bring the pixel above 45.
    EXPECT_GT(girlSmile.pixelColor(99, 104).green(), pink.green() + 15);
    const QImage grin = paint(make([](AvatarConfig& c) { c.mouthStyle = 1; }));
    // The red mouth has 76 in green, so this point on the teeth must exceed 136. The bound stays
    // well under white because the teeth may cover the pixel only in part.
    EXPECT_GT(grin.pixelColor(95, 99).green(), red.green() + 60);
    // The circle blush is soft past its edge; the heart is not.
    EXPECT_GT(coverage(paint(make(blushStyle(1))).pixelColor(58, 96), k, blush), 0.05);
}

TEST(AvatarPainter, HairCapFringesAndLocksOfEveryStyle) {
    // The three tones the hair is built from: the base, the rim at 15% darker and the under layer
    // of the back locks at 20% darker.
    const QColor h = hair(kColour), shade = darker(h, 0.15), deep = darker(h, 0.2);
    const QColor k = skin();
    const auto style = [](qint64 gender, qint64 s, int colour = kColour) {
        return Change([=](AvatarConfig& c) {
            c.gender = gender;
            c.hairStyle = s;
            c.hairColor = colour;
        });
    };
    // The hair style index reads a separate set of six for each gender: 5 is the buzz for a boy
    // and the bun for a girl. At (70, 55) the swept fringe has its rim and the buzz bare skin, so
    // that one point settles both the 8 and the -1 case. At (53, 140) kGround means that no lock
    // hangs there.
    std::vector<Probe> probes = {
        // Boys.
        {"swept fringe", style(0, 0), 70, 48, h},
        {"swept fringe rim", style(0, 0), 70, 55, shade},
        {"spiky spike", style(0, 1), 88, 44, h},
        {"spiky spike rim", style(0, 1), 91, 48, shade},
        {"spiky shine", style(0, 1), 91, 33, lighter(h, 0.18)},
        {"side fringe", style(0, 2), 60, 54, h},
        {"side fringe is on the left only", style(0, 2), 120, 50, k},
        {"bowl fringe", style(0, 3), 100, 50, h},
        {"bowl side", style(0, 3), 49, 65, h},
        {"bowl rim", style(0, 3), 46, 60, shade},
        {"messy tuft", style(0, 4), 79, 38, h},
        {"messy rim", style(0, 4), 79, 51, shade},
        {"buzz has no fringe", style(0, 5), 70, 55, k},
        {"a boy has no back locks", style(0, 0), 53, 140, kGround},
        {"hair style 8 is the buzz", style(0, 8), 70, 55, k},
        {"hair style -1 is swept", style(0, -1), 70, 55, shade},
        // Girls.
        {"long fringe", style(1, 0), 100, 49, h},
        {"long side lock", style(1, 0), 50, 64, h},
        {"long side lock rim", style(1, 0), 48, 92, shade},
        {"long back lock", style(1, 0), 53, 140, h},
        {"long back lock under layer", style(1, 0), 57, 140, deep},
        {"long back lock end", style(1, 0), 54, 157, deep},
        {"wavy fringe", style(1, 1), 100, 52, h},
        {"wavy back lock", style(1, 1), 57, 140, deep},
        {"twintail outer tie", style(1, 2), 48, 68, argb(0xFFF06292)},
        {"twintail inner tie", style(1, 2), 53, 68, argb(0xFFF48FB1)},
        {"twintail tail", style(1, 2), 44, 110, h},
        {"twintail tail under layer", style(1, 2), 47, 110, deep},
        {"ponytail tie", style(1, 3), 148, 58, argb(0xFFE57373)},
        {"ponytail tail", style(1, 3), 158, 110, h},
        {"ponytail tail under layer", style(1, 3), 161, 110, deep},
        {"bob side", style(1, 4), 46, 66, h},
        {"bob side rim", style(1, 4), 46, 98, shade},
        {"bob has no back locks", style(1, 4), 53, 140, kGround},
        {"bun", style(1, 5), 110, 24, h},
        {"bun rim", style(1, 5), 100, 39, shade},
        {"bun sheen", style(1, 5), 96, 18, lighter(h, 0.12)},
        {"bun ornament", style(1, 5), 112, 16, argb(0xFFF48FB1)},
        {"bun has no back locks", style(1, 5), 53, 140, kGround},
        {"girl hair style 8 is the bun", style(1, 8), 112, 16, argb(0xFFF48FB1)},
        // The ties keep their colours whatever the hair colour.
        {"twintail tie in any hair colour", style(1, 2, 6), 53, 68, argb(0xFFF48FB1)},
    };
    // The cap in every hair colour, for every style whose fringe leaves it bare there.
    for (int i = 0; i < 7; ++i) {
        // The cap is probed 41 rows down for its base tone and at row 37 for its rim, in each of
        // the seven hair colours.
        probes.push_back({"cap", style(0, 0, i), 60, 41, hair(i)});
        probes.push_back({"cap rim", style(0, 0, i), 60, 37, darker(hair(i), 0.15)});
    }
    // Seven colours run from 0 to 6, so 9 must give the last one, 6.
    probes.push_back({"hair colour 9 clamps", style(0, 0, 9), 60, 41, hair(6)});
    // Boys' style 0 is covered by the loop above, and 1, 2 and 4 are left out. At least one
    // element has to name std::pair, since bare braces give the loop no type to deduce.
    for (const auto& [gender, s] : {std::pair{0, 3}, {0, 5}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}})
        probes.push_back({"cap over every style", style(gender, s), 60, 41, h});
    checkProbes(probes);

    // The cap's shine line (1.8 wide) over the middle of the cap.
    const QImage swept = paint(make(style(0, 0)));
    // Coverage runs from the hair to its lighter tone. A line narrower than two pixels may fill no
    // pixel completely, so a lower bound replaces an exact match.
    EXPECT_GT(coverage(swept.pixelColor(100, 32), h, lighter(h, 0.18)), 0.7);
    // The wavy fringe's rim, where the scallops dip.
    EXPECT_GT(coverage(paint(make(style(1, 1))).pixelColor(100, 55), k, shade), 0.75);
}

TEST(AvatarPainter, EveryTopBottomAndShoe) {
    // Top, bottom and shoes each take a colour of their own, so a probe that lands on the wrong
    // garment fails instead of passing by chance.
    const QColor t = top(kTop), b = bottom(kBottom), f = shoe(kShoe), k = skin();
    // Styles are given in the order top, bottom, shoes; those left out are 0. The colours are
    // fixed to those of the line above.
    const auto dress = [](qint64 topStyle, qint64 bottomStyle = 0, qint64 shoeStyle = 0) {
        return Change([=](AvatarConfig& c) {
            c.topStyle = topStyle;
            c.bottomStyle = bottomStyle;
            c.shoeStyle = shoeStyle;
            c.topColor = kTop;
            c.bottomColor = kBottom;
            c.shoeColor = kShoe;
        });
    };
    // Points are chosen where neighbouring styles differ. At (110, 148) the T-shirt shows cloth
    // and the tank top skin, and at (70, 206) trousers show a waistband where shorts leave the
    // bare ground. For out-of-range indices the probe goes to a feature of the style they clamp
    // to, such as the rim at (66, 230) for bottom style 9.
    std::vector<Probe> probes = {
        {"T-shirt side shade", dress(0), 68, 180, darker(t, 0.05)},
        {"T-shirt sleeve", dress(0), 51, 165, t},
        {"sleeve shadow", dress(0), 62, 155, darker(t, 0.1)},
        {"hand", dress(0), 48, 176, k},
        {"hand shadow", dress(0), 48, 185, darker(k, 0.08)},
        {"right hand", dress(0), 152, 176, k},
        {"right hand shadow", dress(0), 151, 185, darker(k, 0.08)},
        {"T-shirt has no bare chest", dress(0), 110, 148, t},
        {"tank top chest", dress(5), 110, 148, k},
        {"hoodie hood", dress(1), 68, 125, darker(t, 0.08)},
        {"hoodie pocket", dress(1), 100, 190, darker(t, 0.08)},
        {"button-up collar", dress(2), 85, 144, argb(0xFFFFFFFF)},
        {"sweater collar", dress(3), 100, 147, darker(t, 0.12)},
        {"varsity shoulder panel", dress(4), 72, 160, lighter(t, 0.25)},
        {"varsity snap", dress(4), 99, 149, darker(t, 0.3)},
        {"varsity letter patch", dress(4), 79, 178, argb(0xFFFFD54F)},
        {"tank top bare chest", dress(5), 110, 145, k},
        {"tank top strap", dress(5), 120, 146, t},
        {"tank top bare arm", dress(5), 51, 165, k},
        {"tank top hand over the bare arm", dress(5), 48, 176, k},
        {"top style 7 is the tank top", dress(7), 110, 145, k},
        {"top style -1 is the T-shirt", dress(-1), 68, 180, darker(t, 0.05)},
        {"top colour 8 clamps", [](AvatarConfig& c) { c.topColor = 8; }, 110, 170, argb(0xFFF5F5F5)},
        // Bottoms.
        {"trousers", dress(0, 0), 78, 230, b},
        {"trousers rim", dress(0, 0), 72, 230, darker(b, 0.1)},
        {"trousers waistband", dress(0, 0), 70, 206, darker(b, 0.08)},
        {"shorts", dress(0, 1), 78, 225, b},
        {"shorts bare leg", dress(0, 1), 84, 244, k},
        {"shorts have no waistband", dress(0, 1), 70, 206, kGround},
        {"skirt", dress(0, 2), 100, 225, b},
        {"legs below the skirt", dress(0, 2), 86, 247, k},
        {"wide-leg trousers", dress(0, 3), 82, 210, b},
        {"wide-leg trousers rim", dress(0, 3), 66, 230, darker(b, 0.1)},
        {"bottom style 9 is wide-leg", dress(0, 9), 66, 230, darker(b, 0.1)},
        // Shoes.
        {"sneaker", dress(0, 0, 0), 80, 256, f},
        {"sneaker rim", dress(0, 0, 0), 99, 258, darker(f, 0.15)},
        {"sneaker stripe", dress(0, 0, 0), 84, 259, argb(0xFFFFFFFF)},
        {"boot", dress(0, 0, 1), 83, 250, f},
        {"boot sole", dress(0, 0, 1), 83, 259, darker(f, 0.25)},
        {"boot rim", dress(0, 0, 1), 83, 262, darker(f, 0.15)},
        {"loafer", dress(0, 0, 2), 74, 260, f},
        {"loafer strap", dress(0, 0, 2), 84, 255, darker(f, 0.18)},
        {"loafer rim", dress(0, 0, 2), 84, 264, darker(f, 0.15)},
        {"sandal sole", dress(0, 0, 3), 84, 262, darker(f, 0.1)},
        {"sandal strap", dress(0, 0, 3), 80, 251, f},
        {"sandal toe strap", dress(0, 0, 3), 84, 251, f},
        {"shoe style 9 is the sandal", dress(0, 0, 9), 84, 262, darker(f, 0.1)},
    };
    // Every top fills the body at the same place in its colour.
    for (int s = 0; s < 6; ++s) probes.push_back({"top body", dress(s), 110, 170, t});
    // The palettes hold eight top, six bottom and five shoe colours. Only the colour changes in
    // these loops; the styles stay at their defaults.
    for (int i = 0; i < 8; ++i)
        probes.push_back({"top palette", [i](AvatarConfig& c) { c.topColor = i; }, 110, 170, top(i)});
    for (int i = 0; i < 6; ++i)
        probes.push_back({"bottom palette", [i](AvatarConfig& c) { c.bottomColor = i; }, 78, 230, bottom(i)});
    for (int i = 0; i < 5; ++i)
        probes.push_back({"shoe palette", [i](AvatarConfig& c) { c.shoeColor = i; }, 80, 256, shoe(i)});
    checkProbes(probes);

    // The varsity letter: ink of 0xFF7B3F00 on the patch.
    const QImage varsity = paint(make(dress(4)));
    // Counts pixels within 11 levels of the ink in a box of 19 × 21, which is 399 pixels. A count
    // does not depend on where exactly the strokes of the letter fall, as a single probe would.
    int inked = 0;
    for (int y = 160; y < 181; ++y)
        for (int x = 80; x < 99; ++x) inked += distance(varsity.pixelColor(x, y), argb(0xFF7B3F00)) < 12;
    EXPECT_GT(inked, 10);
    // No clothing routine branches on gender.
    for (int s = 0; s < 6; ++s) {
        // s % 4 pairs the six tops with the four bottoms and four shoes; tops 4 and 5 meet styles
        // 0 and 1 again, so each bottom and shoe style is compared at least once.
        const QImage boy = paint(make(dress(s, s % 4, s % 4)));
        const QImage girlImage = paint(make([&](AvatarConfig& c) {
            dress(s, s % 4, s % 4)(c);
            c.gender = 1;
            c.hairStyle = 5;  // the bun has no back locks over the clothes
        }));
        // Only rows 150 to 279 are compared, since the hair, lashes and mouth above them do differ
        // by gender.
        EXPECT_EQ(boy.copy(0, 150, 200, 130), girlImage.copy(0, 150, 200, 130)) << "top " << s;
    }
}

TEST(AvatarPainter, MirrorPairsAndTheFeaturesThatAreNotMirrored) {
    // Left pixel x and its mirror 199 − x: equal wherever the pair is drawn symmetric.
    struct Pair {
        const char* what;
        Change config;
        int x, y;
    };
    // An empty change relies on the defaults, which give natural brows, circle blush and trousers.
    // Changing a default style moves these rows to another shape without any compile error.
    const Pair symmetric[] = {
        {"natural brows", {}, 79, 64},
        {"thick brows", [](AvatarConfig& c) { c.eyebrowStyle = 2; }, 78, 63},
        {"cat eye slits", [](AvatarConfig& c) { c.eyeStyle = 3; }, 78, 81},
        {"circle blush", {}, 63, 95},
        {"heart blush", [](AvatarConfig& c) { c.blushStyle = 2; }, 63, 96},
        {"ears", {}, 38, 82},
        {"hands", {}, 48, 185},
        {"long back locks", girl(), 57, 140},
        {"cap", {}, 60, 37},
        {"trousers", {}, 72, 230},
    };
    for (const Pair& pair : symmetric) {
        const QImage image = paint(make(pair.config));
        // The mirror axis is x = 100. The centre of pixel 79 lies at 79.5 and its mirror at 120.5,
        // which is pixel 120, so the partner is 199 − x and not 200 − x.
        EXPECT_LE(distance(image.pixelColor(pair.x, pair.y), image.pixelColor(199 - pair.x, pair.y)), 2) << pair.what;
    }
    const QColor white = argb(0xFFFFFFFF), black = argb(0xFF000000);
    // The irises and the dot eyes' highlights sit right of centre in both eyes.
    const QImage round = paint(make({}));
    // 199 − 86 = 113: the left eye has iris where the mirrored pixel of the right eye is still
    // white. Had the right eye been drawn as a mirror image, both would be iris.
    EXPECT_LE(distance(round.pixelColor(86, 84), eye(0)), 2);
    EXPECT_LE(distance(round.pixelColor(113, 84), white), 2);
    const QImage dots = paint(make([](AvatarConfig& c) { c.eyeStyle = 4; }));
    EXPECT_LE(distance(dots.pixelColor(81, 79), white), 2);
    // 118 is the mirror of 81. The left pixel is highlight and this one is plain black, as the
    // highlight sits on the same side in both eyes.
    EXPECT_LE(distance(dots.pixelColor(118, 79), black), 2);
    // The sheen is on the left of the face only.
    EXPECT_LE(distance(round.pixelColor(93, 72), lighter(skin(), 0.06)), 2);
    // 106 mirrors 93, and the skin there must have no sheen.
    EXPECT_LE(distance(round.pixelColor(106, 72), skin()), 2);
    // The ponytail hangs on the right only.
    const QImage ponytail = paint(make(girl([](AvatarConfig& c) { c.hairStyle = 3; })));
    EXPECT_LE(distance(ponytail.pixelColor(158, 110), hair(0)), 2);
    // 41 mirrors 158; nothing at all is drawn there, so the ground shows.
    EXPECT_LE(distance(ponytail.pixelColor(41, 110), kGround), 2);
}

TEST(AvatarPainter, TheSamePictureEveryTime) {
    const AvatarConfig girlLook = make(girl([](AvatarConfig& c) {
        c.hairStyle = 1;
        c.eyeStyle = 1;
        c.topStyle = 4;
        c.bottomStyle = 2;
    }));
    const AvatarConfig boyLook = make([](AvatarConfig& c) {
        c.hairStyle = 4;
        c.topStyle = 1;
        c.blushStyle = 2;
    });
    // The first picture must be made with an empty cache, so that the repeat after it compares a
    // fresh blur with one that may come from the cache.
    clearSharedBlurCache();
    const QImage first = paint(girlLook, QSize(256, 358));
    EXPECT_EQ(first, paint(girlLook, QSize(256, 358)));
    // These two pictures are thrown away. They run another look and another size through the same
    // cache, so that an entry reused for the wrong shape or scale would spoil the next comparison.
    paint(boyLook, QSize(256, 358));
    paint(boyLook, QSize(120, 120));
    EXPECT_EQ(first, paint(girlLook, QSize(256, 358))) << "after other configurations";
    // A painter of its own for each of two views of the same look.
    QImage a(256, 358, QImage::Format_ARGB32_Premultiplied), b(256, 358, QImage::Format_ARGB32_Premultiplied);
    a.fill(kGround);
    b.fill(kGround);
    QPainter pa(&a), pb(&b);
    // copyWith() without arguments gives the second painter an equal configuration in an object of
    // its own. Both painters and both QPainters are alive together, so state shared between them
    // would show.
    const ChibiPainter one(girlLook, true), two(girlLook.copyWith(), true);
    one.paint(pa, QSizeF(256, 358));
    two.paint(pb, QSizeF(256, 358));
    // Painting ends before the comparison, so no painter is still active on an image that is being
    // read.
    pa.end();
    pb.end();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, first);
    // Without the blur cache the blurred shapes come out the same.
    setSharedBlurCacheEnabled(false);
    // first was painted with the cache on, so equality means that caching changes no pixel.
    EXPECT_EQ(first, paint(girlLook, QSize(256, 358)));
    // The switch belongs to no object and would stay off for later tests. EXPECT_EQ carries on
    // after a failure, so this line is still reached.
    setSharedBlurCacheEnabled(true);
}

TEST(AvatarPainter, LayerOrderFromTheTrace) {
    // Later steps paint over earlier ones, so this order decides what hides what: the arms lie
    // over the torso, the head over the neck, and the ears over the front hair.
    const QStringList boy = split(
        "shadow _drawAllAccessories_behind _drawLegs _drawShoes _drawTorso _drawArms neck _drawHead _drawHairBack "
        "_drawEyebrows _drawEyes _drawRoundEyes _drawMouth _drawBlush _drawHairFront _drawBoyBangs _drawEars "
        "_drawAllAccessories_front _drawAllEffects");
    // split cuts at spaces, so a trace entry that holds a space could never match. Turning "a b"
    // into "a_b" on the trace side makes the lists comparable.
    const auto named = [](QStringList t) {
        for (QString& s : t) s.replace(QLatin1Char(' '), QLatin1Char('_'));
        return t;
    };
    EXPECT_EQ(named(traceOf(AvatarConfig())), boy);

    QStringList girlOrder = boy;
    // insert places the new step before the index it is given, so the lashes come after the eyes
    // and before the mouth. The rest of the order is shared with the boy, apart from the fringe
    // step replaced next.
    girlOrder.insert(girlOrder.indexOf(QStringLiteral("_drawMouth")), QStringLiteral("_drawGirlEyelashes"));
    girlOrder.replace(girlOrder.indexOf(QStringLiteral("_drawBoyBangs")), QStringLiteral("_drawGirlBangs"));
    EXPECT_EQ(named(traceOf(make(girl()))), girlOrder);
    EXPECT_EQ(named(traceOf(make([](AvatarConfig& c) { c.gender = 7; }))), girlOrder);

    QStringList noShadow = boy;
    // Without the shadow only the first step goes; the others keep their order.
    noShadow.removeFirst();
    EXPECT_EQ(named(traceOf(AvatarConfig(), false)), noShadow);

    // A character whose picture is missing draws the vector avatar; with its
    // picture the picture stands for the whole figure.
    test::FakeAccessoryImages images;
    const AvatarConfig hero(std::nullopt, QStringLiteral("char_hero"), {});
    EXPECT_EQ(named(traceOf(hero, true, &images)), boy);
    // The pixels are left unset, as only the trace is read. The same source object serves each
    // call, and every call builds a new painter, so what is added here counts from the next trace
    // on.
    images.characterImages.insert(QStringLiteral("char_hero"), QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_EQ(named(traceOf(hero, true, &images)), boy) << "a picture without a placement";
    images.characterMetas.put(QStringLiteral("char_hero"), AccessoryImageMeta{});
    // The single picture step replaces everything from the legs to the ears, while the shadow,
    // both accessory layers and the effects remain.
    EXPECT_EQ(named(traceOf(hero, true, &images)),
              split("shadow _drawAllAccessories_behind _drawAccessoryImage _drawAllAccessories_front _drawAllEffects"));
}

// A picture red on its left half and blue on its right.
QImage halves() {
    // The two halves differ so that a flip, a turn or a split can be told from the picture's plain
    // placement.
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.fillRect(10, 0, 10, 20, Qt::blue);
    return image;
}

TEST(AvatarPainter, CharacterPictureAtItsPlacement) {
    test::FakeAccessoryImages images;
    images.characterImages.insert(QStringLiteral("char_hero"), halves());
    const AvatarConfig hero(std::nullopt, QStringLiteral("char_hero"), {});
    // Stores the placement under the hero's key and paints at once, so each case sees its own. The
    // shadow is off, which leaves the ground bare wherever the picture does not reach.
    const auto place = [&](const AccessoryImageMeta& meta) {
        images.characterMetas.put(QStringLiteral("char_hero"), meta);
        return paint(hero, QSize(200, 280), false, &images);
    };
    const auto near = [](const QImage& image, int x, int y, const QColor& c) {
        return distance(image.pixelColor(x, y), c) <= 2;
    };
    // The picture covers x 50 to 150 and y 60 to 200. Its centre is (100, 130), and red meets blue
    // at x = 100.
    AccessoryImageMeta meta;
    meta.x = 50;
    meta.y = 60;
    meta.w = 100;
    meta.h = 140;
    QImage plain = place(meta);
    EXPECT_TRUE(near(plain, 70, 130, Qt::red));
    EXPECT_TRUE(near(plain, 130, 130, Qt::blue));
    EXPECT_TRUE(near(plain, 100, 90 - 40, kGround)) << "nothing of the figure above the picture";
    EXPECT_TRUE(near(plain, 100, 230, kGround)) << "nothing of the figure below the picture";

    AccessoryImageMeta split = meta;
    // Each half moves outward by 10: red covers x 40 to 90 and blue 110 to 160. The points at x =
    // 45 and 155 lie outside the unsplit picture, and near the top corners, which a turn of 30
    // degrees would carry away from them.
    split.splitGap = 20;
    split.rotation = 30;  // not applied to a split picture
    QImage parted = place(split);
    EXPECT_TRUE(near(parted, 45, 65, Qt::red));
    EXPECT_TRUE(near(parted, 100, 130, kGround));
    EXPECT_TRUE(near(parted, 155, 65, Qt::blue));

    AccessoryImageMeta turned = meta;
    turned.rotation = 90;  // a quarter turn clockwise about the centre: red above, blue below
    QImage quarter = place(turned);
    // After the turn the 100 × 140 box spans x 30 to 170 and y 80 to 180, with the seam level at y
    // = 130. The two points lie 30 above and below it.
    EXPECT_TRUE(near(quarter, 100, 100, Qt::red));
    EXPECT_TRUE(near(quarter, 100, 160, Qt::blue));

    AccessoryImageMeta mirrored = meta;
    mirrored.flipX = true;
    QImage flipped = place(mirrored);
    // The flipped picture stays in its box, as the default anchor is its centre; only the colours
    // change sides.
    EXPECT_TRUE(near(flipped, 70, 130, Qt::blue));
    EXPECT_TRUE(near(flipped, 130, 130, Qt::red));

    mirrored.anchorX = 0;  // mirrored about the left edge: it lands left of x
    mirrored.w = 40;
    // The box from 50 to 90 is mirrored about x = 50 and lands on 10 to 50. Red, next to the
    // anchor, takes 30 to 50 and blue 10 to 30, while x = 70, inside the unmirrored box, is bare.
    QImage leftOf = place(mirrored);
    EXPECT_TRUE(near(leftOf, 20, 130, Qt::blue));
    EXPECT_TRUE(near(leftOf, 40, 130, Qt::red));
    EXPECT_TRUE(near(leftOf, 70, 130, kGround));
}

TEST(AvatarPainter, UniformScalingInAnyViewAndExactlyInTheRatio) {
    const AvatarConfig look = make(girl());
    // The bounding box of what is drawn keeps its shape in a square view.
    const auto box = [](const QImage& image) {
        // Starts as a null rectangle, which a union ignores, so the first drawn pixel sets the
        // box. Any pixel that differs from the ground counts, even one barely covered.
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != kGround) r |= QRect(x, y, 1, 1);
        return r;
    };
    // The reference is painted at twice the design size and without the shadow, so that the box
    // measures the figure alone.
    const QRect tall = box(paint(look, QSize(400, 560), false));
    for (const QSize size : {QSize(120, 120), QSize(300, 120), QSize(36, 36)}) {
        const QImage image = paint(look, size, false);
        const QRect r = box(image);
        // The smaller ratio must win. In 300 × 120 the width would allow 1.5 but the height only
        // 0.43, so the figure keeps its shape and leaves room at the sides.
        const double scale = std::min(size.width() / 200.0, size.height() / 280.0);
        // The reference has scale 2, hence scale / 2. The slack grows as the scale falls, because
        // a partly covered edge pixel weighs more in a small picture.
        EXPECT_NEAR(r.width() / double(tall.width()), scale / 2, 0.05 + 2.0 / tall.width() / scale) << size.width();
        EXPECT_NEAR(r.height() / double(tall.height()), scale / 2, 0.05 + 2.0 / tall.height() / scale) << size.width();
        // Centred: as much room on the left as on the right.
        EXPECT_LE(std::abs(r.left() - (size.width() - 1 - r.right())), 2) << size.width();
    }
    // The face at its design place in a square tile: (100, 90) maps to the tile's centre column.
    const QImage square = paint(look, QSize(120, 120));
    // The height limits the scale to 0.4286. The design is then 85.7 wide and starts 17.1 from the
    // left, so x = 100 lands on 17.1 + 42.9 = 60. It fills the height, so y = 90 becomes 38.6 with
    // no offset.
    const double s = 120.0 / 280;
    EXPECT_LE(distance(square.pixelColor(int(60 + 0 * s), int(90 * s)), skin()), 2);

    // A view in the ratio draws just as the design box scaled by its factor.
    QImage direct = paint(look, QSize(220, 308));
    QImage scaled(220, 308, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(kGround);
    QPainter p(&scaled);
    p.scale(1.1, 1.1);
    // The shadow must be on here because paint() turns it on by default. The factor now comes from
    // the QPainter instead of the view size, and the pictures must match pixel for pixel.
    ChibiPainter(look, true).paint(p, QSizeF(200, 280));
    p.end();
    EXPECT_EQ(direct, scaled);
}

TEST(AvatarPainter, ColourFunctionsStayFractional) {
    const QColor d = ChibiPainter::_darker(argb(0xFFFFE0B2), 0.08);
    // Darkening by t multiplies each colour channel by 1 − t. Rounding to 8 bits would give 235 /
    // 255 = 0.9216 here, which the tolerance of 1e-4 rejects.
    EXPECT_NEAR(d.redF(), 0.92, 1e-4);
    EXPECT_NEAR(d.greenF(), 224.0 / 255 * 0.92, 1e-4);
    EXPECT_NEAR(d.blueF(), 178.0 / 255 * 0.92, 1e-4);
    EXPECT_NEAR(d.alphaF(), 1.0, 1e-6);
    // Lightening moves every channel toward 1 by the share t, alpha included: 0.502 × 0.5 + 0.5 is
    // about 0.751.
    const QColor l = ChibiPainter::_lighter(argb(0x80000000), 0.5);
    EXPECT_NEAR(l.redF(), 0.5, 1e-4);
    EXPECT_NEAR(l.alphaF(), 128.0 / 255 * 0.5 + 0.5, 1e-4) << "a translucent colour grows more opaque";
    // Darkening mixes toward opaque black, so the alpha rises just as it does for lightening.
    EXPECT_NEAR(ChibiPainter::_darker(argb(0x80FFFFFF), 0.5).alphaF(), 128.0 / 255 * 0.5 + 0.5, 1e-4);
    // The red starts at 51 / 255 = 0.2; a share of 1.5 would carry it to 0.2 + 0.8 × 1.5 = 1.4,
    // beyond the valid range.
    EXPECT_NEAR(ChibiPainter::_lighter(argb(0xFF336699), 1.5).redF(), 1.0, 1e-6) << "clamped";
}

}  // namespace
}  // namespace quillon
