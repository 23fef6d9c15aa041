// Material icons come from the icon font: a name is one glyph, not its letters.

#include "app/loomwork/controls/material_icons.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The background starts fully transparent, so whatever alpha the image holds afterwards was put
// there by the icon alone.
QImage paint(const LWIcon& icon, int size = 48) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(p, QRectF(0, 0, size, size));
    p.end();
    return image;
}

// Counts only pixels more than half opaque (alpha 129 and up), so the faint edges left by
// antialiasing do not pass for a drawn glyph.
int inkedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return n;
}

TEST(MaterialIcons, ANameIsDrawnAsOneSquareGlyphInTheIconsColour) {
    // Without the icon font Qt would measure a fallback font, and every check below would fail for
    // the wrong reason, so the test stops here.
    ASSERT_TRUE(MaterialIcons::available()) << "fonts-material-design-icons-iconfont is not installed";
    QFont font(MaterialIcons::fontFamily());
    font.setPixelSize(48);
    const QFontMetricsF metrics(font);
    for (const char* name : {"mic", "mic_off", "delete", "record_voice_over", "privacy_tip", "military_tech",
                             "construction", "gradient", "pets", "check_circle"}) {
        SCOPED_TRACE(name);
        // A ligature: the whole name takes the width of one em, whatever its length.
        EXPECT_NEAR(metrics.horizontalAdvance(QString::fromLatin1(name)), 48, 1);
    }

    const QImage mic = paint(MaterialIcons::icon(QStringLiteral("mic"), QColor(200, 0, 0), 48));
    const QImage off = paint(MaterialIcons::icon(QStringLiteral("mic_off"), QColor(200, 0, 0), 48));
    EXPECT_GT(inkedPixels(mic), 100);
    EXPECT_NE(mic, off);
    // Every inked pixel is the icon's colour.
    for (int y = 0; y < mic.height(); ++y)
        for (int x = 0; x < mic.width(); ++x) {
            const QRgb px = mic.pixel(x, y);
            // Partly covered pixels are skipped because premultiplied storage rounds their colour;
            // only full alpha gives back exactly 200, 0, 0.
            if (qAlpha(px) == 255) {
                EXPECT_EQ(QColor(px), QColor(200, 0, 0));
            }
        }
}

TEST(MaterialIcons, TheQIconFormHasThePaintedGlyph) {
    const QIcon icon = MaterialIcons::qicon(QStringLiteral("delete"), Qt::white, 24);
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(24, 24).toImage();
    // The limit is lower than for the 48 pixel icons above: half the side leaves a quarter of the
    // area.
    EXPECT_GT(inkedPixels(image), 40);
}

}  // namespace
}  // namespace quillon
