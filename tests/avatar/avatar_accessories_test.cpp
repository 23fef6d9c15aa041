// The accessory layer and the effects probed on the painted avatar: a point
// inside every vector accessory, auras behind the body and effects over it,
// wings under the body; downloaded pictures at their placements, fitted to a
// worn character, and only in the pass their layer names; the mirror pairs;
// the order of the passes, the pets and the effects from the trace; the tag
// set; the same picture on every paint.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/loomwork/shared_blur/shared_blur.h"
#include "tests/avatar/avatar_paint_probes.h"
#include "tests/support/fakes/fake_accessory_images.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace quillon {
namespace {

using namespace avatar_test;

using Worn = AvatarConfig::AccessoryMap;

QString q(const char* text) { return QString::fromUtf8(text); }

Worn one(const char* slot, const char* id) { return {{q(slot), q(id)}}; }

// Probes are given in design units and read from a paint at four times the
// design box, where a pixel is a quarter unit wide.
constexpr int kScale = 4;
QImage paintLarge(const AvatarConfig& config, const AccessoryImageSource* images = nullptr) {
    return paint(config, QSize(200 * kScale, 280 * kScale), true, images);
}
QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x * kScale), int(y * kScale)); }

// The colour of evenly spread stops at fraction t (held beyond the ends).
QColor along(std::initializer_list<QRgb> colours, double t) {
    const std::vector<QRgb> c(colours);
    t = std::clamp(t, 0.0, 1.0) * double(c.size() - 1);
    const size_t i = std::min(size_t(t), c.size() - 2);
    const double f = t - double(i);
    const QColor a = argb(c[i]), b = argb(c[i + 1]);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}
