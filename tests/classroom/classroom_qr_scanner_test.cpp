// The pupil's scanner on an offscreen window without a camera: what it
// accepts from camera batches and from the typed entry, as one table; a real
// QR picture fed to its camera view; and the cross that closes it with nothing.

#include "app/custom_code/games/room/room_links.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_scanner.h"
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

// The callback keeps this struct's address and appends to codes, so a fixture must stay where it
// was built and not be copied. The constructor body runs after the members exist, so window and
// codes are ready when the scanner opens.
struct PupilScannerFixture {
    PupilScannerFixture() {
        scanner = window.open(new ClassroomQrScanner([this](const QString& code) { codes.push_back(code); }, false,
                                                     QrCameraView::Camera::none));
    }
    GameWindow window;
    ClassroomQrScanner* scanner = nullptr;
    QStringList codes;
};

// The rows mark the length limits from both sides: typed text is refused at three characters and
// accepted at four, while a camera text of nine is refused. Letters from a link come out in upper
// case, and in the batch of three, "no" is passed over and 111111 wins over the later 222222.
TEST(ClassroomQrScanner, WhatTheCameraAndTheTypedEntryAccept) {
    struct Case {
        const char* name;
        QStringList batch;  // camera: one batch; typed: its first text
        bool typed;
        // Empty means the text is refused: no callback and handled stays false.
        std::optional<QString> accepted;
    } cases[] = {
        {"a room link", {QStringLiteral("quillon://classroom/482913")}, false, QStringLiteral("482913")},
        {"a link in lower case", {QStringLiteral("quillon://classroom/ab12cd")}, false, QStringLiteral("AB12CD")},
        {"six digits with spaces", {QStringLiteral("  482913 ")}, false, QStringLiteral("482913")},
        {"three characters", {QStringLiteral("123")}, false, std::nullopt},
        {"nine characters", {QStringLiteral("123456789")}, false, std::nullopt},
        {"a presentation link", {QStringLiteral("marnik://classroom?code=482913&token=x")}, false, std::nullopt},
        {"the first acceptable of two",
         {QStringLiteral("no"), QStringLiteral("quillon://classroom/111111"), QStringLiteral("222222")}, false,
         QStringLiteral("111111")},
        {"typed six digits", {QStringLiteral("482913")}, true, QStringLiteral("482913")},
        {"typed five digits", {QStringLiteral("48291")}, true, QStringLiteral("48291")},
        {"typed three digits", {QStringLiteral("482")}, true, std::nullopt},
        {"typed with blanks", {QStringLiteral(" 4829 ")}, true, QStringLiteral("4829")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new scanner, because one that has accepted a code ignores later camera
        // batches.
        PupilScannerFixture f;
        if (c.typed) {
            f.scanner->switchToTyping()->click();
            // The field holds at most six characters, and " 4829 " is exactly six with its blanks,
            // so it arrives whole and is trimmed to 4829 on submission.
            f.scanner->codeField()->setText(c.batch.front());
            f.scanner->joinButton()->click();
        } else {
            f.scanner->onDetect(c.batch);
        }
        EXPECT_EQ(f.codes.size(), c.accepted ? 1 : 0);
        // The EXPECT above does not stop the test, so front() is guarded against an empty list.
        if (c.accepted && !f.codes.isEmpty()) {
            EXPECT_EQ(f.codes.front(), *c.accepted);
        }
        EXPECT_EQ(f.scanner->handled(), c.accepted.has_value());
        // The same rule as the room links' own, for every text of the batch.
        EXPECT_EQ(c.typed ? readTypedRoomCode(c.batch.front()) : firstRoomCode(c.batch), c.accepted);
    }
}

// Follows one scanner through both modes and counts codes: one from the picture, none from the
// later batch, then two typed, three in all.
TEST(ClassroomQrScanner, TheCameraHandsOnOneCodeAndTheTypedEntryEverySubmission) {
    PupilScannerFixture f;
    EXPECT_EQ(f.scanner->titleText(), QStringLiteral("Scan room code"));
    // Without a camera the view reports a problem, yet it still decodes frames offered to it by
    // hand.
    EXPECT_EQ(f.scanner->cameraView()->problem(), QStringLiteral("No camera found"));
    const QImage qr = renderQrPicture(roomCodeLink(QStringLiteral("482913")), Qt::black, 240, 10);
    QImage paper(320, 320, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled first. A 240-pixel picture drawn at 40,40
    // on the 320-pixel sheet leaves 40 white pixels on every side, the light border a QR reader
    // needs.
    paper.fill(Qt::white);
    // The temporary painter ends with this statement, so drawing is complete before the image is
    // offered as a frame.
    QPainter(&paper).drawImage(40, 40, qr);
    f.scanner->cameraView()->offerFrame(paper);
    // The code may come after offerFrame has returned, so the test waits for the callback.
    ASSERT_TRUE(waitUntil([&] { return !f.codes.isEmpty(); }));
    EXPECT_EQ(f.codes, QStringList{QStringLiteral("482913")});
    f.scanner->onDetect({QStringLiteral("777777")});
    EXPECT_EQ(f.codes.size(), 1);  // the camera is done after the first code
    f.scanner->switchToTyping()->click();
    EXPECT_EQ(f.scanner->titleText(), QStringLiteral("Enter room code"));
    EXPECT_EQ(f.scanner->codeField()->maxLength(), 6);
    EXPECT_EQ(f.scanner->codeField()->placeholderText(), QStringLiteral("000000"));
    f.scanner->codeField()->setText(QStringLiteral("1234"));
    EXPECT_EQ(f.scanner->counterText(), QStringLiteral("4/6"));
    // Return and the button each submit the same 1234, and both count: typed entry is not held
    // back by the code the camera already handed on, nor by a repeat.
    QTest::keyClick(f.scanner->codeField(), Qt::Key_Return);
    f.scanner->joinButton()->click();
    EXPECT_EQ(f.codes.size(), 3);
    f.scanner->switchToCamera()->click();
    EXPECT_FALSE(f.scanner->typing());
}

TEST(ClassroomQrScanner, TheCrossClosesItWithoutACode) {
    PupilScannerFixture f;
    // Read before the click, so the check after it shows that exactly one page was popped.
    const int depth = f.window.navigator->depth();
    f.scanner->closeButton()->click();
    // Lets the close finish before the depth is read. The scanner may be gone by then, so the
    // checks use only the navigator and the collected codes.
    GameWindow::settle();
    EXPECT_EQ(f.window.navigator->depth(), depth - 1);
    EXPECT_TRUE(f.codes.isEmpty());
}

}  // namespace
}  // namespace quillon::test
