/*
 * Presses the button controls with mouse and key events and checks their busy state, sizes and
 * painted pixels. A handler that must stay unfinished awaits a Gate owned by the test, so the
 * control stays busy until the test opens or fails that gate. Painting is checked by grabbing the
 * widget into an image and sampling single pixels, which is why the icons are filled squares in
 * strong colours. The handlers capture test locals by reference, so gates and counters are
 * declared before the control that uses them.
 */
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/controls/toggle_icon.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "tests/controls/await_result.h"
#include "tests/controls/gate.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::Gate;

// An icon that fills its whole box with its colour: easy to find in a picture.
LWIcon squareIcon(const QColor& color, double size = 20) {
    LWIcon icon;
    icon.color = color;
    icon.size = size;
    // Paints with the colour handed in, not with icon.color, so a sampled pixel shows what the
    // control really passes to the painter.
    icon.painter = [](QPainter& p, const QRectF& box, const QColor& c) { p.fillRect(box, c); };
    return icon;
}

// Leaves the width unset; tests that sample known pixel columns set it on their own copy. The fill
// colour is repeated as a literal in the pixel checks, so change both together.
LWButtonOptions labelOptions() {
    LWButtonOptions o;
    o.textStyle.fontSize = 16;
    o.textStyle.color = QColor(Qt::white);
    o.height = 40;
    o.contentPadding = QMarginsF(16, 0, 16, 0);
    o.color = QColor(0x4B, 0x39, 0xEF);
    o.borderRadius = LWCornerRadii::all(8);
    return o;
}

TEST(LWButtonWidget, BusyWhileTheHandlerRunsAndIgnoresFurtherPresses) {
    Gate gate;
    int calls = 0;
    LWButtonWidget button(
        QStringLiteral("Evaluate"), std::nullopt,
        [&]() -> QCoro::Task<void> {
            ++calls;
            co_await gate.wait();
        },
        labelOptions());
    button.show();
    // Measured before the press, as the reference for the width while busy.
    const int restingWidth = button.width();
    EXPECT_GT(restingWidth, int(button.labelWidth()));

    // The handler runs up to its wait on the gate before mouseClick returns, so the busy state can
    // be checked at once.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isLoading());
    EXPECT_TRUE(button.spinner()->isVisible());
    EXPECT_EQ(button.spinner()->size(), QSize(23, 23));
    EXPECT_EQ(button.spinner()->color(), QColor(Qt::white));  // the label colour
    EXPECT_EQ(button.width(), restingWidth);                  // keeps the label's width

    // Mouse and keyboard are separate ways in, so both are tried while the gate is still shut.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(calls, 1);

    gate.open();
    // Polled, so the test does not depend on the coroutine finishing inside open().
    EXPECT_TRUE(test::waitUntil([&] { return !button.isLoading(); }));
    EXPECT_FALSE(button.spinner()->isVisible());
    // The gate stays open, so this handler passes wait() without suspending and the count goes
    // from 1 to 2.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 2);
}

TEST(LWButtonWidget, AFailingHandlerClearsTheSpinnerAndReachesTheCaller) {
    Gate gate;
    LWButtonWidget button(
        QStringLiteral("Go"), std::nullopt, [&]() -> QCoro::Task<void> { co_await gate.wait(); }, labelOptions());
    // Called directly because the failure comes back through the returned task, which a mouse
    // click would not hand to the test.
    auto press = button.press();
    EXPECT_TRUE(button.isLoading());
    gate.fail();
    // fail() lets wait() resume and throw; awaitResult carries that exception out of the event
    // loop and rethrows it here.
    EXPECT_THROW(test::awaitResult(std::move(press)), std::runtime_error);
    EXPECT_FALSE(button.isLoading());
}

TEST(LWButtonWidget, AButtonReleasedWhileItsHandlerRunsIsLeftAlone) {
    Gate gate;
    bool finished = false;
    // On the heap, so that it can be deleted while its press is still suspended.
    auto* button = new LWButtonWidget(
        QStringLiteral("Go"), std::nullopt,
        [&]() -> QCoro::Task<void> {
            co_await gate.wait();
            finished = true;
        },
        labelOptions());
    auto press = button->press();
    delete button;
    gate.open();
    // Also checks that press() itself ends without an error after the delete, since awaitResult
    // would rethrow one.
    test::awaitResult(std::move(press));
    EXPECT_TRUE(finished);
}

