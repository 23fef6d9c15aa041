// Contact sheets of the avatar painter for people to look at: every style of
// every family, both genders and every palette entry, on a light and a dark
// ground, written under the build folder (pictures/avatar/).

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_config/avatar_catalogue.h"
#include "tests/avatar/avatar_paint_probes.h"
#include "tests/support/fakes/fake_accessory_images.h"
#include "tests/support/test_helpers.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace quillon {
namespace {

using avatar_test::wearing;

// One picture on a sheet: the text under it and the look to paint. The row builders below fill
// these and sheet() lays them out.
struct Cell {
    QString label;
    AvatarConfig config;
};

// One row of cells per entry; each cell an avatar at 110 × 154 with its label.
QImage sheet(const QList<QList<Cell>>& rows, const QColor& ground, const QColor& ink,
             const AccessoryImageSource* images = nullptr) {
    // 110 × 154 has the same 5 : 7 shape as the 200 × 280 design box, a scale of 0.55, so an
    // avatar fills its cell. The label gets its own 16 pixels below.
    constexpr int kW = 110, kH = 154, kLabel = 16;
    // The widest row sets the width of the sheet. Shorter rows leave bare ground at their right
    // end.
    int columns = 0;
    for (const auto& r : rows) columns = std::max(columns, int(r.size()));
    QImage image(columns * kW, int(rows.size()) * (kH + kLabel), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    QFont f(QStringLiteral("Inter"));
    // A size in pixels keeps the labels within their 16-pixel strip whatever the resolution of the
    // image is.
    f.setPixelSize(10);
    p.setFont(f);
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            const Cell& c = rows[y][x];
            // Saving and restoring around each cell undoes the shift and the pen. Without it the
            // shifts would add up and later cells would drift off the sheet.
            p.save();
            // Moves the origin to the cell's corner, so both the painter and the label work from
            // zero. The third cell of the second row starts at 220, 170.
            p.translate(x * kW, y * (kH + kLabel));
            // With no image source given, the accessories come out as the painter's own drawings;
            // with one, its pictures can take their place.
            ChibiPainter(c.config, true, images).paint(p, QSizeF(kW, kH));
            p.setPen(ink);
            p.drawText(QRectF(0, kH, kW, kLabel), Qt::AlignCenter, c.label);
            p.restore();
        }
    }
    return image;
}

// Builds a look from the defaults and applies one change, so a cell differs from its neighbours
// only in the fields the change names. The change runs before this returns, which is why callers
// may capture their loop variables by reference.
AvatarConfig with(const std::function<void(AvatarConfig&)>& change) {
    AvatarConfig c;
    change(c);
    return c;
}

// Gives eleven rows: hair, tops and lower halves for the boy, the same three for the girl, then
// one row each for faces, eyes, brows, mouths and blush. The mouths row is the widest with eight
// cells, so the sheet is 880 × 1870 pixels.
QList<QList<Cell>> styleRows() {
    QList<QList<Cell>> rows;
    for (const int gender : {0, 1}) {
        const QString g = gender ? QStringLiteral("girl") : QStringLiteral("boy");
        QList<Cell> hair, tops;
        // Style and colour advance together, so six cells show six hair styles and six hair
        // colours.
        for (int s = 0; s < 6; ++s)
            hair << Cell{g + QStringLiteral(" hair %1").arg(s), with([&](AvatarConfig& c) {
                             c.gender = gender;
                             c.hairStyle = s;
                             c.hairColor = s;
                         })};
        for (int s = 0; s < 6; ++s)
            tops << Cell{g + QStringLiteral(" top %1").arg(s), with([&](AvatarConfig& c) {
                             c.gender = gender;
                             c.topStyle = s;
                             // The colour runs one ahead of the style: style 0 has colour 1 and
                             // style 5 has colour 6.
                             c.topColor = s + 1;
                         })};
        rows << hair << tops;
        QList<Cell> lower;
        // Trousers and shoes do not overlap in what they show, so one cell carries a style of
        // each. The label uses the same marker twice, and a single arg() fills both places.
        for (int s = 0; s < 4; ++s)
            lower << Cell{g + QStringLiteral(" bottom %1 shoe %1").arg(s), with([&](AvatarConfig& c) {
                              c.gender = gender;
                              c.bottomStyle = s;
                              c.shoeStyle = s;
                              c.bottomColor = s + 1;
                              c.shoeColor = s + 1;
                          })};
        rows << lower;
    }
    QList<Cell> faces, eyes, brows, mouths, blush;
    for (int s = 0; s < 4; ++s)
        faces << Cell{QStringLiteral("face %1").arg(s), with([&](AvatarConfig& c) { c.faceShape = s; })};
    // The eyes are shown on the girl only, with the colour changing along with the style.
    for (int s = 0; s < 5; ++s)
        eyes << Cell{QStringLiteral("eyes %1 girl").arg(s), with([&](AvatarConfig& c) {
                         c.eyeStyle = s;
                         c.eyeColor = s;
                         c.gender = 1;
                     })};
    for (int s = 0; s < 4; ++s)
        brows << Cell{QStringLiteral("brows %1").arg(s), with([&](AvatarConfig& c) { c.eyebrowStyle = s; })};
    // Gender is the inner loop, so the boy and the girl with the same mouth stand next to each
    // other.
    for (int s = 0; s < 4; ++s)
        for (const int gender : {0, 1})
            mouths << Cell{QStringLiteral("mouth %1 %2").arg(s).arg(gender ? "girl" : "boy"), with([&](AvatarConfig& c) {
                               c.mouthStyle = s;
                               c.gender = gender;
                           })};
    for (int s = 0; s < 3; ++s)
        blush << Cell{QStringLiteral("blush %1").arg(s), with([&](AvatarConfig& c) { c.blushStyle = s; })};
    rows << faces << eyes << brows << mouths << blush;
    return rows;
}

