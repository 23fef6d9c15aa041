// The seeded card surfaces: the same picture at every paint, positions that
// follow the size while sizes of marks stay, and the dark card's plain grain.

#include "app/custom_code/widgets/card_surface/card_surface_painters.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using Kind = SurfaceShape::Kind;

// Size, pixel format and ground are the same for every call with one size, so two results differ
// only through their shapes and can be compared with ==.
QImage render(const QSizeF& size, const SurfaceShapes& shapes) {
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));  // so that white grain shows too
    QPainter painter(&image);
    paintSurface(painter, size, shapes);
    return image;
}

int count(const SurfaceShapes& shapes, Kind kind) {
    return int(std::count_if(shapes.begin(), shapes.end(), [kind](const SurfaceShape& s) { return s.kind == kind; }));
}

// Shapes are built twice from scratch and painted, and the pictures must match pixel for pixel.
// This fails if a painter draws from a random source that carries on between calls instead of
// starting again from its seed.
TEST(CardSurfaces, EveryPaintGivesTheSamePicture) {
    const QSizeF size(320, 480);
    // The lambdas fix the seed or the dark flag, which gives all six painters one signature from
    // size to shapes. The counts are the sums of the parts checked further down: paper is 12 + 80
    // + 6 + 1 = 99, clouds 8 + 18 = 26, the dark card 30 + 40 = 70, and the light card has 8
    // corner marks more, 78.
    const struct {
        const char* name;
        std::function<SurfaceShapes(QSizeF)> make;
        int shapes;
    } painters[] = {
        {"paper", [](QSizeF s) { return paperTexture(s); }, 99},
        {"write pad paper", [](QSizeF s) { return paperTexture(s, kWritePadPaperTextureSeed); }, 99},
        {"clouds", [](QSizeF s) { return cloudSparkleOverlay(s); }, 26},
        {"write pad clouds", [](QSizeF s) { return cloudSparkleOverlay(s, kWritePadCloudSparkleSeed); }, 26},
        {"card", [](QSizeF s) { return cardTexture(s, false); }, 78},
        {"dark card", [](QSizeF s) { return cardTexture(s, true); }, 70},
    };
    for (const auto& p : painters) {
        SCOPED_TRACE(p.name);
        const SurfaceShapes a = p.make(size);
        EXPECT_EQ(a.size(), p.shapes);
        const QImage first = render(size, a);
        // Kept under the build folder to be looked at.
        const QString folder =
            quillon::test::picturePath(QStringLiteral("card_surface"));
        // QImage::save does not create folders, so the folder has to exist first.
        QDir().mkpath(folder);
        // Spaces become underscores in the file name: "write pad paper" is saved as
        // write_pad_paper.png.
        first.save(QDir(folder).filePath(QString::fromLatin1(p.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                         QStringLiteral(".png")));
        EXPECT_EQ(render(size, p.make(size)), first);
        // An empty shape list leaves the bare grey ground, so equality here would mean that the
        // painter's shapes are invisible.
        EXPECT_NE(first, render(size, {}));  // it draws something
    }
    // The write pad's twins differ by their seed alone.
    EXPECT_NE(render(size, paperTexture(size)), render(size, paperTexture(size, kWritePadPaperTextureSeed)));
    EXPECT_NE(render(size, cloudSparkleOverlay(size)),
              render(size, cloudSparkleOverlay(size, kWritePadCloudSparkleSeed)));
}

TEST(CardSurfaces, PositionsFollowTheSizeWhileRadiiAndWidthsStay) {
    // The lambdas are wrapped in std::function because a braced list in a range for needs one
    // common type, and two lambdas never share one.
    for (const auto& make : {std::function<SurfaceShapes(QSizeF)>([](QSizeF s) { return paperTexture(s); }),
                             std::function<SurfaceShapes(QSizeF)>([](QSizeF s) { return cardTexture(s, false); })}) {
        const SurfaceShapes small = make(QSizeF(200, 300));
        // Exactly twice the small size in both directions, so a centre that is a fraction of the
        // card must come out doubled, while radius and colour stay as they were.
        const SurfaceShapes big = make(QSizeF(400, 600));
        ASSERT_EQ(small.size(), big.size());
        for (qsizetype i = 0; i < small.size(); ++i) {
            // The comparison covers circles; lines, paths and the vignette carry their geometry in
            // other members.
            if (small[i].kind != Kind::circle) continue;
            EXPECT_NEAR(big[i].center.x(), 2 * small[i].center.x(), 1e-9);
            EXPECT_NEAR(big[i].center.y(), 2 * small[i].center.y(), 1e-9);
            EXPECT_EQ(big[i].size, small[i].size);
            EXPECT_EQ(big[i].color, small[i].color);
        }
    }
    const SurfaceShapes paper = paperTexture(QSizeF(200, 300));
    // The shapes come in a fixed order that these index ranges depend on: 12 large blots, then 80
    // specks up to index 91, then 6 fibres, then the vignette.
    for (int i = 0; i < 12; ++i) {
        EXPECT_GE(paper[i].size.width(), 30);
        EXPECT_LT(paper[i].size.width(), 90);
    }
    for (int i = 12; i < 92; ++i) EXPECT_LT(paper[i].size.width(), 2.0);
    EXPECT_EQ(count(paper, Kind::path), 6);
    // The vignette is as faint as the last fibre's opacity leaves it.
    EXPECT_EQ(paper.last().kind, Kind::vignette);
    // With 99 shapes the vignette has index 98, so index 97 is the last fibre. Inserting a shape
    // between them would break this link.
    EXPECT_NEAR(paper.last().opacity, paper[97].color.alphaF(), 1e-3);
    EXPECT_GE(paper.last().opacity, 0.03 - 1e-3);
    EXPECT_LT(paper.last().opacity, 0.05 + 1e-3);

    const SurfaceShapes clouds = cloudSparkleOverlay(QSizeF(400, 1000));
    // Clouds come as four pairs, hence the step of 2. The second of a pair has the colour of the
    // first and lies 0.3 of its width to the right and 5 higher. At a height of 1000 the centres
    // stay between 20 and 370, and alpha 26 to 41 is roughly 10 to 16 percent.
    for (int i = 0; i < 8; i += 2) {
        EXPECT_GE(clouds[i].center.y(), 20);
        EXPECT_LT(clouds[i].center.y(), 0.35 * 1000 + 20);
        EXPECT_GE(clouds[i].color.alpha(), 26);
        EXPECT_LE(clouds[i].color.alpha(), 41);
        EXPECT_EQ(clouds[i + 1].center, clouds[i].center + QPointF(0.3 * clouds[i].size.width(), -5));
        EXPECT_EQ(clouds[i + 1].color, clouds[i].color);
    }
    // The remaining 18 shapes are sparkles. Full red, no blue and green from 215 up keep them
    // between gold and yellow.
    for (int i = 8; i < 26; ++i) {
        EXPECT_EQ(clouds[i].color.red(), 255);
        EXPECT_GE(clouds[i].color.green(), 215);
        EXPECT_EQ(clouds[i].color.blue(), 0);
    }
}

TEST(CardSurfaces, TheLightCardHasCornerMarksTheDarkOneWhiteGrainOnly) {
    const QSizeF size(200, 300);
    const SurfaceShapes light = cardTexture(size, false);
    // The first 70 shapes are the grain, so what remains from index 70 on are the corner marks.
    const SurfaceShapes marks = light.mid(70);
    ASSERT_EQ(marks.size(), 8);
    // Each mark is inset by 14 and 16 long: on a 200 by 300 card the right one lies at 200 - 14 =
    // 186 and starts at 186 - 16 = 170. QLineF compares its end points in order, so the direction
    // of a mark matters too.
    const QLineF expected[] = {{14, 30, 14, 14},   {14, 14, 30, 14},   {170, 14, 186, 14},   {186, 14, 186, 30},
                               {14, 270, 14, 286}, {14, 286, 30, 286}, {170, 286, 186, 286}, {186, 270, 186, 286}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(marks[i].line, expected[i]) << i;
        EXPECT_EQ(marks[i].strokeWidth, 0.8);
        // rgb() leaves the alpha out, so the opacity of the marks is not pinned here.
        EXPECT_EQ(marks[i].color.rgb(), QColor(0xD4, 0xC5, 0xA0).rgb());
    }
    const SurfaceShapes dark = cardTexture(size, true);
    EXPECT_EQ(count(dark, Kind::line), 30);
    // The 30 hairs come first with alpha 4, then the 40 other grain shapes with alpha 5, both out
    // of 255.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(dark[i].color, QColor(255, 255, 255, 4));
    for (int i = 30; i < 70; ++i) EXPECT_EQ(dark[i].color, QColor(255, 255, 255, 5));
    EXPECT_NE(dark[0].line, light[0].line);  // no colour draws: the hairs lie elsewhere

    // A card too small for its marks gets them all the same.
    EXPECT_EQ(cardTexture(QSizeF(40, 40), false).size(), 78);
}

}  // namespace
}  // namespace quillon
