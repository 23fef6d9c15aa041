// The lead's scanner on an offscreen window without a camera: pictures fed
// to its camera view as the camera would give them, the typed entry, and
// the cross that closes it without a result.

#include "app/custom_code/widgets/room_qr/host_qr_scanner.h"
#include "app/custom_code/widgets/room_qr/qr_picture.h"
#include "tests/games/game_env.h"
#include "tests/support/test_helpers.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

QImage qrOnPaper(const QString& text) {
    const QImage qr = renderQrPicture(text, Qt::black, 240, 10);
    QImage paper(320, 320, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(40, 40, qr);
    return paper;
}

struct ScannerFixture {
    ScannerFixture() {
        scanner = window.open(new HostQrScanner([this](const HostQrResult& r) { results.push_back(r); }, false,
                                                QrCameraView::Camera::none));
    }
    GameWindow window;
    HostQrScanner* scanner = nullptr;
    std::vector<HostQrResult> results;
};

TEST(HostQrScanner, TheCameraHandsOnTheFirstPresentationLinkOnce) {
    ScannerFixture f;
    EXPECT_EQ(f.scanner->titleText(), QStringLiteral("Scan PPT QR"));
    EXPECT_EQ(f.scanner->cameraView()->problem(), QStringLiteral("No camera found"));
    // A room-code QR is not the presentation's: skipped, scanning goes on.
    f.scanner->cameraView()->offerFrame(qrOnPaper(QStringLiteral("quillon://classroom/482913")));
    ASSERT_TRUE(waitUntil([&] { return f.scanner->cameraView()->framesRead() == 1; }));
    EXPECT_TRUE(f.results.empty());
    f.scanner->cameraView()->offerFrame(qrOnPaper(QStringLiteral("marnik://classroom?code=482913&token=ctl-1")));
    ASSERT_TRUE(waitUntil([&] { return !f.results.empty(); }));
    EXPECT_EQ(f.results.front(), (HostQrResult{QStringLiteral("482913"), QStringLiteral("ctl-1"), std::nullopt}));
    // One batch with two links: only the first counts, and nothing after the first result.
    f.scanner->onDetect({QStringLiteral("marnik://classroom?code=1&token=a"), QStringLiteral("marnik://classroom?code=2&token=b")});
    EXPECT_EQ(f.results.size(), 1u);
    EXPECT_TRUE(f.scanner->handled());
}

TEST(HostQrScanner, TheTypedEntryNeedsTheCodeAndTheKey) {
    ScannerFixture f;
    f.scanner->switchToTyping()->click();
    EXPECT_TRUE(f.scanner->typing());
    EXPECT_EQ(f.scanner->titleText(), QStringLiteral("Enter PPT code"));
    EXPECT_EQ(f.scanner->tokenField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.scanner->codeField()->maxLength(), 6);
    EXPECT_EQ(f.scanner->tokenField()->maxLength(), 40);
    EXPECT_EQ(f.scanner->pinField()->maxLength(), 6);
    f.scanner->codeField()->setText(QStringLiteral("482913"));
    f.scanner->connectButton()->click();
    EXPECT_TRUE(f.results.empty());  // no key: nothing happens
    f.scanner->tokenField()->setText(QStringLiteral(" Ctl-Key "));
    f.scanner->pinField()->setText(QStringLiteral("  "));
    f.scanner->connectButton()->click();
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results.front(), (HostQrResult{QStringLiteral("482913"), QStringLiteral("Ctl-Key"), std::nullopt}));
    // The submit key works from any field, and the entry may be submitted again.
    f.scanner->pinField()->setText(QStringLiteral("4321"));
    QTest::keyClick(f.scanner->pinField(), Qt::Key_Return);
    ASSERT_EQ(f.results.size(), 2u);
    EXPECT_EQ(f.results.back().displayPin, QStringLiteral("4321"));
    f.scanner->switchToCamera()->click();
    EXPECT_FALSE(f.scanner->typing());
}

TEST(HostQrScanner, TheCrossClosesItWithoutAResult) {
    ScannerFixture f;
    const int depth = f.window.navigator->depth();
    f.scanner->closeButton()->click();
    GameWindow::settle();
    EXPECT_EQ(f.window.navigator->depth(), depth - 1);
    EXPECT_TRUE(f.results.empty());
}

}  // namespace
}  // namespace quillon::test