// One row for each palette, with a cell for each of its entries. Where a palette has more entries
// than the garment has styles, the styles repeat, so that colours are also seen on different
// shapes.
QList<QList<Cell>> paletteRows() {
    QList<QList<Cell>> rows;
    // The setter receives the look and the entry's index. It decides which field takes the colour
    // and whether a style or the gender changes with it.
    const auto row = [&](const QString& name, AvatarPalette palette, const std::function<void(AvatarConfig&, int)>& set) {
        QList<Cell> cells;
        // The count comes from the palette itself, so an added colour appears on the sheet without
        // a change here.
        for (int i = 0; i < avatarPalette(palette).size(); ++i)
            cells << Cell{name + QStringLiteral(" %1").arg(i), with([&](AvatarConfig& c) { set(c, i); })};
        rows << cells;
    };
    row(QStringLiteral("skin"), AvatarPalette::Skin, [](AvatarConfig& c, int i) { c.skinTone = i; });
    row(QStringLiteral("hair"), AvatarPalette::Hair, [](AvatarConfig& c, int i) {
        c.hairColor = i;
        // Even entries are shown on the boy and odd ones on the girl.
        c.gender = i % 2;
    });
    row(QStringLiteral("eye"), AvatarPalette::Eye, [](AvatarConfig& c, int i) {
        c.eyeColor = i;
        // One fixed eye style, so that the cells differ in colour alone.
        c.eyeStyle = 1;
    });
    row(QStringLiteral("top"), AvatarPalette::Top, [](AvatarConfig& c, int i) {
        c.topColor = i;
        // Wraps over the six top styles: entry 5 is shown on style 5 and entry 6 on style 0 again.
        // Bottoms and shoes below do the same over four styles.
        c.topStyle = i % 6;
    });
    row(QStringLiteral("bottom"), AvatarPalette::Bottom, [](AvatarConfig& c, int i) {
        c.bottomColor = i;
        c.bottomStyle = i % 4;
    });
    row(QStringLiteral("shoe"), AvatarPalette::Shoe, [](AvatarConfig& c, int i) {
        c.shoeColor = i;
        c.shoeStyle = i % 4;
    });
    return rows;
}