QColor mix(const QColor& a, const QColor& b, double f) {
    f = std::clamp(f, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}
double dist(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }
QColor withAlphaOf(QRgb rgb, int alpha) {
    QColor c = argb(rgb);
    c.setAlpha(alpha);
    return c;
}

// What base becomes at (x, y) under translucent blurred ovals (centre, width,
// height, colour, sigma), drawn by the shared blur at the probes' scale.
struct Glow {
    double x, y, w, h;
    QRgb colour;
    double sigma;
};
QColor underGlows(const QColor& base, std::initializer_list<Glow> glows, double x, double y) {
    QImage image(200 * kScale, 280 * kScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(base);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    for (const Glow& g : glows) {
        QPainterPath disc;
        disc.addEllipse(QPointF(g.x, g.y), g.w / 2, g.h / 2);
        drawBlurredPath(p, disc, argb(g.colour), g.sigma);
    }
    p.end();
    return at(image, x, y);
}

// The glow effect's two ovals.
const std::initializer_list<Glow> kGlowEffect = {{100, 160, 130, 200, 0x1400BCD4, 15}, {100, 160, 100, 160, 0x0F00BCD4, 10}};

struct AccessoryProbe {
    const char* what;
    Worn worn;
    double x, y;
    QColor expected;
};

void checkAccessoryProbes(const std::vector<AccessoryProbe>& probes) {
    for (const AccessoryProbe& probe : probes) {
        const QColor got = at(paintLarge(wearing(probe.worn)), probe.x, probe.y);
        EXPECT_LE(distance(got, probe.expected), 3)
            << probe.what << " at (" << probe.x << ", " << probe.y << "): got " << describe(got) << ", expected "
            << describe(probe.expected);
    }
}

TEST(AvatarAccessories, APointInsideEveryHatPetItemAndWing) {
    const Worn crown = one("hat", "crown_hat"), tiara = one("hat", "tiara");
    const QColor bunny = argb(0xFFF8BBD0), dragon = argb(0xFF4CAF50), cat = argb(0xFFFF8F00);
    checkAccessoryProbes({
        // Hats: bands and jewels.
        {"crown band", crown, 70.5, 50.5, along({0xFFFDD835, 0xFFDAA520, 0xFFB8860B}, (50.5 - 42) / 12)},
        {"crown red jewel", crown, 89.5, 31.5, argb(0xFFD32F2F)},
        {"crown blue jewel", crown, 112.5, 31.5, argb(0xFF1976D2)},
        {"crown green jewel", crown, 101.5, 25.5, argb(0xFF388E3C)},
        {"crown jewel shine", crown, 87, 29, over(withAlphaOf(0xFFFFFFFF, 180), argb(0xFFD32F2F))},
        {"tiara band", tiara, 100.5, 51.5, along({0xFFB0BEC5, 0xFFECEFF1, 0xFFB0BEC5}, (100.5 - 64) / 72)},
        {"tiara centre gem", tiara, 102.5, 30.5, argb(0xFFF06292)},
        {"tiara side gem", tiara, 116.1, 44, argb(0xFF18FFFF)},
        {"halo ring", one("hat", "halo_hat"), 124, 28, argb(0xFFFDD835)},
        {"santa brim under its soft shade", one("hat", "santa_hat"), 80.5, 57, over(argb(0x18000000), argb(0xFFFFFFFF))},
        {"santa cap", one("hat", "santa_hat"), 100.5, 30.5,
         mix(argb(0xFFD32F2F), argb(0xFFE53935), ((100.5 - 55) / 87 - 0.4) / 0.6)},
        // Pets: bodies and heads lit from the gradients' shifted centres.
        {"bunny body", one("companion", "pet_bunny"), 163.5, 255.5,
         mix(lighter(bunny, 0.15), bunny, dist(163.5, 255.5, 163, 255.5) / 7)},
        {"bunny head", one("companion", "pet_bunny"), 172.5, 246.5,
         mix(lighter(bunny, 0.2), bunny, dist(172.5, 246.5, 169.9, 247.2) / 7)},
        {"unicorn body", one("companion", "pet_unicorn"), 160.5, 258.5,
         mix(argb(0xFFFFFFFF), argb(0xFFF5F5F5), dist(160.5, 258.5, 163.4, 252) / 8)},
        {"unicorn head held beyond its radius", one("companion", "pet_unicorn"), 180.5, 251.5, argb(0xFFF5F5F5)},
        {"dragon body", one("companion", "pet_dragon"), 54.5, 151.5,
         mix(argb(0xFFA5D6A7), dragon, dist(54.5, 151.5, 48, 153.5) / 7)},
        {"dragon head", one("companion", "pet_dragon"), 43.5, 145.5, dragon},
        {"cat body", one("companion", "pet_cat"), 163.5, 255.5, mix(lighter(cat, 0.15), cat, dist(163.5, 255.5, 162.4, 252) / 8)},
        {"cat head", one("companion", "pet_cat"), 174.5, 253.5, cat},
        // Handheld items: blades, staffs, a star and a bloom.
        {"magic wand stick", one("weapon", "magic_wand"), 161, 148.5,
         along({0xFF6D4C41, 0xFF4E342E, 0xFF3E2723}, (148.5 - 125) / 45)},
        {"magic wand star under its glows", one("weapon", "magic_wand"), 169, 118,
         underGlows(argb(0xFFFFC107), {{169, 118, 20, 20, 0x28FFC107, 6}, {169, 118, 10, 10, 0x50FFF9C4, 3}}, 169, 118)},
        {"crystal sword blade", one("weapon", "sword"), 168.5, 140.5,
         along({0xFFECEFF1, 0xFFB0BEC5, 0xFF90A4AE}, (140.5 - 108) / 67)},
        {"crystal sword gem", one("weapon", "sword"), 164, 176.5, argb(0xFF26C6DA)},
        {"katana blade", one("weapon", "katana"), 168.5, 148.5,
         mix(argb(0xFFECEFF1), argb(0xFFE0E0E0), ((168.5 - 157) / 24 - 0.35) / 0.3)},
        {"dual katana right blade", one("weapon", "dual_katana"), 166.5, 148.5,
         along({0xFFB0BEC5, 0xFFECEFF1, 0xFFB0BEC5}, (166.5 - 156) / 26)},
        {"golden cudgel staff under its glow", one("weapon", "golden_cudgel"), 164.5, 145.5,
         underGlows(mix(argb(0xFFFDD835), argb(0xFFDAA520), ((164.5 - 147) / 31 - 0.3) / 0.4), kGlowEffect, 164.5, 145.5)},
        {"golden cudgel end cap dot", one("weapon", "golden_cudgel"), 175, 95, over(argb(0x96EF9A9A), argb(0xFFEF5350))},
        {"dragon lance blade", one("weapon", "dragon_lance"), 173.5, 70.5, along({0xFFCFD8DC, 0xFF78909C}, (70.5 - 55) / 30)},
        {"dragon lance gem", one("weapon", "dragon_lance"), 172, 87, argb(0xFFFDD835)},
        {"princess wand staff", one("weapon", "princess_wand"), 158.5, 150.5,
         along({0xFFF48FB1, 0xFFEC407A}, (150.5 - 113) / 60)},
        {"rose bloom", one("weapon", "rose_bouquet"), 158.5, 128.5,
         mix(argb(0xFFF44336), ChibiPainter::_darker(argb(0xFFF44336), 0.3), (dist(158.5, 128.5, 158, 134) / 7 - 0.5) / 0.5)},
        // Wings, where nothing of the avatar lies over them.
        {"bat wing membrane", one("wings", "bat_wings"), 42.5, 137.5,
         along({0xFF263238, 0xFF37474F, 0xFF455A64}, (137.5 - 105) / 53)},
        {"butterfly upper wing", one("wings", "butterfly_wings"), 30.5, 125.5,
         mix(argb(0xFF8E24AA), argb(0xFF4A148C), (17.5 / 19 - 0.6) / 0.4)},
        {"butterfly lower wing", one("wings", "butterfly_wings"), 40.5, 154.5,
         mix(argb(0xFFF4511E), argb(0xFFBF360C), (13.5 / 14 - 0.6) / 0.4)},
        {"butterfly right upper wing mirrored", one("wings", "butterfly_wings"), 169.5, 125.5,
         mix(argb(0xFF8E24AA), argb(0xFF4A148C), (17.5 / 19 - 0.6) / 0.4)},
    });
}

TEST(AvatarAccessories, AurasBehindTheBodyEffectsOverItAndTheBodyOverTheWingsInnerParts) {
    const QImage plain = paintLarge(AvatarConfig());
    const auto unchanged = [&](const Worn& worn, double x, double y) {
        return distance(at(paintLarge(wearing(worn)), x, y), at(plain, x, y)) <= 1;
    };
    // The torso hides every aura; beside the figure the aura shows.
    for (const char* aura : {"fire_aura", "sparkle_aura"}) {
        EXPECT_TRUE(unchanged(one("aura", aura), 100, 175)) << aura << " over the torso";
    }
    EXPECT_FALSE(unchanged(one("aura", "fire_aura"), 30, 150)) << "fire aura beside the figure";
    EXPECT_FALSE(unchanged(one("aura", "sparkle_aura"), 40, 140)) << "sparkle aura star";
    EXPECT_FALSE(unchanged(one("aura", "rainbow_aura"), 100, 150 - 1.1 * 65)) << "red ring above the head";
    // The rainbow aura's glow effect lies over the torso; its rings do not.
    const QColor torso = at(plain, 100, 175);
    EXPECT_LE(distance(at(paintLarge(wearing(one("aura", "rainbow_aura"))), 100, 175), underGlows(torso, kGlowEffect, 100, 175)),
              1)
        << "no rings over the torso, the glow over it";
    // The tiara's sparkle: the first star over the face, in amber at alpha 150.
    EXPECT_LE(distance(at(paintLarge(wearing(one("hat", "tiara"))), 60, 80), over(withAlphaOf(0xFFFFC107, 150), at(plain, 60, 80))), 3);
    // Where the arm covers the angel wing's inner part the sleeve shows.
    for (const char* wings : {"angel_wings", "fairy_wings", "bat_wings", "butterfly_wings"}) {
        EXPECT_TRUE(unchanged(one("wings", wings), 100, 170)) << wings << " under the torso";
    }
    EXPECT_TRUE(unchanged(one("wings", "angel_wings"), 58.5, 150.5)) << "angel wing root under the sleeve";
    EXPECT_FALSE(unchanged(one("wings", "angel_wings"), 52.5, 141.5)) << "angel wing beside the arm";
    EXPECT_FALSE(unchanged(one("wings", "fairy_wings"), 50, 125)) << "fairy wing beside the head";
    // Eyewear has no drawing of its own: without its picture nothing shows.
    for (const char* glasses : {"cool_shades", "star_glasses", "heart_glasses", "pixel_glasses", "round_glasses"}) {
        const Worn worn = one("eyewear", glasses);
        const QImage image = paint(wearing(worn));
        if (q(glasses) == QLatin1String("pixel_glasses")) {
            // Its glow effect is still drawn: only the torso's tint tells.
            EXPECT_NE(image, paint(AvatarConfig())) << glasses;
        } else {
            EXPECT_EQ(image, paint(AvatarConfig())) << glasses;
        }
    }
}

QStringList traced(const AvatarConfig& config, const AccessoryImageSource* images = nullptr) {
    QStringList t = traceOf(config, true, images);
    for (QString& s : t) s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return t;
}

// The trace's passes and accessory and effect routines, with the neck and
// the ears standing for the figure between them.
QStringList passes(const QStringList& trace) {
    static const QStringList markers = {QStringLiteral("_drawAllAccessories_behind"), QStringLiteral("neck"),
                                        QStringLiteral("_drawEars"), QStringLiteral("_drawCostumeExtras"),
                                        QStringLiteral("_drawAllAccessories_front"), QStringLiteral("_drawAllEffects"),
                                        QStringLiteral("_drawAccessoryImage"), QStringLiteral("_drawTiara")};
    static const QStringList items = {
        QStringLiteral("_drawRoseBouquet"),  QStringLiteral("_drawPrincessWand"), QStringLiteral("_drawDragonLance"),
        QStringLiteral("_drawKatana"),       QStringLiteral("_drawDualKatana"),   QStringLiteral("_drawGoldenCudgel"),
        QStringLiteral("_drawCloudCudgel"),  QStringLiteral("_drawFlameCudgel"),  QStringLiteral("_drawCrystalSword"),
        QStringLiteral("_drawMagicWand")};
    QStringList out;
    for (const QString& s : trace) {
        if (markers.contains(s) || items.contains(s) || s.startsWith(QLatin1String("_drawPet")) ||
            s.endsWith(QLatin1String("Hat")) || s.endsWith(QLatin1String("Wings")) || s.endsWith(QLatin1String("Aura")) ||
            s.endsWith(QLatin1String("Effect")))
            out << s;
    }
    return out;
}

TEST(AvatarAccessories, PassOrderPetsInListOrderAndEffectsLastFromTheTrace) {
    const struct {
        const char* what;
        AvatarConfig config;
        const char* expected;
    } cases[] = {
        {"auras, then wings, behind; the hat in front",
         wearing({{q("hat"), q("crown_hat")}, {q("wings"), q("angel_wings")}, {q("aura"), q("fire_aura")}}),
         "_drawAllAccessories_behind _drawFireAura _drawAngelWings neck _drawEars _drawAllAccessories_front _drawCrownHat "
         "_drawAllEffects"},
        {"the weapon first in the record still comes after the head",
         wearing({{q("weapon"), q("sword")}, {q("aura"), q("rainbow_aura")}, {q("wings"), q("bat_wings")}}),
         "_drawAllAccessories_behind _drawRainbowAura _drawBatWings neck _drawEars _drawAllAccessories_front "
         "_drawCrystalSword _drawAllEffects _drawGlowEffect"},
        {"the front pass in wearing order",
         wearing({{q("weapon"), q("katana")}, {q("hat"), q("halo_hat")}, {q("companion"), q("pet_cat")}}),
         "_drawAllAccessories_behind neck _drawEars _drawAllAccessories_front _drawKatana _drawHaloHat _drawPetCat "
         "_drawAllEffects _drawShimmerEffect"},
        {"pets at their places in list order, each pet's effect once",
         wearing({{q("companion"), q("pet_bunny,pet_unicorn, pet_cat,pet_dragon,pet_unicorn")}}),
         "_drawAllAccessories_behind neck _drawEars _drawAllAccessories_front _drawPetBunny _drawPetUnicorn _drawPetCat "
         "_drawPetDragon _drawPetUnicorn _drawAllEffects _drawSparkleEffect"},
        {"with a costume the front pass follows its head pieces",
         wearing({{q("weapon"), q("flame_cudgel")}, {q("wings"), q("fairy_wings")}}, q("monkey_king")),
         "_drawAllAccessories_behind _drawFairyWings neck _drawEars _drawCostumeExtras _drawAllAccessories_front "
         "_drawFlameCudgel _drawGoldenCudgel _drawAllEffects _drawFlameEffect _drawSparkleEffect"},
        {"a costume and its weapon sharing no tag: both effects in order",
         wearing({{q("weapon"), q("golden_cudgel")}}, q("monkey_king")),
         "_drawAllAccessories_behind neck _drawEars _drawCostumeExtras _drawAllAccessories_front _drawGoldenCudgel "
         "_drawAllEffects _drawFlameEffect _drawGlowEffect"},
        {"a second pet keeps the first pet's effect",
         wearing({{q("companion"), q("pet_unicorn,pet_cat")}}),
         "_drawAllAccessories_behind neck _drawEars _drawAllAccessories_front _drawPetUnicorn _drawPetCat _drawAllEffects "
         "_drawSparkleEffect"},
        {"an unknown slot is drawn in front", wearing({{q("cape"), q("tiara")}}),
         "_drawAllAccessories_behind neck _drawEars _drawAllAccessories_front _drawTiara _drawAllEffects _drawSparkleEffect"},
        {"ids are exact", wearing({{q("hat"), q("Crown_hat")}, {q("aura"), q("fire_aura ")}}),
         "_drawAllAccessories_behind neck _drawEars _drawAllAccessories_front _drawAllEffects"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passes(traced(c.config)).join(QLatin1Char(' ')), q(c.expected)) << c.what;
    }
}

// A picture in four coloured quadrants: red top left, blue top right,
// yellow bottom left, green bottom right.
QImage quadrants() {
    QImage image(40, 20, QImage::Format_ARGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 10, Qt::red);
    p.fillRect(20, 0, 20, 10, Qt::blue);
    p.fillRect(0, 10, 20, 10, Qt::yellow);
    p.fillRect(20, 10, 20, 10, Qt::green);
    return image;
}

AccessoryImageMeta placedAt(double x, double y, double w, double h, const char* layer = "front") {
    AccessoryImageMeta m;
    m.image = QStringLiteral("p.png");
    m.x = x;
    m.y = y;
    m.w = w;
    m.h = h;
    m.layer = q(layer);
    return m;
}

struct Pictures : test::FakeAccessoryImages {
    void place(const char* id, const AccessoryImageMeta& meta, const QImage& image = quadrants()) {
        images.insert(q(id), image);
        metas.put(q(id), meta);
    }
};

struct Spot {
    double x, y;
    QColor colour;
};

void expectSpots(const QImage& image, const std::vector<Spot>& spots, const char* what) {
    for (const Spot& s : spots) {
        EXPECT_LE(distance(at(image, s.x, s.y), s.colour), 2)
            << what << " at (" << s.x << ", " << s.y << "): got " << describe(at(image, s.x, s.y));
    }
}

TEST(AvatarAccessories, PicturesLandWhereTheirPlacementPutsThem) {
    const QColor red(Qt::red), blue(Qt::blue), yellow(Qt::yellow), green(Qt::green);
    const AvatarConfig crowned = wearing(one("hat", "crown_hat"));
    const QImage plain = paintLarge(AvatarConfig());
    // 80 x 40 at (60, 10): each quadrant 40 x 20.
    AccessoryImageMeta base = placedAt(60, 10, 80, 40);
    const auto with = [&](const AccessoryImageMeta& meta) {
        Pictures images;
        images.place("crown_hat", meta);
        return paintLarge(crowned, &images);
    };
    expectSpots(with(base), {{70, 20, red}, {130, 20, blue}, {70, 45, yellow}, {130, 45, green}}, "plain");

    AccessoryImageMeta split = base;
    split.splitGap = 20;
    split.rotation = 90;  // not applied to a split picture
    split.flipX = true;
    const QImage parted = with(split);
    expectSpots(parted, {{52, 20, red}, {52, 45, yellow}, {148, 20, blue}, {148, 45, green}}, "split");
    EXPECT_LE(distance(at(parted, 100, 40), at(plain, 100, 40)), 1) << "the gap shows what lies under it";

    AccessoryImageMeta quarter = base;
    quarter.rotation = 90;  // clockwise about the centre (100, 30)
    expectSpots(with(quarter), {{110, 10, red}, {110, 50, blue}, {90, 10, yellow}, {90, 50, green}}, "quarter turn");
    quarter.anchorX = 0;
    quarter.anchorY = 0;  // about the top left corner (60, 10)
    expectSpots(with(quarter), {{50, 20, red}, {50, 80, blue}, {30, 20, yellow}, {30, 80, green}}, "quarter turn about the corner");

    AccessoryImageMeta mirrored = base;
    mirrored.flipX = true;
    expectSpots(with(mirrored), {{70, 20, blue}, {130, 20, red}, {70, 45, green}}, "mirrored in place");
    mirrored.anchorX = 0;  // about the left edge: the picture lands left of x
    expectSpots(with(mirrored), {{40, 20, red}, {10, 20, blue}, {40, 45, yellow}}, "mirrored about the left edge");
    EXPECT_LE(distance(at(with(mirrored), 70, 20), at(plain, 70, 20)), 1);
    AccessoryImageMeta upside = base;
    upside.flipY = true;
    upside.anchorY = 1;  // about the bottom edge y 50
    expectSpots(with(upside), {{70, 80, red}, {70, 60, yellow}, {130, 80, blue}}, "mirrored about the bottom edge");
}

TEST(AvatarAccessories, AWornCharacterShiftsHatsAndEyewearByItsValuesAndItsOverrides) {
    const QColor red(Qt::red), yellow(Qt::yellow), blue(Qt::blue);
    Pictures images;
    images.place("crown_hat", placedAt(60, 10, 80, 40));
    images.place("round_glasses", placedAt(70, 70, 60, 20));
    images.place("sword", placedAt(150, 100, 40, 20));
    CharacterDef robot;
    robot.id = q("char_robot");
    robot.headY = 12;
    robot.eyeY = 6;
    images.characterList = {robot};
    const Worn worn = {{q("hat"), q("crown_hat")}, {q("eyewear"), q("round_glasses")}, {q("weapon"), q("sword")}};

    // The fit applies whether the character's picture is drawn or not.
    for (const bool pictureLoaded : {false, true}) {
        if (pictureLoaded) {
            QImage white(10, 10, QImage::Format_ARGB32);
            white.fill(Qt::white);
            images.characterImages.insert(robot.id, white);
            images.characterMetas.put(robot.id, placedAt(0, 0, 200, 280));
        }
        const char* what = pictureLoaded ? "over the character's picture" : "over the vector avatar";
        expectSpots(paintLarge(wearing(worn, std::nullopt, robot.id), &images),
                    {{70, 24, red}, {70, 59, yellow}, {75, 78, red}, {75, 93, yellow}, {155, 105, red}}, what);
        // Without the character nothing moves.
        expectSpots(paintLarge(wearing(worn), &images), {{70, 14, red}, {70, 47, yellow}, {75, 72, red}, {75, 87, yellow}},
                    what);
    }
    // An override adds its own shift, size, turn and mirroring.
    AccessoryOverrideDef tilt;
    tilt.dy = 3;
    tilt.dw = 40;
    tilt.flipX = true;
    robot.accessoryOverrides = {{q("crown_hat"), tilt}};
    AccessoryOverrideDef turn;  // no shift: only the turn
    turn.dRotation = 90;
    robot.accessoryOverrides.append({q("sword"), turn});
    images.characterList = {robot};
    expectSpots(paintLarge(wearing(worn, std::nullopt, robot.id), &images),
                // 120 wide at (60, 25), mirrored about its centre x 120.
                {{175, 30, red}, {65, 30, blue}, {175, 60, yellow},
                 // The sword turned a quarter about its centre (170, 110): red now top right.
                 {175, 96, red}, {175, 124, blue}},
                "with overrides");
    // Pets take no fit.
    images.place("pet_cat", placedAt(130, 200, 40, 20));
    expectSpots(paintLarge(wearing(one("companion", "pet_cat"), std::nullopt, robot.id), &images), {{135, 205, red}},
                "a pet");
}

TEST(AvatarAccessories, PicturesOnlyInThePassTheirLayerNamesAndPetsSideBySide) {
    const QColor red(Qt::red), green(Qt::green);
    Pictures images;
    images.place("pet_bunny", placedAt(130, 200, 40, 20));
    AccessoryImageMeta cat = placedAt(130, 200, 40, 20);
    cat.splitGap = 10;  // a later pet is drawn whole
    images.place("pet_cat", cat);
    const QImage pair = paintLarge(wearing(one("companion", "pet_bunny,pet_cat")), &images);
    expectSpots(pair, {{135, 205, red}, {165, 215, green}, {80, 200, red}, {110, 210, green}}, "two pets");
    // Only real pets are numbered: a lone pet after a stray comma keeps the first place.
    for (const char* value : {",pet_cat", " ,pet_cat", ",,pet_cat,", "pet_cat"}) {
        const QImage lone = paintLarge(wearing(one("companion", value)), &images);
        expectSpots(lone, {{126, 205, red}, {169, 215, green}}, value);
    }
    // A pet without a picture is drawn at its own place beside the pictured ones.
    const QStringList mixed = traced(wearing(one("companion", "pet_dragon,pet_cat")), &images);
    EXPECT_TRUE(mixed.contains(QStringLiteral("_drawPetDragon")));
    expectSpots(paintLarge(wearing(one("companion", "pet_dragon,pet_cat")), &images), {{80, 200, red}}, "after a vector pet");

    // Behind and front pictures: wings behind only, a pet behind only,
    // glasses wherever their layer says.
    Pictures layered;
    layered.place("angel_wings", placedAt(20, 140, 160, 40, "behind"));
    layered.place("round_glasses", placedAt(70, 75, 60, 20, "behind"));
    layered.place("pet_bunny", placedAt(40, 150, 40, 20, "behind"));
    layered.place("sword", placedAt(150, 100, 40, 20, "front"));
    const AvatarConfig worn = wearing({{q("wings"), q("angel_wings")},
                                       {q("eyewear"), q("round_glasses")},
                                       {q("companion"), q("pet_bunny")},
                                       {q("weapon"), q("sword")}});
    const QStringList t = traced(worn, &layered);
    EXPECT_EQ(passes(t).join(QLatin1Char(' ')),
              q("_drawAllAccessories_behind _drawAccessoryImage _drawAccessoryImage _drawAccessoryImage neck _drawEars "
                "_drawAllAccessories_front _drawAccessoryImage _drawAllEffects"));
    const QImage image = paintLarge(worn, &layered);
    const QImage plain = paintLarge(AvatarConfig());
    expectSpots(image, {{25, 145, red}, {175, 175, green}, {155, 105, red}}, "layers");
    EXPECT_LE(distance(at(image, 100, 160), at(plain, 100, 160)), 1) << "the body over the wings' picture";
    EXPECT_LE(distance(at(image, 80, 85), at(plain, 80, 85)), 1) << "the face over glasses placed behind";
    // Placed in front, the glasses show once they are loaded.
    layered.place("round_glasses", placedAt(70, 75, 60, 20, "front"));
    expectSpots(paintLarge(worn, &layered), {{75, 80, red}}, "glasses in front");
}

// Pixels of the worn image and of their mirror where the avatar without the
// accessory (but with the same effect, where another source gives it) leaves
// both on the ground: the accessory alone, which must be its own mirror.
// Pixels inside `skip` (design units) or its mirror are left out; with an
// edge, so are pixels within that many pixels of the ground (a drop shadow
// cast to one side).
void expectMirrored(const AvatarConfig& config, const AvatarConfig& without, int mirrorSum, const char* what,
                    QRectF skip = QRectF(), int edge = 0) {
    const QImage plain = paint(without, QSize(400, 560));
    const QImage worn = paint(config, QSize(400, 560));
    const auto skipped = [&](int x, int y) { return skip.contains(QPointF(x / 2.0, y / 2.0)); };
    const auto nearGround = [&](int x, int y) {
        for (int dy = -edge; dy <= edge; ++dy)
            for (int dx = -edge; dx <= edge; ++dx)
                if (worn.valid(x + dx, y + dy) && worn.pixelColor(x + dx, y + dy) == kGround) return true;
        return false;
    };
    int compared = 0, off = 0;
    for (int y = 0; y < worn.height(); ++y) {
        for (int x = 0; x < worn.width(); ++x) {
            const int m = mirrorSum - x;
            if (m < 0 || m >= worn.width() || skipped(x, y) || skipped(m, y)) continue;
            if (plain.pixelColor(x, y) != kGround || plain.pixelColor(m, y) != kGround) continue;
            if (worn.pixelColor(x, y) == kGround && worn.pixelColor(m, y) == kGround) continue;
            if (edge > 0 && (nearGround(x, y) || nearGround(m, y))) continue;
            ++compared;
            // The rasteriser's coverage of an edge and of its mirror may differ by a level or so.
            if (distance(worn.pixelColor(x, y), worn.pixelColor(m, y)) > 4 && off++ < 3)
                ADD_FAILURE() << what << ": (" << x << ", " << y << ") " << describe(worn.pixelColor(x, y)) << " vs ("
                              << m << ", " << y << ") " << describe(worn.pixelColor(m, y));
        }
    }
    EXPECT_GT(compared, 250) << what;
    EXPECT_EQ(off, 0) << what;
}

TEST(AvatarAccessories, WingPairsMirrorAboutTheCentreAndTheDualKatanasAboutTheirAnchors) {
    // At twice the design size pixel x mirrors to 399 - x about x 100, and to
    // 405 - x about x 101.5, the middle of the katanas' anchors 44 and 159.
    expectMirrored(wearing(one("wings", "angel_wings")), AvatarConfig(), 399, "angel_wings");
    expectMirrored(wearing(one("wings", "butterfly_wings")), AvatarConfig(), 399, "butterfly_wings");
    // The fairy wings' sparkle effect comes with the unicorn to both pictures.
    expectMirrored(wearing({{q("wings"), q("fairy_wings")}, {q("companion"), q("pet_unicorn")}}),
                   wearing(one("companion", "pet_unicorn")), 399, "fairy_wings");
    // The bat wings' drop shadow falls to the lower right on both sides.
    expectMirrored(wearing(one("wings", "bat_wings")), AvatarConfig(), 399, "bat_wings", QRectF(), 3);
    // The katanas' speed lines lie at the avatar's left only.
    expectMirrored(wearing(one("weapon", "dual_katana")), AvatarConfig(), 405, "dual_katana", QRectF(27, 127, 31, 97));
}

TEST(AvatarAccessories, TheSamePictureOnEveryPaint) {
    Pictures images;
    images.place("crown_hat", placedAt(60, 10, 80, 40));
    AccessoryImageMeta turned = placedAt(150, 100, 40, 20);
    turned.rotation = 30;
    images.place("sword", turned);
    const AvatarConfig heavy = wearing({{q("aura"), q("fire_aura")},
                                        {q("wings"), q("angel_wings")},
                                        {q("weapon"), q("flame_cudgel")},
                                        {q("companion"), q("pet_dragon,pet_unicorn")},
                                        {q("hat"), q("crown_hat")}},
                                       q("monkey_king"));
    clearSharedBlurCache();
    const QImage first = paint(heavy, QSize(256, 358), true, &images);
    EXPECT_EQ(first, paint(heavy, QSize(256, 358), true, &images));
    paint(wearing(one("aura", "rainbow_aura")), QSize(256, 358));
    EXPECT_EQ(first, paint(heavy.copyWith(), QSize(256, 358), true, &images)) << "after another look";
    setSharedBlurCacheEnabled(false);
    EXPECT_EQ(first, paint(heavy, QSize(256, 358), true, &images)) << "without the blur cache";
    setSharedBlurCacheEnabled(true);
}

TEST(AvatarAccessories, TagsOfTheCostumeAndTheWornAccessoriesOnlyBuiltInOnesEachOnce) {
    const auto effects = [](const AvatarConfig& config, const AccessoryImageSource* images = nullptr) {
        const QStringList t = traced(config, images);
        return t.mid(t.indexOf(QStringLiteral("_drawAllEffects")) + 1).join(QLatin1Char(' '));
    };
    EXPECT_EQ(effects(wearing(one("weapon", "flame_cudgel"), q("monkey_king"))), q("_drawFlameEffect"))
        << "a costume and a weapon sharing a tag";
    EXPECT_EQ(effects(wearing({{q("companion"), q("pet_unicorn")}, {q("hat"), q("tiara")}})), q("_drawSparkleEffect"));
    EXPECT_EQ(effects(wearing({{q("weapon"), q("dual_katana")}, {q("aura"), q("rainbow_aura")}}, q("samurai"))),
              q("_drawShimmerEffect _drawTrailEffect _drawGlowEffect"));
    // A downloaded accessory gives no tag, even with one in the manifest.
    Pictures images;
    AccessoryDef remote;
    remote.id = q("rocket_pack");
    remote.category = AccessoryCategory::wings;
    remote.effectTag = q("flames");
    images.remoteDefs = {remote};
    EXPECT_EQ(effects(wearing(one("wings", "rocket_pack")), &images), QString());
    // A character's picture keeps its accessories' effects.
    images.characterImages.insert(q("char_robot"), quadrants());
    images.characterMetas.put(q("char_robot"), placedAt(40, 40, 120, 200));
    const AvatarConfig robot = wearing(one("weapon", "katana"), std::nullopt, q("char_robot"));
    EXPECT_EQ(traced(robot, &images).join(QLatin1Char(' ')),
              q("shadow _drawAllAccessories_behind _drawAccessoryImage _drawAllAccessories_front _drawKatana "
                "_drawAllEffects _drawShimmerEffect"));
}

}  // namespace
}  // namespace quillon
