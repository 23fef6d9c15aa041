// The free drawing canvas offscreen: drawing, the eraser, undo and clear,
// checked by probing the surface's pixels.

#include "app/custom_code/widgets/free_hand_drawing_canvas/free_hand_drawing_canvas.h"
#include "tests/games/game_env.h"

namespace quillon {
namespace {

using test::GameWindow;

// Drives a FreeHandDrawingCanvas with synthetic mouse events and judges the outcome by grabbing
// its surface and reading single pixels, along with the stroke list and the state of the tool
// buttons. The fixture gives each test its own canvas in a 560 by 900 window. The window is held
// by window_, while canvas_ is a bare pointer that must not be used once the window is gone.
// Within a test the steps build on the strokes drawn before them, so their order matters.
class DrawingCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<GameWindow>(QSize(560, 900));
        canvas_ = window_->open(new FreeHandDrawingCanvas);
    }
    void TearDown() override {
        window_.reset();
        GameWindow::settle();
    }
    // Points are relative to the surface. The ten moves are evenly spaced, and the last (i = 10)
    // lands exactly on the end point: from x 50 to 250 they go 70, 90 and so on up to 250.
    void drag(QPoint from, QPoint to) {
        QWidget* s = canvas_->surface();
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i) QTest::mouseMove(s, from + (to - from) * i / 10);
        QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    }
    // Grabbing renders the surface afresh, so no paint event has to be awaited. The point indexes
    // image pixels directly, which matches widget coordinates at a device pixel ratio of 1.
    QColor pixel(QPoint at) const { return canvas_->surface()->grab().toImage().pixelColor(at); }
    std::unique_ptr<GameWindow> window_;
    FreeHandDrawingCanvas* canvas_ = nullptr;
};

TEST_F(DrawingCanvas, DrawsErasesUndoesAndClears) {
    EXPECT_FALSE(canvas_->isWideLayout());
    EXPECT_FALSE(canvas_->tool(QStringLiteral("undo"))->isEnabled());
    EXPECT_FALSE(canvas_->tool(QStringLiteral("clear"))->isEnabled());
    // The three strokes below cross here, so this pixel's colour tells which of them lies on top.
    const QPoint mid(150, 200);
    drag({50, 200}, {250, 200});
    EXPECT_EQ(pixel(mid), QColor(Qt::black));
    EXPECT_TRUE(canvas_->tool(QStringLiteral("undo"))->isEnabled());

    QTest::mouseClick(canvas_->tool(QStringLiteral("color1")), Qt::LeftButton);  // red
    QTest::mouseClick(canvas_->tool(QStringLiteral("width3")), Qt::LeftButton);  // 8
    drag({150, 100}, {150, 300});
    EXPECT_EQ(pixel(mid), QColor::fromRgba(0xFFF44336));
    EXPECT_EQ(canvas_->strokes().back().strokeWidth, 8.0);

    // The eraser: a white line three times the width over what lies below; choosing a colour ends it.
    QTest::mouseClick(canvas_->tool(QStringLiteral("eraser")), Qt::LeftButton);
    EXPECT_TRUE(canvas_->isEraser());
    drag({100, 200}, {200, 200});
    EXPECT_EQ(pixel(mid), QColor(Qt::white));
    // The red line also runs through (150, 211). An eraser 8 wide would reach 4 px from its centre
    // and leave this pixel red; one 24 wide reaches 12.
    EXPECT_EQ(pixel(mid + QPoint(0, 11)), QColor(Qt::white));  // 24 wide
    EXPECT_EQ(canvas_->strokes().back().strokeWidth, 24.0);
    EXPECT_TRUE(canvas_->strokes().back().isEraser);

    QTest::mouseClick(canvas_->tool(QStringLiteral("undo")), Qt::LeftButton);  // the eraser stroke goes
    EXPECT_EQ(pixel(mid), QColor::fromRgba(0xFFF44336));
    QTest::mouseClick(canvas_->tool(QStringLiteral("undo")), Qt::LeftButton);
    EXPECT_EQ(pixel(mid), QColor(Qt::black));
    EXPECT_TRUE(canvas_->isEraser());  // undo keeps the tool
    QTest::mouseClick(canvas_->tool(QStringLiteral("color2")), Qt::LeftButton);
    EXPECT_FALSE(canvas_->isEraser());

    // A press with no movement is kept but draws nothing; clear removes everything.
    QTest::mouseClick(canvas_->surface(), Qt::LeftButton, {}, QPoint(400, 400));
    // The black line survived both undos, and the click adds the second stroke.
    EXPECT_EQ(canvas_->strokes().size(), 2);
    EXPECT_EQ(pixel({400, 400}), QColor(Qt::white));
    QTest::mouseClick(canvas_->tool(QStringLiteral("clear")), Qt::LeftButton);
    EXPECT_TRUE(canvas_->strokes().isEmpty());
    EXPECT_EQ(pixel(mid), QColor(Qt::white));
    EXPECT_FALSE(canvas_->tool(QStringLiteral("undo"))->isEnabled());
    // Called directly, because the disabled button would swallow a click and the empty case would
    // not be reached.
    canvas_->_undo();  // on an empty list: nothing
    EXPECT_TRUE(canvas_->strokes().isEmpty());
    canvas_->grab().save(test::picturePath(QStringLiteral("write_pad/free_canvas_tall.png")));
}

TEST_F(DrawingCanvas, SelectingTheSameWidthKeepsItAndEndsTheEraser) {
    canvas_->_selectStrokeWidth(6);
    canvas_->_toggleEraser();
    // The width does not change here, so an early return for an equal value would leave the eraser
    // on.
    canvas_->_selectStrokeWidth(6);
    EXPECT_EQ(canvas_->strokeWidth(), 6.0);
    EXPECT_FALSE(canvas_->isEraser());
    window_->resize(1280, 800);
    GameWindow::settle();
    EXPECT_TRUE(canvas_->isWideLayout());
    EXPECT_EQ(canvas_->surface()->x(), 60);
    canvas_->grab().save(test::picturePath(QStringLiteral("write_pad/free_canvas_wide.png")));
}

}  // namespace
}  // namespace quillon
