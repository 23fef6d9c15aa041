// Painting: sprites read once and drawn scaled, turned and faded, with the
// caller's fallback for missing, corrupt, cut-short and oversized files;
// cached glows that blur once; plain-text layouts.

#include "app/custom_code/games/arcade/banded_paint.h"
#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/panel_cache.h"
#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "tests/support/image_difference.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// A 20 x 10 picture: red on the left half, blue on the right.
QImage halvesPicture() {
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.fillRect(10, 0, 10, 10, Qt::blue);
    return image;
}

QImage canvas(int w = 100, int h = 100) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

class SpriteCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(halvesPicture().save(file("halves.png")));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        halvesPicture().save(&buffer, "PNG");
        write("truncated.png", png.left(png.size() / 2));
        write("corrupt.png", "this is not a picture at all");
        write("empty.png", {});
        ASSERT_TRUE(QImage(SpriteCache::kMaxSide + 1, 2, QImage::Format_ARGB32).save(file("huge.png")));
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(SpriteCacheTest, DrawsScaledTurnedAndFadedReadingOnce) {
    SpriteCache sprites;
    QImage image = canvas();
    {
        QPainter p(&image);
        EXPECT_TRUE(sprites.draw(p, file("halves.png"), QRectF(0, 0, 40, 20)));
        EXPECT_TRUE(sprites.draw(p, file("halves.png"), QRectF(0, 50, 40, 20), M_PI));  // half a turn
        EXPECT_TRUE(sprites.draw(p, file("halves.png"), QRectF(50, 0, 40, 20), 0, 0.5));
    }
    EXPECT_EQ(sprites.readCount(), 1);
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(35, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, 60), QColor(Qt::blue));  // turned about its centre
    EXPECT_EQ(image.pixelColor(35, 60), QColor(Qt::red));
    EXPECT_NEAR(image.pixelColor(55, 10).alpha(), 128, 2);
    EXPECT_EQ(image.pixelColor(45, 10).alpha(), 0);  // nothing outside the box
}

TEST_F(SpriteCacheTest, PicturesThatCannotBeHadGiveTheFallback) {
    SpriteCache sprites;
    for (const QString& name : {file("missing.png"), file("corrupt.png"), file("truncated.png"), file("empty.png"),
                                file("huge.png"), QStringLiteral("../../outside.png"), QString()}) {
        QImage image = canvas();
        int fallbacks = 0;
        {
            QPainter p(&image);
            EXPECT_FALSE(sprites.draw(p, name, QRectF(10, 10, 40, 40))) << name.toStdString();
            sprites.drawOr(p, name, QRectF(10, 10, 40, 40), 0, 1, [&](QPainter& fp, const QRectF& box) {
                ++fallbacks;
                fp.fillRect(box, Qt::green);
            });
        }
        EXPECT_EQ(fallbacks, 1) << name.toStdString();
        EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::green)) << name.toStdString();
        EXPECT_EQ(sprites.picture(name), nullptr);
    }
    // Each was tried once, however often it was drawn.
    EXPECT_EQ(sprites.readCount(), 7);
    // An empty box draws nothing, found or not.
    QImage image = canvas();
    QPainter p(&image);
    EXPECT_FALSE(sprites.draw(p, file("halves.png"), QRectF(0, 0, 0, 10)));
}