TEST(AvatarContactSheets, EveryStyleAndColourOnLightAndDarkGrounds) {
    // Each set of rows is built once and painted on both grounds, which gives four files, from
    // avatar/styles_light.png to avatar/palettes_dark.png. The test checks only that they can be
    // saved; judging the pictures is left to people.
    for (const auto& [name, rows] : {std::pair{QStringLiteral("styles"), styleRows()},
                                     std::pair{QStringLiteral("palettes"), paletteRows()}}) {
        for (const bool dark : {false, true}) {
            // The ink changes with the ground, or the labels could not be read on the dark sheet.
            const QImage image = dark ? sheet(rows, QColor(0x1E, 0x1E, 0x2A), Qt::white)
                                      : sheet(rows, QColor(0xF7, 0xF5, 0xF0), Qt::black);
            const QString file = QStringLiteral("avatar/%1_%2.png").arg(name, dark ? "dark" : "light");
            ASSERT_TRUE(image.save(test::picturePath(file))) << file.toStdString();
        }
    }
    // Two looks large, to see the detail of every shape.
    AvatarConfig wavy;
    // Fields that are not set here keep their defaults, as in the cells above.
    wavy.gender = 1;
    wavy.hairStyle = 1;
    wavy.eyeStyle = 1;
    wavy.topStyle = 1;
    wavy.bottomStyle = 2;
    wavy.shoeStyle = 2;
    AvatarConfig varsity;
    varsity.hairStyle = 4;
    varsity.topStyle = 4;
    varsity.topColor = 4;
    varsity.bottomStyle = 3;
    varsity.shoeStyle = 1;
    varsity.blushStyle = 2;
    for (const auto& [name, look] : {std::pair{QStringLiteral("girl_wavy_hoodie"), wavy},
                                     std::pair{QStringLiteral("boy_messy_varsity"), varsity}}) {
        // Three times the 200 × 280 design box, so the look fills the image.
        QImage image(600, 840, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xF7, 0xF5, 0xF0));
        QPainter p(&image);
        ChibiPainter(look, true).paint(p, QSizeF(600, 840));
        // Painting has to end before the image is saved, so that everything drawn is in it and the
        // painter has let go of it.
        p.end();
        ASSERT_TRUE(image.save(test::picturePath(QStringLiteral("avatar/detail_%1.png").arg(name))));
    }
    // The painter at the sizes the app shows it: a square tile and a tall view.
    AvatarConfig girl;
    girl.gender = 1;
    girl.hairStyle = 2;
    // In the square sizes the height sets the scale: at 120 × 120 the 200-unit width of the design
    // takes about 86 pixels and the rest stays white. The two tall sizes are close to the design's
    // own 5 : 7 shape.
    for (const QSize size : {QSize(36, 36), QSize(120, 120), QSize(256, 358), QSize(220, 308)}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        ChibiPainter(girl, true).paint(p, QSizeF(size));
        p.end();
        ASSERT_TRUE(image.save(test::picturePath(QStringLiteral("avatar/size_%1x%2.png").arg(size.width()).arg(size.height()))));
    }
}

// Every drawn costume on a row: a boy and a girl in three skin tones over the
// default look, then the same six over a look that differs in every style and
// colour (the tank top among them).
QList<QList<Cell>> costumeRows() {
    // The ids are written out here, so a costume added to the catalogue reaches the sheets only
    // when it is added to this list as well.
    const QStringList costumes = {
        QStringLiteral("school_uniform"), QStringLiteral("ninja"),     QStringLiteral("detective"),
        QStringLiteral("samurai"),        QStringLiteral("gadget"),    QStringLiteral("dragon_knight"),
        QStringLiteral("superhero"),      QStringLiteral("monkey_king"), QStringLiteral("astro_boy"),
        QStringLiteral("bobby"),          QStringLiteral("wizard"),    QStringLiteral("astronaut"),
        QStringLiteral("royal"),          QStringLiteral("pirate"),
    };
    QList<QList<Cell>> rows;
    for (const QString& id : costumes) {
        QList<Cell> row;
        // The loops fix the column order: look, then gender, then skin tone. The girl with skin
        // tone 3 over the second look is at index 6 + 3 + 1 = 10 of the twelve.
        for (const bool other : {false, true}) {
            for (const int gender : {0, 1}) {
                for (const int skinTone : {0, 3, 5}) {
                    // The arguments are the costume, the downloaded character and the accessories.
                    // Only the costume is set, so nothing else covers it.
                    AvatarConfig c(id, std::nullopt, {});
                    c.gender = gender;
                    c.skinTone = skinTone;
                    // The second look changes what lies under the costume. Wherever the two halves
                    // of a row differ, the look shows through or around the costume.
                    if (other) {
                        c.hairStyle = 2;
                        c.hairColor = 4;
                        c.eyeStyle = 1;
                        c.eyeColor = 3;
                        c.topStyle = 5;
                        c.topColor = 2;
                        c.bottomStyle = 2;
                        c.bottomColor = 5;
                        c.shoeStyle = 1;
                        c.shoeColor = 4;
                        c.faceShape = 2;
                    }
                    // Ids are cut to twelve characters to fit the cell: school_uniform on a girl
                    // with skin tone 3 over the second look reads "school_unifo g3 tank".
                    row << Cell{QStringLiteral("%1 %2%3%4")
                                    .arg(id.left(12), gender ? QStringLiteral("g") : QStringLiteral("b"))
                                    .arg(skinTone)
                                    .arg(other ? QStringLiteral(" tank") : QString()),
                                c};
                }
            }
        }
        rows << row;
    }
    return rows;
}

