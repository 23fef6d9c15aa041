// The card swiper page: swipes in the four directions, the emptied stack,
// and its pictures with the photo host unconfigured, faked on 127.0.0.1,
// and failing (an error status, a text, a body past the cap).

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"
#include "app/loomwork/controls/loomwork_swipeable_stack.h"
#include "app/pages/hidden/demo_photo_card.h"
#include "app/pages/hidden/demo_photo_fetch.h"
#include "app/pages/hidden/hidden_page_widget.h"
#include "tests/home/home_shell.h"
#include "tests/support/fakes/fake_photo_host.h"
#include "tests/support/test_helpers.h"

#include <QBuffer>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::FakePhotoHost;
using quillon::test::FakeReply;
using quillon::test::HomeShell;

namespace {

// The hue is seed * 47 modulo 360, at fixed saturation and value: 306 gives 342, 7 gives 329, 111
// gives 177 and 355 gives 125, so the four pictures differ in colour.
QColor colourOf(int seed) { return QColor::fromHsv((seed * 47) % 360, 200, 220); }

// PNG is lossless and the fill is one opaque colour, so a test can compare a pixel drawn from
// these bytes for equality. The buffer writes straight into png, which must outlive it.
QByteArray pngOf(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Every seed's picture, in its own colour.
void servePhotos(FakePhotoHost& host) {
    for (const int seed : HiddenPageWidget::kSeeds)
        host.setReply(seed, FakeReply::make(200, pngOf({600, 600}, colourOf(seed)), "image/png"));
}

// Member order matters: shell is declared last and so destroyed first, while the deployment
// settings and the API manager that the page points to are still alive.
class HiddenPageTest : public ::testing::Test {
protected:
    // The shell owns the page, so the returned pointer is good only until shell is reset or
    // replaced. The locale is set before the page is built; a test that needs a photo host puts it
    // into the deployment settings before calling this.
    HiddenPageWidget* open(bool chinese = false) {
        shell = std::make_unique<HomeShell>();
        if (chinese) shell->setLocale(QStringLiteral("zh_Hans"));
        auto* page = new HiddenPageWidget(HiddenPageEnvironment{&deployment, &api}, shell.get());
        shell->layout()->addWidget(page);
        shell->resize(600, 700);
        shell->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        return page;
    }
    // Waits for all four pictures, including the one behind the three shown cards. A failed or
    // unconfigured picture counts as settled too, since the tests for those cases wait here as
    // well. An ASSERT in a helper leaves only the helper, so the calling test still runs on.
    static void settled(HiddenPageWidget* page) {
        ASSERT_TRUE(test::waitUntil([page] { return page->picturesSettled() == 4; }, 15000));
    }
    // Drags from the card's centre in four equal moves, so a delta of -120 passes through -30, -60
    // and -90. The wait for the animation lets the caller read the new top card afterwards.
    static void swipe(LoomworkSwipeableStack* stack, QPointF delta) {
        const QPointF start = QRectF(stack->cardRect()).center();
        stack->beginDrag(start);
        for (int step = 1; step <= 4; ++step) stack->moveDrag(start + delta * step / 4);
        stack->endDrag();
        ASSERT_TRUE(test::waitUntil([stack] { return !stack->isAnimating(); }));
    }

    quillon::test::FreshStore fresh;
    config::DeploymentSettings deployment;
    ApiManager api;
    std::unique_ptr<HomeShell> shell;
};

TEST_F(HiddenPageTest, FourSwipesInAnyDirectionEmptyTheStack) {
    HiddenPageWidget* page = open();
    EXPECT_EQ(page->title()->text(), QStringLiteral("Page Title"));
    LoomworkSwipeableStack* stack = page->stack();
    EXPECT_EQ(stack->height(), HiddenPageWidget::kStackHeight);
    EXPECT_EQ(stack->shownIndices(), (QList<int>{0, 1, 2}));
    const QPointF moves[] = {{-120, 0}, {120, 0}, {0, -120}, {0, 120}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stack->topIndex(), i);
        swipe(stack, moves[i]);
    }
    EXPECT_FALSE(stack->topIndex().has_value());
    EXPECT_TRUE(stack->shownIndices().isEmpty());
    // A short drag on the empty stack brings nothing back.
    swipe(stack, QPointF(10, 0));
    EXPECT_FALSE(stack->topIndex().has_value());
}

TEST_F(HiddenPageTest, UnconfiguredEachCardSaysSoAndNothingIsSent) {
    FakePhotoHost host;  // running, but named nowhere
    HiddenPageWidget* page = open();
    settled(page);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(page->card(i), nullptr) << i;
        EXPECT_EQ(page->card(i)->state(), DemoPhotoCard::State::notSetUp);
        EXPECT_EQ(page->card(i)->message(), QStringLiteral("The picture service is not set up."));
    }
    EXPECT_EQ(host.requestCount(), 0);
    // A host that is not a web address counts as not set up.
    for (const char* bad : {"ftp://127.0.0.1/x", "127.0.0.1:80", "http://", "http://h/?a=1"})
        EXPECT_FALSE(demoPhotoUrl(QString::fromLatin1(bad), 7).isValid()) << bad;
    // The base address keeps its own path, and its trailing slash does not lead to a double one.
    EXPECT_EQ(demoPhotoUrl(QStringLiteral("http://127.0.0.1:9/base/"), 306).toString(),
              QStringLiteral("http://127.0.0.1:9/base/seed/306/600"));
}