TEST(GlowCacheTest, AGlowBlursOnceWhereverItIsDrawn) {
    GlowCache glows;
    QImage image = canvas(200, 100);
    {
        QPainter p(&image);
        glows.drawDisc(p, {40.3, 50}, 15, 6, QColor(255, 200, 0, 200));
        glows.drawDisc(p, {140.7, 50.5}, 15, 6, QColor(255, 200, 0, 200));  // elsewhere: the same image
        EXPECT_EQ(glows.blurCount(), 1);
        glows.drawDisc(p, {40, 50}, 15, 6, QColor(0, 200, 255));  // another colour
        glows.drawRoundedRect(p, QRectF(10, 10, 30, 20), 6, 4, Qt::black);
        glows.drawRoundedRect(p, QRectF(60, 10, 30, 20), 6, 4, Qt::black);
        QPainterPath star;
        star.addPolygon(QPolygonF({{0, 0}, {10, 20}, {20, 0}}));
        glows.drawPath(p, star, 3, Qt::white);
        glows.drawPath(p, star.translated(100, 40), 3, Qt::white);
        glows.drawDisc(p, {0, 0}, 0, 6, Qt::white);  // nothing to glow
        glows.drawDisc(p, {0, 0}, 10, 6, Qt::transparent);
    }
    EXPECT_EQ(glows.blurCount(), 4);
    EXPECT_EQ(glows.imageCount(), 4);
    // Bright at the centre, fading out past the edge, nothing far away.
    EXPECT_GT(image.pixelColor(140, 50).alpha(), 150);
    EXPECT_GT(image.pixelColor(140, 50 + 18).alpha(), 0);
    EXPECT_LT(image.pixelColor(140, 50 + 18).alpha(), image.pixelColor(140, 50 + 10).alpha());
    EXPECT_EQ(image.pixelColor(140, 99).alpha(), 0);

    // A glowing disc: the disc sharp over its glow, both from one image.
    QImage lit = canvas(100, 100);
    {
        QPainter p(&lit);
        glows.drawGlowingDisc(p, {50, 50}, 20, 5, QColor(255, 255, 0, 180), QColor(Qt::red));
        glows.drawGlowingDisc(p, {50, 50}, 20, 5, QColor(255, 255, 0, 180), QColor(Qt::red));
    }
    EXPECT_EQ(glows.blurCount(), 5);
    EXPECT_EQ(lit.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_GT(lit.pixelColor(50, 50 + 24).alpha(), 0);
    EXPECT_EQ(lit.pixelColor(50, 50 + 24).red(), 255);
}

TEST(TextLayoutCacheTest, LabelsAreLaidOutOnceAsPlainText) {
    TextLayoutCache texts;
    QFont font;
    font.setPixelSize(20);
    const QSizeF marked = texts.sizeOf(QStringLiteral("<b>月</b>"), font);
    const QSizeF plain = texts.sizeOf(QStringLiteral("月"), font);
    EXPECT_GT(marked.width(), plain.width() * 2);  // the markup is shown as text
    EXPECT_EQ(texts.layout(QStringLiteral("<b>月</b>"), font).textFormat(), Qt::PlainText);
    QImage image = canvas(200, 60);
    {
        QPainter p(&image);
        texts.drawCentred(p, QStringLiteral("月"), font, Qt::black, {100, 30});
        texts.drawCentred(p, QStringLiteral("月"), font, Qt::black, {30, 30});
        texts.drawCentred(p, QString(), font, Qt::black, {30, 30});
    }
    EXPECT_EQ(texts.layoutCount(), 2);
    EXPECT_EQ(texts.renderCount(), 1);  // drawn twice from one image
    bool inked = false;
    for (int y = 15; y < 45 && !inked; ++y)
        for (int x = 88; x < 112 && !inked; ++x) inked = image.pixelColor(x, y).alpha() > 0;
    EXPECT_TRUE(inked);
}

TEST(PanelCacheTest, APartIsPaintedOnceALookAndCopiedWhereverItMoves) {
    PanelCache panels;
    QImage image = canvas(200, 100);
    int painted = 0;
    // A red square that the part paints inside its area, in the painter's coordinates.
    const auto square = [&](const QRect& area) {
        return [&painted, area](QPainter& p) {
            ++painted;
            p.fillRect(area.adjusted(2, 2, -2, -2), Qt::red);
        };
    };
    {
        QPainter p(&image);
        const QRect a(10, 10, 30, 30), moved(110, 50, 30, 30);
        panels.draw(p, 0, a, QStringLiteral("one"), square(a));
        panels.draw(p, 0, a, QStringLiteral("one"), square(a));
        panels.draw(p, 0, moved, QStringLiteral("one"), square(moved));  // same look, whole pixels away
        EXPECT_EQ(painted, 1);
        panels.draw(p, 0, moved, QStringLiteral("two"), square(moved));  // another look
        panels.draw(p, 0, moved.adjusted(0, 0, 4, 0), QStringLiteral("two"), square(moved.adjusted(0, 0, 4, 0)));
        panels.draw(p, 1, a, QStringLiteral("one"), square(a));  // a slot of its own
        panels.draw(p, 2, QRect(), QStringLiteral("one"), square(a));  // nothing to draw
    }
    EXPECT_EQ(painted, 4);
    EXPECT_EQ(panels.paintCount(), 4);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(125, 65), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(11, 11).alpha(), 0) << "the area's margin stays clear";
    EXPECT_EQ(image.pixelColor(70, 70).alpha(), 0);
}

// Drawn in bands, a turned, scaled or translucent draw leaves the pixels as
// one draw over the whole area does (a band's edge may round a level apart),
// on a device of any pixel ratio, inside a clip of the caller's, and the
// painter as it was.
TEST(PaintInBands, LeavesThePixelsOfOneWholeDraw) {
    QImage flake(90, 90, QImage::Format_ARGB32_Premultiplied);
    flake.fill(Qt::transparent);
    {
        QPainter q(&flake);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(Qt::white, 5));
        q.setBrush(QColor(40, 120, 250, 160));
        q.drawEllipse(QRectF(8, 8, 74, 74));
        q.drawLine(QPointF(0, 45), QPointF(90, 45));
    }
    struct Case {
        const char* what;
        qreal ratio;
        double turn, scale, opacity;
        QRect clip;  // none when null
    };
    const Case cases[] = {
        {"turned a little", 1, 2.3, 1, 1, {}},
        {"turned far and faded", 1, 37, 1, 0.35, {}},
        {"scaled up", 1, 0, 1.7, 1, {}},
        {"turned and scaled at twice the pixels", 2, 21, 1.3, 0.8, {}},
        {"turned inside the caller's clip", 1, 12, 1, 1, QRect(30, 40, 120, 70)},
    };
    for (const Case& c : cases) {
        const auto draw = [&](bool banded) {
            QImage canvasImage(int(200 * c.ratio), int(200 * c.ratio), QImage::Format_ARGB32_Premultiplied);
            canvasImage.setDevicePixelRatio(c.ratio);
            canvasImage.fill(QColor(20, 30, 60));
            QPainter p(&canvasImage);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (!c.clip.isNull()) p.setClipRect(c.clip);
            p.translate(100.4, 99.7);
            p.rotate(c.turn);
            p.scale(c.scale, c.scale);
            p.setOpacity(c.opacity);
            const QRectF area(-45, -45, 90, 90);
            const QTransform before = p.worldTransform();
            if (banded)
                paintInBands(p, area, [&] { p.drawImage(area, flake); });
            else
                p.drawImage(area, flake);
            EXPECT_EQ(p.worldTransform(), before) << c.what;
            EXPECT_DOUBLE_EQ(p.opacity(), c.opacity) << c.what;
            EXPECT_EQ(p.hasClipping(), !c.clip.isNull()) << c.what;
            return canvasImage;
        };
        EXPECT_LE(test::largestChannelDifference(draw(true), draw(false)), 1) << c.what;
    }
}

}  // namespace
}  // namespace quillon