TEST(AvatarContactSheets, EveryCostumeOnBothGendersAndThreeSkinTonesOverTwoLooks) {
    for (const bool dark : {false, true}) {
        // Twelve cells in each of fourteen rows make a sheet of 1320 × 2380 pixels.
        const QImage image = dark ? sheet(costumeRows(), QColor(0x1E, 0x1E, 0x2A), Qt::white)
                                  : sheet(costumeRows(), QColor(0xF7, 0xF5, 0xF0), Qt::black);
        const QString file = QStringLiteral("avatar/costumes_%1.png").arg(dark ? "dark" : "light");
        ASSERT_TRUE(image.save(test::picturePath(file))) << file.toStdString();
    }
    // Three costumes large, in a view taller than the design box, so the
    // pieces above it show.
    for (const QString& id : {QStringLiteral("wizard"), QStringLiteral("dragon_knight"), QStringLiteral("pirate")}) {
        // At a width of 600 the design box is 840 pixels high, which leaves 200 pixels of the 1040
        // for what reaches beyond it.
        QImage image(600, 1040, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xF7, 0xF5, 0xF0));
        QPainter p(&image);
        ChibiPainter(AvatarConfig(id, std::nullopt, {}), true).paint(p, QSizeF(600, 1040));
        p.end();
        ASSERT_TRUE(image.save(test::picturePath(QStringLiteral("avatar/detail_costume_%1.png").arg(id))));
    }
}

// Puts an accessory into the slot named after its category, the form in which a configuration
// keeps what is worn.
AvatarConfig::AccessoryMap slot(const AccessoryDef& a) { return {{accessoryCategoryName(a.category), a.id}}; }

// Every drawn accessory alone, six to a row; then pairs across the slots.
QList<QList<Cell>> accessoryRows() {
    QList<QList<Cell>> rows;
    QList<Cell> row;
    // Runs over the catalogue, so a new accessory gets its cell by itself, unlike the pairs below,
    // which are chosen by hand.
    for (const AccessoryDef& a : builtInAccessories()) {
        if (a.category == AccessoryCategory::eyewear) continue;  // drawn from their pictures only
        row << Cell{a.id, wearing(slot(a))};
        if (row.size() == 6) {
            rows << row;
            row.clear();
        }
    }
    // Keeps the last row when it has fewer than six cells; the loop above stores only full ones.
    if (!row.isEmpty()) rows << row;
    // Takes slot, id, slot, id. Each id is cut to eight characters in the label, so crown_hat with
    // angel_wings reads "crown_ha+angel_wi".
    const auto pair = [](const char* a, const char* b, const char* c, const char* d) {
        return Cell{QStringLiteral("%1+%2").arg(QLatin1String(b).left(8), QLatin1String(d).left(8)),
                    wearing({{QString::fromLatin1(a), QString::fromLatin1(b)}, {QString::fromLatin1(c), QString::fromLatin1(d)}})};
    };
    rows << QList<Cell>{pair("hat", "crown_hat", "wings", "angel_wings"), pair("aura", "fire_aura", "weapon", "sword"),
                        pair("wings", "bat_wings", "weapon", "dual_katana"), pair("hat", "tiara", "aura", "rainbow_aura"),
                        pair("wings", "fairy_wings", "companion", "pet_unicorn"), pair("hat", "halo_hat", "weapon", "princess_wand")};
    // The companion slot can hold several pets, separated by commas. These cells show how two and
    // three of them share the space with another accessory.
    rows << QList<Cell>{pair("companion", "pet_cat,pet_dragon", "hat", "santa_hat"),
                        pair("companion", "pet_bunny,pet_cat,pet_unicorn", "aura", "sparkle_aura"),
                        pair("wings", "butterfly_wings", "weapon", "rose_bouquet"),
                        pair("aura", "sparkle_aura", "weapon", "magic_wand"),
                        pair("weapon", "katana", "wings", "bat_wings"), pair("weapon", "dragon_lance", "hat", "crown_hat")};
    return rows;
}

