// The drawn costumes probed on a 200 × 280 paint: a point inside every
// distinctive piece of each costume over two everyday looks that differ in
// every style and colour; the same pixels below the neck whatever the
// everyday choices; skin only where the costume shows it; sleeves of the
// costume's own even over the tank top; pieces above the design box; the
// dispatch order on the trace; and the star shape.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"
#include "tests/avatar/avatar_paint_probes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillon {
namespace {

using namespace avatar_test;

// The loops that compare everyday looks and hunt for stray skin walk this list, so a costume
// missing here is covered by neither. The ids must be exact texts, because an id the painter does
// not know draws the everyday clothes.
const QStringList kCostumes = {
    QStringLiteral("school_uniform"), QStringLiteral("ninja"),     QStringLiteral("pirate"),
    QStringLiteral("royal"),          QStringLiteral("astronaut"), QStringLiteral("wizard"),
    QStringLiteral("superhero"),      QStringLiteral("dragon_knight"), QStringLiteral("monkey_king"),
    QStringLiteral("astro_boy"),      QStringLiteral("bobby"),     QStringLiteral("gadget"),
    QStringLiteral("samurai"),        QStringLiteral("detective"),
};

// The two everyday looks a costume is drawn over: the default boy, and a boy
// who differs from him in every style and colour but the skin tone (the tank
// top, whose bare arms no costume may take over, included).
void plainLook(AvatarConfig&) {}
// Gender and skin tone are left out here because dressed() sets both after the look has run.
void otherLook(AvatarConfig& c) {
    c.hairStyle = 4;
    c.hairColor = 5;
    c.eyeStyle = 3;
    c.eyeColor = 2;
    c.eyebrowStyle = 2;
    c.mouthStyle = 2;
    c.topStyle = 5;
    c.topColor = 3;
    c.bottomStyle = 2;
    c.bottomColor = 4;
    c.shoeStyle = 3;
    c.shoeColor = 1;
    c.blushStyle = 2;
    c.faceShape = 3;
}

// The look runs first and the gender and skin tone are written over it, so a look cannot change
// either. That lets a test vary one of them while everything else in the configuration stays
// fixed.
AvatarConfig dressed(const QString& costume, const Change& look, qint64 gender = 0, qint64 skinTone = 1) {
    AvatarConfig c(costume, std::nullopt, {});
    look(c);
    c.gender = gender;
    c.skinTone = skinTone;
    return c;
}

// What a colour becomes at a pixel of a paint at scale times the design box
// under what a costume lays over its body: the superhero's faint aura, or the
// effect of the costume's tag (the monkey king's flames, the astro boy's
// glow, the samurai's shimmer), drawn by the shared blur over that colour.
QColor underOverlay(const QString& costume, const QColor& base, int x, int y, int scale = 1) {
    // The image is measured in device pixels and the painter is scaled, so the shapes below can be
    // given in design units. x and y are device pixels: at scale 2 a caller asks for design point
    // (50, 170) as (100, 340).
    QImage image(200 * scale, 280 * scale, QImage::Format_ARGB32_Premultiplied);
    // One flat colour over the whole image is enough, since the overlay is blended pixel by pixel
    // and the blur softens the overlay, not what lies beneath it. The neighbours of the probed
    // pixel therefore don't matter.
    image.fill(base);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Replaces the alpha of an opaque colour, so one colour can serve several strengths.
    const auto tinted = [](QRgb rgb, int alpha) {
        QColor c = argb(rgb);
        c.setAlpha(alpha);
        return c;
    };
    if (costume == QLatin1String("superhero")) {
        // Alpha 0x08 is 8 of 255, about 3 percent. Where the aura has its full strength it lifts
        // the red of the suit's 0x1565C0 from 21 to about 28, so a comparison with the bare suit
        // colour would be off.
        drawBlurredPath(p, chibi::circle(100, 150, 80), argb(0x08FFC107), 15);
    } else if (costume == QLatin1String("monkey_king")) {
        // Five columns of three circles, shrinking and fading upwards: y 260 with radius 5 and
        // alpha 70, then 242 with 3.8 and 55, then 224 with 2.6 and 40.
        for (const double fx : {65.0, 85.0, 100.0, 115.0, 135.0})
            for (int j = 0; j < 3; ++j)
                drawBlurredPath(p, chibi::circle(fx, 260 - 18 * j, 5 - 1.2 * j), tinted(0xFFFF9800, 70 - 15 * j), 4);
    } else if (costume == QLatin1String("astro_boy")) {
        // Two layers of one colour add up. Where both cover a pixel fully, alphas 20 and 15 leave
        // 235/255 × 240/255 of the base, so about 13 percent of the result is the glow.
        drawBlurredPath(p, chibi::oval(100, 160, 130, 200), tinted(0xFF00BCD4, 20), 15);
        drawBlurredPath(p, chibi::oval(100, 160, 100, 160), tinted(0xFF00BCD4, 15), 10);
    } else if (costume == QLatin1String("samurai")) {
        // Each streak is shifted 20 right and 8 down from the one before and is weaker by 5: the
        // first runs from (60, 100) to (70, 80) with alpha 40, the last from (140, 132) to (150,
        // 112) with alpha 20.
        for (int i = 0; i < 5; ++i) {
            QPainterPath streak;
            streak.moveTo(60 + 20 * i, 100 + 8 * i);
            streak.lineTo(70 + 20 * i, 80 + 8 * i);
            drawBlurredStroke(p, streak, chibi::linePen(tinted(0xFFFFFFFF, 40 - 5 * i), 1.5), 1);
        }
    }
    // Painting is finished before the pixel is read, so the result holds the whole overlay.
    p.end();
    return image.pixelColor(x, y);
}

// One point and the colour wanted there. The position is in design units, and the colour is the
// one before any aura or effect, which checkCostumeProbes() adds itself. Gender 0 is the boy and 1
// the girl; it matters for the school uniform, whose lower half differs.
struct CostumeProbe {
    const char* costume;
    const char* what;
    int x, y;
    QColor expected;
    int gender = 0;
};

// Probed at twice the design size, where the pixel of design point (x, y)
// lies wholly inside even the thinnest line a probe names.
void checkCostumeProbes(const std::vector<CostumeProbe>& probes) {
    // The whole figure is painted anew for each probe and each look, so a probe depends on no
    // other and can be added or removed alone.
    for (const CostumeProbe& probe : probes) {
        const QString id = QString::fromLatin1(probe.costume);
        // Design units become pixels of the 400 × 560 paint. The pixel at (2x, 2y) covers the
        // design square from x to x + 0.5 and y to y + 0.5, which is why thin lines can be probed.
        const int x = 2 * probe.x, y = 2 * probe.y;
        // The expected colour is worked out once for both looks: what the avatar wears every day
        // must not reach the costume's own pieces.
        const QColor expected = underOverlay(id, probe.expected, x, y, 2);
        for (const auto& [lookName, look] : {std::pair{"plain look", &plainLook}, std::pair{"other look", &otherLook}}) {
            const QImage image = paint(dressed(id, look, probe.gender), QSize(400, 560));
            const QColor got = image.pixelColor(x, y);
            // A distance of up to 3 leaves room for rounding when colours are blended. The check
            // doesn't stop the loop, so one run reports each probe that misses.
            EXPECT_LE(distance(got, expected), 3)
                << probe.costume << " " << probe.what << " over the " << lookName << " at (" << probe.x << ", "
                << probe.y << "): got " << describe(got) << ", expected " << describe(expected);
        }
    }
}

const QColor kWhite = argb(0xFFFFFFFF);
const QColor kBlack = argb(0xFF000000);

// Points are chosen to tell neighbouring pieces apart. Point (85, 248) is navy cloth on the boy
// and skin on the girl, so it shows which lower half was drawn. The glasses are probed at the top
// of the left ring and the bottom of the right one, 10 above and 10 below the bridge at y 82. The
// samurai's notch expects the ground colour, which fails if the skirt is filled straight across.
TEST(AvatarCostumes, SchoolUniformNinjaDetectiveSamuraiAndGadget) {
    // skin() stands for the tone that dressed() uses by default, so these probes hold as long as
    // both mean the same tone.
    const QColor k = skin(), navy = argb(0xFF1A237E), ninja = argb(0xFF1A1A2E), red = argb(0xFFF44336);
    const QColor samurai = argb(0xFF8B0000), kimono = argb(0xFF212121), gold = argb(0xFFDAA520);
    const QColor coat = argb(0xFF1565C0), hat = argb(0xFF424242);
    checkCostumeProbes({
        {"school_uniform", "trouser leg", 78, 230, navy},
        {"school_uniform", "trousers reach the shoes", 85, 248, navy},
        {"school_uniform", "skirt", 70, 225, navy, 1},
        {"school_uniform", "legs below the skirt", 85, 248, k, 1},
        {"school_uniform", "shoe", 80, 258, argb(0xFF1A1A1A)},
        {"school_uniform", "shoe", 80, 258, argb(0xFF1A1A1A), 1},
        {"school_uniform", "shirt", 80, 180, kWhite},
        {"school_uniform", "collar point", 84, 146, kWhite},
        {"school_uniform", "tie", 100, 170, argb(0xFFD32F2F)},
        {"school_uniform", "knot", 100, 150, argb(0xFFC62828)},
        {"school_uniform", "white sleeve", 52, 160, kWhite},
        {"school_uniform", "hand", 48, 176, k},
        {"ninja", "leg", 78, 215, ninja},
        {"ninja", "boot", 78, 256, ninja},
        {"ninja", "body", 72, 170, ninja},
        {"ninja", "sash", 100, 193, argb(0xFFE74C3C)},
        {"ninja", "sash tail", 136, 200, argb(0xFFE74C3C)},
        {"ninja", "sleeve", 52, 160, ninja},
        {"ninja", "hand", 152, 176, k},
        {"detective", "shorts", 80, 215, navy},
        {"detective", "shin", 80, 240, k},
        {"detective", "shoe", 75, 255, red},
        {"detective", "jacket", 70, 185, navy},
        {"detective", "shirt front", 100, 180, kWhite},
        {"detective", "bow tie wing", 88, 145, red},
        {"detective", "bow tie knot", 100, 145, red},
        {"detective", "sleeve", 50, 170, navy},
        {"detective", "hand low at the sleeve's end", 50, 198, k},
        {"detective", "glasses ring", 85, 72, kWhite},
        {"detective", "right glasses ring", 115, 92, kWhite},
        {"detective", "bridge", 100, 82, kWhite},
        {"samurai", "divided skirt", 70, 230, samurai},
        {"samurai", "the notch stays open", 96, 245, kGround},
        {"samurai", "footwear", 75, 258, argb(0xFF4E342E)},
        {"samurai", "kimono", 70, 170, kimono},
        {"samurai", "belt", 70, 195, gold},
        {"samurai", "sleeve", 150, 170, kimono},
        {"samurai", "hand", 50, 198, k},
        {"samurai", "helmet dome", 100, 40, argb(0xFF37474F)},
        {"samurai", "crest above the dome", 96, 15, gold},
        {"samurai", "brim", 100, 78, gold},
        {"gadget", "trousers", 80, 230, argb(0xFF616161)},
        {"gadget", "shoe", 75, 255, argb(0xFF37474F)},
        {"gadget", "coat", 70, 180, coat},
        {"gadget", "button", 100, 170, lighter(coat, 0.3)},
        {"gadget", "sleeve", 48, 170, coat},
        {"gadget", "hand", 152, 198, k},
        {"gadget", "hat brim", 60, 59, hat},
        {"gadget", "hat crown", 100, 40, lighter(hat, 0.1)},
        {"gadget", "antenna", 100, 10, argb(0xFF9E9E9E)},
        {"gadget", "antenna ball", 100, 1, argb(0xFFF44336)},
    });
}

// Translucent pieces are expected as a blend made by over(), with the lower colour second. The
// wing's tint has alpha 0x3C, 60 of 255, so the red channel goes from 141 towards 183 and ends
// near 151. The knee patch has a point on its line and one inside it that expects plain trouser
// colour, so a filled patch would fail.
TEST(AvatarCostumes, DragonKnightSuperheroMonkeyKingAstroBoyAndBobby) {
    const QColor k = skin(), steel = argb(0xFF546E7A), iron = argb(0xFF263238), knightGold = argb(0xFFFFA000);
    const QColor heroRed = argb(0xFFD32F2F), heroBlue = argb(0xFF1565C0), heroGold = argb(0xFFFFB300);
    const QColor monkey = argb(0xFFDAA520), orange = argb(0xFFF57F17), black = argb(0xFF212121);
    const QColor khaki = argb(0xFFD2B48C), brown = argb(0xFF5D4037);
    checkCostumeProbes({
        {"dragon_knight", "wing with its red tint", 42, 132, over(argb(0x3CB71C1C), argb(0xFF8D6E63))},
        {"dragon_knight", "greave", 78, 210, steel},
        {"dragon_knight", "knee plate", 84, 224, lighter(steel, 0.15)},
        {"dragon_knight", "boot", 75, 258, iron},
        {"dragon_knight", "breastplate", 68, 180, steel},
        {"dragon_knight", "inner plate", 90, 180, lighter(steel, 0.12)},
        {"dragon_knight", "emblem", 100, 171, knightGold},
        {"dragon_knight", "emblem ring", 100, 174, iron},
        {"dragon_knight", "dragon mark", 100, 163, iron},
        {"dragon_knight", "shoulder guard", 56, 143, lighter(steel, 0.15)},
        {"dragon_knight", "shoulder spike", 64, 140, knightGold},
        {"dragon_knight", "belt", 80, 198, iron},
        {"dragon_knight", "buckle", 100, 198, knightGold},
        {"dragon_knight", "gauntlet", 44, 188, iron},
        {"dragon_knight", "helmet shell", 80, 24, steel},
        {"dragon_knight", "crest", 100, 35, lighter(steel, 0.2)},
        {"dragon_knight", "visor bar", 80, 78, iron},
        {"dragon_knight", "nose guard", 100, 86, knightGold},
        {"dragon_knight", "left horn", 66, 20, knightGold},
        {"dragon_knight", "right horn", 134, 20, knightGold},
        {"superhero", "cape", 56, 230, heroRed},
        {"superhero", "cape beside the legs", 67, 225, heroRed},
        {"superhero", "leg", 80, 220, heroBlue},
        {"superhero", "boot", 80, 250, heroRed},
        {"superhero", "boot top", 80, 242, heroGold},
        {"superhero", "suit", 75, 180, heroBlue},
        {"superhero", "emblem", 92, 168, heroGold},
        {"superhero", "bolt", 100, 163, kWhite},
        {"superhero", "belt", 80, 200, heroGold},
        {"superhero", "buckle", 100, 200, darker(heroGold, 0.15)},
        {"superhero", "blue sleeve", 52, 160, heroBlue},
        {"superhero", "hand", 48, 176, k},
        {"superhero", "eye mask", 75, 80, heroBlue},
        {"superhero", "eye mask over the right eye", 120, 82, heroBlue},
        {"monkey_king", "trousers", 78, 215, orange},
        {"monkey_king", "stripe", 84, 212, over(argb(0x785D4037), orange)},
        {"monkey_king", "boot", 72, 252, monkey},
        {"monkey_king", "boot band", 84, 257, lighter(monkey, 0.3)},
        {"monkey_king", "armour", 70, 180, monkey},
        {"monkey_king", "sash", 120, 185, argb(0xFFC62828)},
        {"monkey_king", "medallion", 100, 163, argb(0xFFC62828)},
        {"monkey_king", "medallion centre", 100, 170, monkey},
        {"monkey_king", "sleeve", 50, 170, monkey},
        {"monkey_king", "hand", 150, 198, k},
        {"monkey_king", "circlet", 100, 62, monkey},
        {"monkey_king", "plume", 72, 40, argb(0xFFE65100)},
        {"monkey_king", "right plume", 128, 40, argb(0xFFE65100)},
        {"astro_boy", "boot shaft", 80, 220, heroRed},
        {"astro_boy", "sole", 80, 246, black},
        {"astro_boy", "body", 70, 180, black},
        {"astro_boy", "belt", 80, 196, argb(0xFF388E3C)},
        {"astro_boy", "chest light", 100, 165, argb(0xFF00BCD4)},
        {"astro_boy", "bare arm", 50, 160, k},
        {"astro_boy", "bare arm low", 150, 195, k},
        {"astro_boy", "hair spike", 82, 26, black},
        {"astro_boy", "right hair spike", 117, 26, black},
        {"bobby", "trousers", 78, 210, khaki},
        {"bobby", "knee patch", 84, 220, darker(khaki, 0.1)},
        {"bobby", "inside the patch", 84, 225, khaki},
        {"bobby", "shoe", 75, 255, brown},
        {"bobby", "shirt", 70, 185, khaki},
        {"bobby", "pocket", 79, 160, darker(khaki, 0.12)},
        {"bobby", "bare arm", 50, 160, k},
        {"bobby", "hat brim", 48, 62, brown},
        {"bobby", "hat crown", 100, 45, lighter(brown, 0.1)},
    });
}

// The pirate's coat has alpha 0xC8, 200 of 255, and over the white shirt comes to about (128, 105,
// 98). Its two panels are not mirror images: at y 190 the left one still covers x 87, while x 112
// on the other side already shows the shirt. Making the panels symmetrical would break one of
// these two probes.
TEST(AvatarCostumes, WizardAstronautRoyalAndPirate) {
    const QColor k = skin(), purple = argb(0xFF4A148C), wizardGold = argb(0xFFFFCA28);
    const QColor suit = argb(0xFFECEFF1), royalGold = argb(0xFFFFB300);
    const QColor brown = argb(0xFF5D4037), dark = argb(0xFF3E2723), coat = argb(0xC85D4037);
    checkCostumeProbes({
        {"wizard", "robe", 110, 240, purple},
        {"wizard", "robe's shaded edge", 58, 200, darker(purple, 0.1)},
        {"wizard", "faint star", 115, 210, over(argb(0x78FFCA28), purple)},
        {"wizard", "hem band", 100, 261, wizardGold},
        {"wizard", "belt", 100, 194, wizardGold},
        {"wizard", "wide sleeve", 47, 150, purple},
        {"wizard", "cuff", 17, 187, wizardGold},
        {"wizard", "hand", 28, 188, k},
        {"wizard", "right hand", 172, 188, k},
        {"wizard", "hat brim", 50, 38, darker(purple, 0.1)},
        {"wizard", "hat crown", 100, 20, purple},
        {"wizard", "hat band", 100, 38, wizardGold},
        {"wizard", "hat star", 100, 7, wizardGold},
        {"wizard", "sparkle", 178, 180, argb(0xFFFFF59D)},
        {"astronaut", "leg", 69, 215, suit},
        {"astronaut", "leg panel", 80, 215, lighter(suit, 0.3)},
        {"astronaut", "knee seam", 80, 228, argb(0xFFBDBDBD)},
        {"astronaut", "boot", 75, 252, argb(0xFF616161)},
        {"astronaut", "sole", 75, 261, argb(0xFF424242)},
        {"astronaut", "suit", 70, 190, suit},
        {"astronaut", "chest panel", 100, 180, argb(0xFFE0E0E0)},
        {"astronaut", "red light", 90, 165, argb(0xFFF44336)},
        {"astronaut", "green light", 100, 165, argb(0xFF4CAF50)},
        {"astronaut", "blue light", 110, 165, argb(0xFF1565C0)},
        {"astronaut", "mission patch", 78, 155, argb(0xFF1565C0)},
        {"astronaut", "collar ring", 100, 147, argb(0xFF9E9E9E)},
        {"astronaut", "glove", 40, 186, argb(0xFF757575)},
        {"astronaut", "helmet ring", 44, 90, argb(0xFFBDBDBD)},
        {"astronaut", "helmet ring top", 100, 18, argb(0xFFBDBDBD)},
        {"royal", "cape", 60, 220, darker(purple, 0.15)},
        {"royal", "hem band", 56, 255, argb(0xFFE57373)},
        {"royal", "ermine dot", 60, 256, kBlack},
        {"royal", "right ermine dot", 144, 256, kBlack},
        {"royal", "leg", 80, 220, argb(0xFF1A1A2E)},
        {"royal", "shoe", 78, 260, argb(0xFF1A1A1A)},
        {"royal", "shoe buckle", 84, 258, royalGold},
        {"royal", "tunic", 75, 175, purple},
        {"royal", "trim", 80, 145, royalGold},
        {"royal", "front seam", 100, 190, royalGold},
        {"royal", "brooch", 100, 159, royalGold},
        {"royal", "brooch ring", 100, 161, darker(royalGold, 0.15)},
        {"royal", "brooch centre", 100, 165, royalGold},
        {"royal", "epaulette", 70, 140, royalGold},
        {"royal", "purple sleeve", 52, 160, purple},
        {"royal", "hand", 48, 176, k},
        {"royal", "crown", 80, 30, royalGold},
        {"royal", "red jewel", 92, 18, argb(0xFFF44336)},
        {"royal", "blue jewel", 100, 14, argb(0xFF2196F3)},
        {"royal", "green jewel", 108, 18, argb(0xFF4CAF50)},
        {"royal", "crown band", 100, 37, darker(royalGold, 0.05)},
        {"pirate", "trousers", 80, 220, brown},
        {"pirate", "boot", 80, 255, dark},
        {"pirate", "boot cuff", 80, 246, argb(0xFF4E342E)},
        {"pirate", "shirt between stripes", 100, 152, kWhite},
        {"pirate", "stripe", 100, 156, argb(0xFFB71C1C)},
        {"pirate", "left coat panel", 80, 152, over(coat, kWhite)},
        {"pirate", "right coat panel", 125, 152, over(coat, kWhite)},
        {"pirate", "left panel's straight inner edge", 87, 190, over(coat, kWhite)},
        {"pirate", "right panel slants away from its mirror", 112, 190, kWhite},
        {"pirate", "belt", 80, 201, dark},
        {"pirate", "buckle", 100, 201, argb(0xFFFFB300)},
        {"pirate", "white sleeve", 52, 160, kWhite},
        {"pirate", "hand", 152, 176, k},
        {"pirate", "tricorn", 70, 30, dark},
        {"pirate", "brim edge", 100, 48, darker(dark, 0.1)},
        {"pirate", "skull", 100, 26, kWhite},
        {"pirate", "skull's eye", 97, 29, kBlack},
    });
}

// Rows from the bottom of the neck down: everything there is the body.
constexpr int kBelowNeck = 143;

// Compares the rows from from up to but not including to, and stops at the first that differs.
// Both images need the same size. Rows are pixels, which equal design units only in a paint at the
// design size.
bool sameRows(const QImage& a, const QImage& b, int from, int to) {
    for (int y = from; y < to; ++y) {
        // Cutting out a strip one pixel high lets a single image comparison cover the full width
        // of the row.
        if (a.copy(0, y, a.width(), 1) != b.copy(0, y, b.width(), 1)) return false;
    }
    return true;
}

// Equality here is exact, with no tolerance, so even one antialiased edge pixel of an everyday
// garment showing beside the costume fails the test.
TEST(AvatarCostumes, LookTheSameWhateverTheEverydayChoices) {
    for (const QString& id : kCostumes) {
        SCOPED_TRACE(id.toStdString());
        const QImage plain = paint(dressed(id, &plainLook));
        // Rows above kBelowNeck are left out because the two looks differ in hair, eyes, mouth,
        // blush and face shape, which may rightly change the picture there.
        EXPECT_TRUE(sameRows(plain, paint(dressed(id, &otherLook)), kBelowNeck, 280)) << "another everyday look";
        // A girl with a cut that has no long locks: only the school uniform's
        // lower half (skirt for trousers) changes.
        const auto shortHair = [](AvatarConfig& c) { c.hairStyle = 5; };
        // Hair style 5 is set because long locks would fall below the neck and make the rows
        // differ for a reason that has nothing to do with the costume.
        const QImage girlImage = paint(dressed(id, shortHair, 1));
        if (id == QLatin1String("school_uniform")) {
            // The two checks split the uniform at row 202. Above it boy and girl must match; from
            // there to row 255 they must differ somewhere, which catches a painter that ignores
            // the gender.
            EXPECT_TRUE(sameRows(plain, girlImage, kBelowNeck, 202)) << "a girl, above the skirt";
            EXPECT_FALSE(sameRows(plain, girlImage, 202, 256)) << "a girl wears the skirt";
        } else {
            EXPECT_TRUE(sameRows(plain, girlImage, kBelowNeck, 280)) << "a girl";
        }
    }
}

// Where a costume shows skin below the neck, as rectangles around the hands
// or arms; none for the dragon knight and the astronaut.
QList<QRect> skinShown(const QString& id) {
    // The square reaches one pixel further than the radius on each side, so the soft edge of a
    // hand still counts as inside. For centre 28 and radius 8 it starts at 19 and is 19 wide,
    // covering pixels 19 to 37.
    const auto around = [](int x, int y, int r) { return QRect(x - r - 1, y - r - 1, 2 * r + 3, 2 * r + 3); };
    const QList<QRect> everydayHands = {around(48, 177, 9), around(152, 177, 9)};
    // With an empty list each skin pixel below the neck counts as stray, and no region is required
    // to show skin.
    if (id == QLatin1String("dragon_knight") || id == QLatin1String("astronaut")) return {};
    if (id == QLatin1String("wizard")) return {around(28, 188, 8), around(172, 188, 8)};
    // These two costumes leave the arms bare, so the regions are tall strips, rows 149 to 201,
    // instead of squares around the hands.
    if (id == QLatin1String("astro_boy") || id == QLatin1String("bobby"))
        return {QRect(40, 149, 21, 53), QRect(140, 149, 21, 53)};
    if (id == QLatin1String("gadget")) return {around(48, 198, 8), around(152, 198, 8)};
    const QList<QRect> lowHands = {around(50, 198, 8), around(150, 198, 8)};
    if (id == QLatin1String("samurai") || id == QLatin1String("monkey_king")) return lowHands;
    // The shorts leave the shins bare, so two more regions join the hands: columns 73 to 95 and
    // 105 to 127, rows 229 to 251.
    if (id == QLatin1String("detective")) return lowHands + QList<QRect>{QRect(73, 229, 23, 23), QRect(105, 229, 23, 23)};
    // A costume added to kCostumes without a case above ends up here, and fails unless its hands
    // lie at (48, 177) and (152, 177).
    return everydayHands;  // the costumes whose sleeves and hands come from the arms routine
}

// Skin is found without knowing its colour: the same figure is painted in two skin tones, and a
// pixel that differs between the paints must have been touched by skin.
TEST(AvatarCostumes, SkinShowsOnlyWhereTheCostumeShowsIt) {
    for (const QString& id : kCostumes) {
        SCOPED_TRACE(id.toStdString());
        const QList<QRect> allowed = skinShown(id);
        // Over the tank top too: a costume keeps its own sleeves.
        for (const auto look : {&plainLook, &otherLook}) {
            const QImage light = paint(dressed(id, look, 0, 0));
            const QImage dark = paint(dressed(id, look, 0, 5));
            // Remembers which regions really showed skin. Without it a costume that lost its hands
            // would pass, as no pixel would then be stray.
            QList<bool> seen(allowed.size(), false);
            int stray = 0;
            for (int y = kBelowNeck; y < 280; ++y) {
                for (int x = 0; x < 200; ++x) {
                    if (light.pixel(x, y) == dark.pixel(x, y)) continue;
                    bool inside = false;
                    for (int i = 0; i < allowed.size(); ++i) {
                        // The loop goes on after a hit, so a pixel lying in two regions marks both
                        // as seen.
                        if (allowed[i].contains(x, y)) inside = seen[i] = true;
                    }
                    // The counter grows for pixels outside the regions alone, because the left
                    // side of the condition is tested first. The first three are reported by
                    // position, so that a wholly bare arm doesn't flood the output with thousands
                    // of lines.
                    if (!inside && stray++ < 3) ADD_FAILURE() << "skin at (" << x << ", " << y << ")";
                }
            }
            // Gives the full number of stray pixels, including those not reported one by one.
            EXPECT_EQ(stray, 0);
            for (int i = 0; i < allowed.size(); ++i) EXPECT_TRUE(seen[i]) << "no skin in region " << i;
        }
    }
}

// The everyday top style also feeds the arms routine, so a costume that shares this routine must
// override it; otherwise style 5 would leave its arms bare.
TEST(AvatarCostumes, CostumeSleevesOverTheTankTopAndBareArmsInEverydayClothes) {
    const auto tankTop = [](AvatarConfig& c) { c.topStyle = 5; };
    const auto tooHigh = [](AvatarConfig& c) { c.topStyle = 9; };
    // These are the five costumes whose trace in the dispatch test contains _drawArms. The
    // superhero's colour goes through underOverlay() because (52, 160) lies about 49 from the
    // aura's centre, well within its radius of 80.
    const struct {
        const char* id;
        QColor sleeve;
    } sleeved[] = {{"school_uniform", kWhite},
                   {"ninja", argb(0xFF1A1A2E)},
                   {"superhero", underOverlay(QStringLiteral("superhero"), argb(0xFF1565C0), 52, 160)},
                   {"royal", argb(0xFF4A148C)},
                   {"pirate", kWhite}};
    for (const auto& s : sleeved) {
        // The two lambdas have different types, so each is wrapped in Change to let them share one
        // list.
        for (const Change& look : {Change(tankTop), Change(tooHigh)}) {
            const QColor got = paint(dressed(QString::fromLatin1(s.id), look)).pixelColor(52, 160);
            EXPECT_LE(distance(got, s.sleeve), 3) << s.id << ": got " << describe(got);
        }
    }
    // The everyday tank top keeps its bare arms; every other top its sleeves.
    EXPECT_LE(distance(paint(make(tankTop)).pixelColor(52, 160), skin()), 3);
    // The counterpart without a costume: the default top must cover the same point that the tank
    // top leaves bare.
    EXPECT_LE(distance(paint(make({})).pixelColor(52, 160), top(0)), 3);
}

TEST(AvatarCostumes, PiecesAboveTheDesignBoxShowInATallerView) {
    // In a view 80 units taller than the design ratio the box sits 40 down,
    // so what lies above it is drawn, and only the view's edge cuts it.
    const auto at = [](const QString& id, double x, double y) {
        // The width still sets the scale at 1, and the spare height of 360 - 280 = 80 is shared
        // above and below. Design y -20 is therefore read from row 20. The sum must not fall below
        // 0, or the pixel would lie outside the image.
        return paint(dressed(id, &plainLook), QSize(200, 360)).pixelColor(int(x), int(y + 40));
    };
    EXPECT_LE(distance(at(QStringLiteral("wizard"), 100, -20), argb(0xFF4A148C)), 3) << "hat tip";
    // The limit is 12 instead of 3, since a pointed tip may cover its pixel only in part.
    EXPECT_LE(distance(at(QStringLiteral("dragon_knight"), 60, -1), argb(0xFFFFA000)), 12) << "horn tip";
    EXPECT_LE(distance(at(QStringLiteral("gadget"), 100, -3), argb(0xFFF44336)), 3) << "antenna ball";
    // Bare ground at -8 shows that the ball ends there, so the probe at -3 isn't passing because
    // of something larger behind it.
    EXPECT_EQ(at(QStringLiteral("gadget"), 100, -8), kGround) << "above the ball";
}

TEST(AvatarCostumes, DispatchOrderOnTheTrace) {
    // Some trace entries contain a space, such as the front and behind passes of the accessories.
    // Turning it into an underscore makes each entry one word, so the expected order can be
    // written as a single text with spaces between the entries.
    const auto traced = [](const AvatarConfig& config) {
        QStringList t = traceOf(config);
        for (QString& s : t) s.replace(QLatin1Char(' '), QLatin1Char('_'));
        return t;
    };
    // The head sequence is the same for each id in the table, everyday clothes included. It comes
    // after the body, so the head is painted over collars and shoulders.
    const QStringList head = split("neck _drawHead _drawHairBack _drawEyebrows _drawEyes _drawRoundEyes _drawMouth "
                                   "_drawBlush _drawHairFront _drawBoyBangs _drawEars _drawCostumeExtras");
    const QStringList close = split("_drawAllAccessories_front _drawAllEffects");
    // The body column shows two kinds of costume: some finish with the shared _drawArms, the
    // others have a single routine and no arms step. The extras follow the head, which is what
    // lets hats, helmets and masks cover hair and face.
    const struct {
        const char* id;
        const char* body;
        const char* extras;  // empty for none
    } costumes[] = {
        {"school_uniform", "_drawSchoolUniform _drawArms", ""},
        {"ninja", "_drawNinja _drawArms", ""},
        {"pirate", "_drawPirate _drawArms", "_drawPirateExtras"},
        {"royal", "_drawRoyal _drawArms", "_drawRoyalExtras"},
        {"astronaut", "_drawAstronaut", "_drawAstronautExtras"},
        {"wizard", "_drawWizard", "_drawWizardExtras"},
        {"superhero", "_drawSuperhero _drawArms", "_drawSuperheroExtras"},
        {"dragon_knight", "_drawDragonKnight", "_drawDragonKnightExtras"},
        {"monkey_king", "_drawMonkeyKing", "_drawMonkeyKingExtras"},
        {"astro_boy", "_drawAstroBoy", "_drawAstroBoyExtras"},
        {"bobby", "_drawBobby", "_drawBobbyExtras"},
        {"gadget", "_drawGadget", "_drawGadgetExtras"},
        {"samurai", "_drawSamurai", "_drawSamuraiExtras"},
        {"detective", "_drawDetective", "_drawDetectiveExtras"},
        // Ids are exact texts: anything else wears the everyday clothes.
        {"Ninja", "_drawLegs _drawShoes _drawTorso _drawArms", ""},
        {"ninja ", "_drawLegs _drawShoes _drawTorso _drawArms", ""},
        {"", "_drawLegs _drawShoes _drawTorso _drawArms", ""},
        {"space_cowboy", "_drawLegs _drawShoes _drawTorso _drawArms", ""},
    };
    for (const auto& c : costumes) {
        QStringList expected = split("shadow _drawAllAccessories_behind _drawCostumeBody");
        expected << split(c.body) << head;
        // Tests the first character, so a costume without extras adds no entry at all to the
        // expected list.
        if (*c.extras != 0) expected << QString::fromLatin1(c.extras);
        expected << close;
        // The costumes with an effect tag close with its effect.
        const QString id = QString::fromLatin1(c.id);
        // The tag's effect comes after _drawAllEffects and is the last entry, so it lies over the
        // finished figure. This is the layer that underOverlay() imitates.
        if (id == QLatin1String("monkey_king")) expected << QStringLiteral("_drawFlameEffect");
        if (id == QLatin1String("astro_boy")) expected << QStringLiteral("_drawGlowEffect");
        if (id == QLatin1String("samurai")) expected << QStringLiteral("_drawShimmerEffect");
        // Comparing the joined texts checks names, order and number of calls at once, so a routine
        // called twice fails as surely as one left out.
        EXPECT_EQ(traced(AvatarConfig(QString::fromLatin1(c.id), std::nullopt, {})).join(QLatin1Char(' ')),
                  expected.join(QLatin1Char(' ')))
            << '"' << c.id << '"';
    }
    // An unknown id draws exactly the everyday clothes of the configuration.
    for (const auto look : {&plainLook, &otherLook}) {
        // This configuration gets the look and nothing else, while dressed() also writes gender 0
        // and skin tone 1. The equality thus holds only while the defaults draw the same as those
        // two values.
        AvatarConfig everyday;
        look(everyday);
        EXPECT_EQ(paint(dressed(QStringLiteral("space_cowboy"), look)), paint(everyday));
    }
}

// The size 256 × 358 is no whole multiple of the design box, so edges and blurs fall between
// pixels and small differences would show.
TEST(AvatarCostumes, TheSamePictureOnEveryPaint) {
    for (const QString& id : {QStringLiteral("dragon_knight"), QStringLiteral("superhero"), QStringLiteral("astro_boy"),
                              QStringLiteral("wizard")}) {
        const AvatarConfig look = dressed(id, &otherLook, 1);
        // Starts from an empty cache, so the first paint has to compute its blurs and the second
        // can take them from the cache. Left out, the first paint might already use results from
        // an earlier test.
        clearSharedBlurCache();
        const QImage first = paint(look, QSize(256, 358));
        EXPECT_EQ(first, paint(look, QSize(256, 358))) << id.toStdString();
        // The picture itself is dropped. What counts is that another costume has used the cache at
        // the same size before the first one is painted again.
        paint(dressed(QStringLiteral("pirate"), &plainLook), QSize(256, 358));
        EXPECT_EQ(first, paint(look, QSize(256, 358))) << id.toStdString() << " after another costume";
        // The switch outlives this paint, so it must be turned back on below before the next
        // costume. The check between the two doesn't leave the function when it fails, so the
        // second call is still reached.
        setSharedBlurCacheEnabled(false);
        EXPECT_EQ(first, paint(look, QSize(256, 358))) << id.toStdString() << " without the blur cache";
        setSharedBlurCacheEnabled(true);
    }
}

TEST(AvatarCostumes, StarCornersTopPointFirstInnerAtTwoFifths) {
    // Centre (100, 8) and outer radius 6 put the top point at (100, 2), as y grows downwards.
    const std::array<QPointF, 10> corners = chibi::starCorners(100, 8, 6);
    EXPECT_NEAR(corners[0].x(), 100, 1e-9);
    EXPECT_NEAR(corners[0].y(), 2, 1e-9);
    for (int i = 0; i < 10; ++i) {
        // The offset from the centre is checked first for length and then for direction, so a
        // failure tells which of the two is wrong.
        const QPointF d = corners[size_t(i)] - QPointF(100, 8);
        // Even corners are the points at radius 6, odd ones the inner corners at 6 × 0.4 = 2.4.
        EXPECT_NEAR(std::hypot(d.x(), d.y()), i % 2 == 0 ? 6 : 2.4, 1e-9) << "corner " << i;
        // Clockwise on screen, a tenth of a turn apart, from straight up.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        // Uses the corner's own length, so a wrong radius doesn't also fail the direction. Corner
        // 1 stands at -90 + 36 = -54 degrees, which puts it at about (101.4, 6.1).
        EXPECT_NEAR(d.x(), std::hypot(d.x(), d.y()) * std::cos(angle), 1e-9) << "corner " << i;
        EXPECT_NEAR(d.y(), std::hypot(d.x(), d.y()) * std::sin(angle), 1e-9) << "corner " << i;
    }
    // Second corner: the inner one to the right of the top point.
    EXPECT_GT(corners[1].x(), 100);

    // Painted large and translucent over the ground.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A translucent colour shows how often a pixel is painted: overlapping parts would come out
    // stronger at the centre than one blend, and a hole would show the ground.
    const QColor translucent = argb(0x80FF0000);
    ChibiPainter::_drawStar(p, QPointF(100, 100), translucent, 80);
    p.end();
    EXPECT_LE(distance(image.pixelColor(100, 100), over(translucent, kGround)), 2) << "centre";
    // With radius 80 the top point is at y 20. Four units lower the star is about 1.4 wide on each
    // side of x 100, just enough to cover this pixel fully.
    EXPECT_LE(distance(image.pixelColor(100, 24), over(translucent, kGround)), 2) << "near the top point";
    EXPECT_EQ(image.pixelColor(100, 18), kGround) << "above the top point";
    // Between two points, beyond the inner corner at 32 from the centre.
    EXPECT_EQ(image.pixelColor(100 + int(50 * std::cos(-std::numbers::pi / 2 + std::numbers::pi / 5)),
                               100 + int(50 * std::sin(-std::numbers::pi / 2 + std::numbers::pi / 5))),
              kGround)
        << "between the top and the next point";
    // Straight down is corner 5, an inner one at 0.4 × 80 = 32 from the centre, so a point 60
    // below lies outside. A star drawn upside down would cover it.
    EXPECT_EQ(image.pixelColor(100, 160), kGround) << "below the centre lies a notch";
}

}  // namespace
}  // namespace quillon