TEST(LWButtonWidget, LabelStyleOfSizeZeroMakesTheButtonIconOnly) {
    LWButtonOptions o = labelOptions();
    o.textStyle.fontSize = 0;
    o.width = 48;
    o.iconPadding = QMarginsF(4, 4, 4, 4);
    LWButtonWidget withIcon(QStringLiteral("Hidden"), squareIcon(Qt::red), {}, o);
    // The label is dropped although a text was given: size 0 in the style overrides it.
    EXPECT_FALSE(withIcon.labelText());
    EXPECT_EQ(withIcon.form(), LWButtonWidget::Form::iconOnly);
    const QImage shot = withIcon.grab().toImage();
    // The button is 48 x 40, so its centre is (24, 20). A centred icon of 20 spans x from 14 to
    // 34, which leaves x = 4 on the fill.
    EXPECT_EQ(shot.pixelColor(24, 20), QColor(Qt::red));          // the icon in the middle
    EXPECT_EQ(shot.pixelColor(4, 20), QColor(0x4B, 0x39, 0xEF));  // the fill around it

    // With neither icon nor visible label the form falls back to raised, and the text stays
    // hidden.
    LWButtonWidget noIcon(QStringLiteral("Hidden"), std::nullopt, {}, o);
    EXPECT_EQ(noIcon.form(), LWButtonWidget::Form::raised);
    EXPECT_FALSE(noIcon.labelText());

    LWButtonWidget both(QStringLiteral("Upload"), squareIcon(Qt::red), {}, labelOptions());
    EXPECT_EQ(both.form(), LWButtonWidget::Form::iconAndLabel);
}

TEST(LWButtonWidget, PaintsItsShapeAndShrinksALongLabel) {
    LWButtonOptions o = labelOptions();
    // Padding takes 16 on each side, leaving at most 88 of the 120 for the label, too little for
    // this text at size 16.
    o.width = 120;
    o.borderSide = LWBorderSide{QColor(Qt::green), 2};
    LWButtonWidget button(QStringLiteral("A much longer label than fits"), std::nullopt, {}, o);
    EXPECT_EQ(button.size(), QSize(120, 40));
    const QImage shot = button.grab().toImage();
    EXPECT_NE(shot.pixelColor(0, 0), QColor(0x4B, 0x39, 0xEF));  // rounded corner
    EXPECT_NE(shot.pixelColor(0, 0), QColor(Qt::green));
    // y = 1 falls inside the outline of width 2. The next sample, (8, 8), is past both the outline
    // and the corner of radius 8.
    EXPECT_EQ(shot.pixelColor(60, 1), QColor(Qt::green));        // outline
    EXPECT_EQ(shot.pixelColor(8, 8), QColor(0x4B, 0x39, 0xEF));  // fill
    EXPECT_EQ(button.labelFontSize(), 12);                       // shrunk to the minimum
    // Same width with a short label: the size only shrinks when the text does not fit.
    LWButtonWidget roomy(QStringLiteral("OK"), std::nullopt, {}, o);
    EXPECT_EQ(roomy.labelFontSize(), 16);
}

TEST(LoomworkIconButton, IgnoresPressesWhileBusyAndFollowsANewIcon) {
    Gate gate;
    int calls = 0;
    LoomworkIconButton button(
        squareIcon(Qt::red, 16), 6, 40,
        [&]() -> QCoro::Task<void> {
            ++calls;
            co_await gate.wait();
        },
        QColor(Qt::blue), QColor(Qt::yellow), 2.0);
    EXPECT_EQ(button.size(), QSize(40, 40));
    QImage shot = button.grab().toImage();
    // In a 40 x 40 button an icon of 16 spans 12 to 28, so (20, 20) hits the icon, (6, 20) the
    // fill and (20, 0) the border of width 2.
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(20, 0), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(6, 20), QColor(Qt::blue));

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(button.isLoading());
    gate.open();
    EXPECT_TRUE(test::waitUntil([&] { return !button.isLoading(); }));

    button.setIcon(squareIcon(Qt::green, 16));
    EXPECT_EQ(button.iconColor(), QColor(Qt::green));
    shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::green));
}

TEST(ToggleIcon, ShowsTheIconOfItsValueAndLeavesFlippingToTheOwner) {
    // Declared before it is assigned because the callback captures the pointer itself; it is read
    // only on a press, when it already points to the control.
    ToggleIcon* toggle = nullptr;
    int presses = 0;
    toggle = new ToggleIcon(
        false,
        [&] {
            ++presses;
            toggle->setValue(!toggle->value());
        },
        squareIcon(Qt::red), squareIcon(Qt::gray));
    // The widget is never shown, so it is given its size by hand before centre is computed.
    toggle->resize(toggle->sizeHint());
    const QPoint centre = toggle->rect().center();
    EXPECT_EQ(toggle->grab().toImage().pixelColor(centre), QColor(Qt::gray));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    // One flip, made by the callback. Had the control flipped as well, the value would be back at
    // false.
    EXPECT_TRUE(toggle->value());
    EXPECT_EQ(toggle->grab().toImage().pixelColor(centre), QColor(Qt::red));
    // Transparent around the icon while not focused.
    EXPECT_EQ(toggle->grab().toImage().pixelColor(1, 1).alpha(), 0);
    delete toggle;
}

}  // namespace
}  // namespace quillon