// The heaviest looks: costumes with their own weapons, wings, an aura and
// two pets, on both genders.
QList<QList<Cell>> costumeAccessoryRows() {
    // Pairs each costume with a weapon. The order matters outside this function: the large picture
    // at the end of the accessory test takes the first entry.
    const struct {
        const char* costume;
        const char* weapon;
    } looks[] = {{"monkey_king", "flame_cudgel"}, {"monkey_king", "cloud_cudgel"}, {"samurai", "dual_katana"},
                 {"samurai", "katana"},          {"dragon_knight", "dragon_lance"}, {"wizard", "magic_wand"},
                 {"royal", "princess_wand"},     {"astro_boy", "sword"},          {"pirate", "golden_cudgel"}};
    QList<QList<Cell>> rows;
    // Gives two rows of nine cells, the boy's first and the girl's second, with the same costume
    // and weapon above each other.
    for (const int gender : {0, 1}) {
        QList<Cell> row;
        for (const auto& l : looks) {
            // Everything but the weapon and the costume is the same in each cell, so differences
            // along a row come from those two.
            AvatarConfig c = wearing({{QStringLiteral("hat"), QStringLiteral("halo_hat")},
                                      {QStringLiteral("wings"), QStringLiteral("angel_wings")},
                                      {QStringLiteral("weapon"), QString::fromLatin1(l.weapon)},
                                      {QStringLiteral("aura"), QStringLiteral("fire_aura")},
                                      {QStringLiteral("companion"), QStringLiteral("pet_dragon,pet_cat")}},
                                     QString::fromLatin1(l.costume));
            c.gender = gender;
            row << Cell{QStringLiteral("%1 %2").arg(QLatin1String(l.costume).left(8), QLatin1String(l.weapon).left(8)), c};
        }
        rows << row;
    }
    return rows;
}

// A picture in four coloured quadrants with a dark frame, so its placement,
// turn and mirroring show.
QImage quadrants(int w, int h) {
    // Red is top left, blue top right, yellow bottom left and green bottom right. No two quarters
    // share a colour, so a turned picture cannot be mistaken for a mirrored one.
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(0xE5, 0x39, 0x35));
    // Taking the remainder and not a second half covers odd sizes too: a width of 25 splits into
    // 12 and 13 with no gap.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0x1E, 0x88, 0xE5));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0xFD, 0xD8, 0x35));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(0x43, 0xA0, 0x47));
    p.setPen(QPen(Qt::black, 2));
    // The pen is two pixels wide and centred on the line, so an inset of one keeps the whole frame
    // inside. At a width of 64 it covers 0 to 2 and 62 to 64.
    p.drawRect(1, 1, w - 2, h - 2);
    return image;
}

// Fills in where a picture goes, in units of the design box, and on which layer. Rotation, anchor
// and split gap keep their defaults unless the caller sets them afterwards.
AccessoryImageMeta placed(const char* image, double x, double y, double w, double h, const char* layer) {
    AccessoryImageMeta m;
    m.image = QString::fromLatin1(image);
    m.x = x;
    m.y = y;
    m.w = w;
    m.h = h;
    m.layer = QString::fromLatin1(layer);
    return m;
}

