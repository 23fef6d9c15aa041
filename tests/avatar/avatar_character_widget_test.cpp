// The avatar view: it subscribes to the image source only while a shown
// character's picture is missing, repaints on every notification while it
// waits, unsubscribes when the picture arrives or the view goes away, and
// subscribes again when its configuration names another character; in a
// square view the avatar keeps its shape.

#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "tests/support/fakes/fake_accessory_images.h"
#include "tests/support/test_helpers.h"

#include <QEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

using test::FakeAccessoryImages;

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

AvatarConfig wearing(const QString& characterId) { return AvatarConfig(std::nullopt, characterId, {}); }

void givePicture(FakeAccessoryImages& images, const QString& id) {
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::magenta);
    images.characterImages.insert(id, picture);
    AccessoryImageMeta meta;
    meta.x = 0;
    meta.y = 0;
    meta.w = 200;
    meta.h = 280;
    images.characterMetas.put(id, meta);
}

TEST(AvatarCharacterWidget, WithoutACharacterItNeverSubscribes) {
    FakeAccessoryImages images;
    AvatarCharacterWidget view(AvatarConfig(), QSize(100, 140), true, &images);
    EXPECT_FALSE(view.isListening());
    EXPECT_EQ(images.listenerCount(), 0);
    EXPECT_EQ(images.initializeCalls, 0);
    AvatarCharacterWidget none(wearing(QStringLiteral("char_a")), QSize(100, 140), true, nullptr);
    EXPECT_FALSE(none.isListening());
}

TEST(AvatarCharacterWidget, WaitsForAMissingPictureAndStopsWhenItArrives) {
    FakeAccessoryImages images;
    PaintCounter counter;
    auto view = std::make_unique<AvatarCharacterWidget>(wearing(QStringLiteral("char_a")), QSize(100, 140), true, &images);
    EXPECT_TRUE(view->isListening());
    EXPECT_EQ(images.listenerCount(), 1);
    EXPECT_EQ(images.initializeCalls, 1) << "a service neither loaded nor loading is started";
    view->installEventFilter(&counter);
    view->show();
    ASSERT_TRUE(test::waitUntil([&] { return counter.paints > 0; }));

    // Every notification while the picture is missing repaints the view.
    for (int round = 0; round < 2; ++round) {
        const int before = counter.paints;
        images.announceChange();
        ASSERT_TRUE(test::waitUntil([&] { return counter.paints > before; })) << round;
        EXPECT_TRUE(view->isListening());
    }

    // The picture arrives: the view unsubscribes and shows it.
    givePicture(images, QStringLiteral("char_a"));
    const int before = counter.paints;
    images.announceChange();
    EXPECT_FALSE(view->isListening());
    EXPECT_EQ(images.listenerCount(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return counter.paints > before; }));
    EXPECT_EQ(view->grab().toImage().pixelColor(50, 70), QColor(Qt::magenta));

    // Another character whose picture is missing: it subscribes again.
    view->setConfig(wearing(QStringLiteral("char_b")));
    EXPECT_TRUE(view->isListening());
    EXPECT_EQ(images.listenerCount(), 1);
    // Going away unsubscribes.
    view.reset();
    EXPECT_EQ(images.listenerCount(), 0);
}

TEST(AvatarCharacterWidget, StartsNoLoadWhileOneRunsAndKeepsTheSubscriptionWhenTheCharacterGoes) {
    FakeAccessoryImages images;
    images.loading = true;
    AvatarCharacterWidget view(wearing(QStringLiteral("char_a")), QSize(100, 140), true, &images);
    EXPECT_TRUE(view.isListening());
    EXPECT_EQ(images.initializeCalls, 0);

    // The same character again changes nothing; a configuration without a
    // character keeps the subscription until the view goes away.
    view.setConfig(wearing(QStringLiteral("char_a")));
    EXPECT_EQ(images.listenerCount(), 1);
    view.setConfig(AvatarConfig());
    images.announceChange();
    EXPECT_TRUE(view.isListening());
    EXPECT_EQ(images.listenerCount(), 1);

    // A character whose picture is already there never subscribes.
    FakeAccessoryImages loaded;
    loaded.initialized = true;
    givePicture(loaded, QStringLiteral("char_a"));
    AvatarCharacterWidget shown(wearing(QStringLiteral("char_a")), QSize(100, 140), true, &loaded);
    EXPECT_FALSE(shown.isListening());
    EXPECT_EQ(loaded.listenerCount(), 0);
    EXPECT_EQ(loaded.initializeCalls, 0);
}

TEST(AvatarCharacterWidget, ASquareTileShowsTheAvatarUndistorted) {
    AvatarConfig look;
    AvatarCharacterWidget tile(look, QSize(120, 120), false);
    QImage grabbed(120, 120, QImage::Format_ARGB32_Premultiplied);
    grabbed.fill(Qt::transparent);
    tile.render(&grabbed, QPoint(), QRegion(), QWidget::DrawChildren);
    // What the widget shows is the painter's picture in that size.
    EXPECT_EQ(grabbed, paintAvatarImage(look, QSize(120, 120), false));
    // The head is round: as wide as the design says against its height.
    int left = 120, right = -1;
    const int row = int(80 * 120.0 / 280);  // the head's widest row
    for (int x = 0; x < 120; ++x) {
        if (grabbed.pixelColor(x, row).alpha() == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    // Ears included the head spans 36..164 design units: 128 × 120 / 280 ≈ 55 pixels.
    EXPECT_NEAR(right - left + 1, 128 * 120.0 / 280, 2);
}

}  // namespace
}  // namespace quillon
