// Emoji drawn from their pictures land where drawText would put them, and a
// text at a size, colour and pixel ratio is drawn into a picture only once.

#include "app/loomwork/controls/emoji_pictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The box of the pixels that are not transparent.
QRect inked(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 60) box |= QRect(x, y, 1, 1);
    return box;
}

QImage blank() {
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(EmojiPictures, StandWhereDrawTextPutsTheTextAndAreMadeOnce) {
    const QRectF box(13.5, 20, 40, 30);
    for (const QString& text : {QStringLiteral("🔥"), QStringLiteral("✅"), QStringLiteral("🐼"), QStringLiteral("A")}) {
        SCOPED_TRACE(text.toStdString());
        QImage byText = blank();
        {
            QPainter p(&byText);
            QFont f;
            f.setPixelSize(20);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, text);
        }
        QImage byPicture = blank();
        {
            QPainter p(&byPicture);
            EmojiPictures::drawCentred(p, box, text, 20, Qt::white);
        }
        const QRect a = inked(byText);
        const QRect b = inked(byPicture);
        ASSERT_FALSE(a.isEmpty());
        EXPECT_LE(std::abs(a.left() - b.left()), 1);
        EXPECT_LE(std::abs(a.top() - b.top()), 1);
        EXPECT_LE(std::abs(a.right() - b.right()), 1);
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
    }
    const int made = EmojiPictures::madeCount();
    QImage again = blank();
    QPainter p(&again);
    for (int i = 0; i < 5; ++i) EmojiPictures::drawCentred(p, box, QStringLiteral("🔥"), 20, Qt::white);
    EXPECT_EQ(EmojiPictures::madeCount(), made);
    // The pictures outlive a test: a size this run has not drawn yet.
    static int run = 0;
    const int other = 30 + run++;
    EmojiPictures::drawCentred(p, box, QStringLiteral("🔥"), other, Qt::white);
    EXPECT_EQ(EmojiPictures::madeCount(), made + 1) << "another size is another picture";
    EmojiPictures::drawCentred(p, box, QString(), other + 1);
    EXPECT_EQ(EmojiPictures::madeCount(), made + 1) << "no text, no picture";
}

}  // namespace
}  // namespace quillon