// Downloaded pictures in place of the drawings, as the fake content server's
// manifest places them: a hat, wings split behind, eyewear, a turned weapon,
// two pets; and a downloaded character that shifts the hat and the glasses.
TEST(AvatarContactSheets, AccessoriesAloneInPairsOverCostumesAndOverADownloadedCharacter) {
    for (const bool dark : {false, true}) {
        const QColor ground = dark ? QColor(0x1E, 0x1E, 0x2A) : QColor(0xF7, 0xF5, 0xF0);
        const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // These two sheets are painted without an image source and show the drawings. The same
        // accessories appear as pictures in the last sheet, for comparison.
        ASSERT_TRUE(sheet(accessoryRows(), ground, ink).save(test::picturePath(QStringLiteral("avatar/accessories_%1.png").arg(theme))));
        ASSERT_TRUE(sheet(costumeAccessoryRows(), ground, ink)
                        .save(test::picturePath(QStringLiteral("avatar/costume_accessories_%1.png").arg(theme))));
    }

    test::FakeAccessoryImages images;
    images.initialized = true;
    // Stores the picture and its placement under the same id, so that neither is registered
    // without the other.
    const auto put = [&](const char* id, QImage image, AccessoryImageMeta meta) {
        images.images.insert(QString::fromLatin1(id), std::move(image));
        images.metas.put(QString::fromLatin1(id), std::move(meta));
    };
    // The picture has the same size as its box, 64 × 32, so it is not stretched out of shape. Its
    // middle, 68 + 32 = 100, is the centre line of the 200-unit design; the wings and the glasses
    // are centred in the same way.
    put("crown_hat", quadrants(64, 32), placed("hats/crown.png", 68, 8, 64, 32, "front"));
    AccessoryImageMeta wings = placed("wings/angel.png", 40, 90, 120, 70, "behind");
    // Set before put() is called, which stores its own copy. The sword's rotation and anchor below
    // follow the same order.
    wings.splitGap = 30;
    put("angel_wings", quadrants(120, 70), wings);
    put("round_glasses", quadrants(60, 16), placed("eyewear/round.png", 70, 76, 60, 16, "front"));
    AccessoryImageMeta sword = placed("weapons/sword.png", 150, 100, 24, 90, "front");
    sword.rotation = 15;
    sword.anchorY = 1;
    put("sword", quadrants(24, 90), sword);
    put("pet_cat", quadrants(36, 30), placed("pets/cat.png", 150, 232, 36, 30, "front"));
    // Both pets name the same place, so any space between them on the sheet comes from the painter
    // and not from this data.
    put("pet_bunny", quadrants(36, 30), placed("pets/bunny.png", 150, 232, 36, 30, "front"));
    CharacterDef hero;
    hero.id = QStringLiteral("char_robot");
    hero.headY = 12;
    hero.eyeY = 6;
    AccessoryOverrideDef tilt;
    tilt.dRotation = -20;
    tilt.dx = 4;
    // The extra turn and shift are keyed by accessory id, so they apply to the crown on this
    // character and leave the other accessories alone.
    hero.accessoryOverrides = {{QStringLiteral("crown_hat"), tilt}};
    // The character is entered three times under one id: its definition with the offsets, its
    // picture and its placement.
    images.characterList = {hero};
    images.characterImages.insert(hero.id, quadrants(120, 200));
    images.characterMetas.put(hero.id, placed("characters/robot.png", 40, 50, 120, 210, "front"));

    const AvatarConfig::AccessoryMap worn = {{QStringLiteral("hat"), QStringLiteral("crown_hat")},
                                             {QStringLiteral("wings"), QStringLiteral("angel_wings")},
                                             {QStringLiteral("eyewear"), QStringLiteral("round_glasses")},
                                             {QStringLiteral("weapon"), QStringLiteral("sword")},
                                             {QStringLiteral("companion"), QStringLiteral("pet_cat,pet_bunny")}};
    // One row of five cells: the pictures over the default look, over a costume and over the
    // character, the character with glasses alone, and a mix. In the mix rainbow_aura and
    // pet_dragon have no picture here, so they are drawn beside the crown and the cat, which have
    // one.
    const QList<QList<Cell>> rows = {
        {Cell{QStringLiteral("pictures"), wearing(worn)}, Cell{QStringLiteral("pictures, ninja"), wearing(worn, QStringLiteral("ninja"))},
         Cell{QStringLiteral("character"), wearing(worn, std::nullopt, hero.id)},
         Cell{QStringLiteral("character, no hat"), wearing({{QStringLiteral("eyewear"), QStringLiteral("round_glasses")}}, std::nullopt, hero.id)},
         Cell{QStringLiteral("vector + pictures"),
              wearing({{QStringLiteral("aura"), QStringLiteral("rainbow_aura")}, {QStringLiteral("hat"), QStringLiteral("crown_hat")},
                       {QStringLiteral("companion"), QStringLiteral("pet_dragon,pet_cat")}})}},
    };
    for (const bool dark : {false, true}) {
        const QImage image = dark ? sheet(rows, QColor(0x1E, 0x1E, 0x2A), Qt::white, &images)
                                  : sheet(rows, QColor(0xF7, 0xF5, 0xF0), Qt::black, &images);
        ASSERT_TRUE(image.save(test::picturePath(QStringLiteral("avatar/accessory_pictures_%1.png").arg(dark ? "dark" : "light"))));
    }
    // The heaviest look large, to see every accessory's detail.
    AvatarConfig heavy = costumeAccessoryRows()[1][0].config;
    QImage large(600, 1040, QImage::Format_ARGB32_Premultiplied);
    large.fill(QColor(0xF7, 0xF5, 0xF0));
    QPainter p(&large);
    // No image source is passed, so this shows the drawings even though pictures for some of these
    // accessories were registered above.
    ChibiPainter(heavy, true).paint(p, QSizeF(600, 1040));
    p.end();
    ASSERT_TRUE(large.save(test::picturePath(QStringLiteral("avatar/detail_accessories.png"))));
}

}  // namespace
}  // namespace quillon
