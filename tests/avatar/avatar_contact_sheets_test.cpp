// Contact sheets of the avatar painter for people to look at: every style of
// every family, both genders and every palette entry, on a light and a dark
// ground, written under the build folder (pictures/avatar/).

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "tests/support/test_helpers.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace quillon {
namespace {

struct Cell {
    QString label;
    AvatarConfig config;
};

// One row of cells per entry; each cell an avatar at 110 × 154 with its label.
QImage sheet(const QList<QList<Cell>>& rows, const QColor& ground, const QColor& ink) {
    constexpr int kW = 110, kH = 154, kLabel = 16;
    int columns = 0;
    for (const auto& r : rows) columns = std::max(columns, int(r.size()));
    QImage image(columns * kW, int(rows.size()) * (kH + kLabel), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    QFont f(QStringLiteral("Inter"));
    f.setPixelSize(10);
    p.setFont(f);
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            const Cell& c = rows[y][x];
            p.save();
            p.translate(x * kW, y * (kH + kLabel));
            ChibiPainter(c.config, true).paint(p, QSizeF(kW, kH));
            p.setPen(ink);
            p.drawText(QRectF(0, kH, kW, kLabel), Qt::AlignCenter, c.label);
            p.restore();
        }
    }
    return image;
}

AvatarConfig with(const std::function<void(AvatarConfig&)>& change) {
    AvatarConfig c;
    change(c);
    return c;
}

QList<QList<Cell>> styleRows() {
    QList<QList<Cell>> rows;
    for (const int gender : {0, 1}) {
        const QString g = gender ? QStringLiteral("girl") : QStringLiteral("boy");
        QList<Cell> hair, tops;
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
                             c.topColor = s + 1;
                         })};
        rows << hair << tops;
        QList<Cell> lower;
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
    for (int s = 0; s < 5; ++s)
        eyes << Cell{QStringLiteral("eyes %1 girl").arg(s), with([&](AvatarConfig& c) {
                         c.eyeStyle = s;
                         c.eyeColor = s;
                         c.gender = 1;
                     })};
    for (int s = 0; s < 4; ++s)
        brows << Cell{QStringLiteral("brows %1").arg(s), with([&](AvatarConfig& c) { c.eyebrowStyle = s; })};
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

QList<QList<Cell>> paletteRows() {
    QList<QList<Cell>> rows;
    const auto row = [&](const QString& name, AvatarPalette palette, const std::function<void(AvatarConfig&, int)>& set) {
        QList<Cell> cells;
        for (int i = 0; i < avatarPalette(palette).size(); ++i)
            cells << Cell{name + QStringLiteral(" %1").arg(i), with([&](AvatarConfig& c) { set(c, i); })};
        rows << cells;
    };
    row(QStringLiteral("skin"), AvatarPalette::Skin, [](AvatarConfig& c, int i) { c.skinTone = i; });
    row(QStringLiteral("hair"), AvatarPalette::Hair, [](AvatarConfig& c, int i) {
        c.hairColor = i;
        c.gender = i % 2;
    });
    row(QStringLiteral("eye"), AvatarPalette::Eye, [](AvatarConfig& c, int i) {
        c.eyeColor = i;
        c.eyeStyle = 1;
    });
    row(QStringLiteral("top"), AvatarPalette::Top, [](AvatarConfig& c, int i) {
        c.topColor = i;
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
    for (const auto& [name, rows] : {std::pair{QStringLiteral("styles"), styleRows()},
                                     std::pair{QStringLiteral("palettes"), paletteRows()}}) {
        for (const bool dark : {false, true}) {
            const QImage image = dark ? sheet(rows, QColor(0x1E, 0x1E, 0x2A), Qt::white)
                                      : sheet(rows, QColor(0xF7, 0xF5, 0xF0), Qt::black);
            const QString file = QStringLiteral("avatar/%1_%2.png").arg(name, dark ? "dark" : "light");
            ASSERT_TRUE(image.save(test::picturePath(file))) << file.toStdString();
        }
    }
    // Two looks large, to see the detail of every shape.
    AvatarConfig wavy;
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
        QImage image(600, 840, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xF7, 0xF5, 0xF0));
        QPainter p(&image);
        ChibiPainter(look, true).paint(p, QSizeF(600, 840));
        p.end();
        ASSERT_TRUE(image.save(test::picturePath(QStringLiteral("avatar/detail_%1.png").arg(name))));
    }
    // The painter at the sizes the app shows it: a square tile and a tall view.
    AvatarConfig girl;
    girl.gender = 1;
    girl.hairStyle = 2;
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
        for (const bool other : {false, true}) {
            for (const int gender : {0, 1}) {
                for (const int skinTone : {0, 3, 5}) {
                    AvatarConfig c(id, std::nullopt, {});
                    c.gender = gender;
                    c.skinTone = skinTone;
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
        const QImage image = dark ? sheet(costumeRows(), QColor(0x1E, 0x1E, 0x2A), Qt::white)
                                  : sheet(costumeRows(), QColor(0xF7, 0xF5, 0xF0), Qt::black);
        const QString file = QStringLiteral("avatar/costumes_%1.png").arg(dark ? "dark" : "light");
        ASSERT_TRUE(image.save(test::picturePath(file))) << file.toStdString();
    }
    // Three costumes large, in a view taller than the design box, so the
    // pieces above it show.
    for (const QString& id : {QStringLiteral("wizard"), QStringLiteral("dragon_knight"), QStringLiteral("pirate")}) {
        QImage image(600, 1040, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xF7, 0xF5, 0xF0));
        QPainter p(&image);
        ChibiPainter(AvatarConfig(id, std::nullopt, {}), true).paint(p, QSizeF(600, 1040));
        p.end();
        ASSERT_TRUE(image.save(test::picturePath(QStringLiteral("avatar/detail_costume_%1.png").arg(id))));
    }
}

}  // namespace
}  // namespace quillon