TEST_F(HiddenPageTest, PicturesComeFromTheConfiguredHost) {
    FakePhotoHost host;
    servePhotos(host);
    deployment.set(QStringLiteral("demoPhotoHost"), host.baseUrl());
    HiddenPageWidget* page = open();
    settled(page);
    QStringList paths;
    for (const auto& r : host.requests()) paths << r.path;
    // Requests may arrive in any order, so the paths are sorted as text, which puts 7 after 355.
    paths.sort();
    EXPECT_EQ(paths, QStringList({QStringLiteral("/seed/111/600"), QStringLiteral("/seed/306/600"),
                                  QStringLiteral("/seed/355/600"), QStringLiteral("/seed/7/600")}));
    DemoPhotoCard* first = page->card(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state(), DemoPhotoCard::State::shown);
    EXPECT_TRUE(first->message().isEmpty());
    const QImage shot = first->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2).rgb(), colourOf(306).rgb());
    // The rounded corner is cut away.
    EXPECT_NE(shot.pixelColor(0, 0).rgb(), colourOf(306).rgb());
}

TEST_F(HiddenPageTest, APictureThatDoesNotComeSaysSo) {
    FakePhotoHost host;
    servePhotos(host);
    // Three ways to fail, one for each shown card: an error status, a 200 whose body is no picture
    // despite its type, and a body 1024 bytes past the cap. Seed 355 keeps its good picture, so it
    // has to be the fourth card.
    host.setReply(306, FakeReply::make(500, "oops", "text/plain"));
    host.setReply(111, FakeReply::make(200, "<html>not a picture</html>", "image/png"));
    host.setReply(7, FakeReply::make(200, QByteArray(kDemoPhotoMaxBytes + 1024, 'x'), "image/png"));
    deployment.set(QStringLiteral("demoPhotoHost"), host.baseUrl());
    HiddenPageWidget* page = open(true);
    settled(page);
    // In Chinese the app bar has no title.
    EXPECT_TRUE(page->title()->text().isEmpty());
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(page->card(i), nullptr);
        EXPECT_EQ(page->card(i)->state(), DemoPhotoCard::State::failed) << i;
        EXPECT_EQ(page->card(i)->message(), QStringLiteral("图片无法加载。")) << i;
    }
    // A closed port fails the same way.
    deployment.set(QStringLiteral("demoPhotoHost"), QStringLiteral("http://127.0.0.1:9"));
    // open() builds the new shell before the old one is released, so the old page is dropped here
    // first.
    shell.reset();
    page = open();
    settled(page);
    EXPECT_EQ(page->card(0)->message(), QStringLiteral("The picture could not be loaded."));
}

TEST(DemoPhotoDecode, OnlyPicturesWithinTheLimitsDecode) {
    EXPECT_TRUE(decodeDemoPhoto({}).isNull());
    EXPECT_TRUE(decodeDemoPhoto("GIF89a garbage").isNull());
    EXPECT_EQ(decodeDemoPhoto(pngOf({8, 8}, Qt::red)).size(), QSize(8, 8));
}

}  // namespace
