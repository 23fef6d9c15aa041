/*
 * Checks the size rules for tablet and landscape layouts, a label that shrinks its text to fit,
 * and a popup that offers text for copying. The tests share no state; each builds its own widgets
 * and reads the result through their public methods. Only the popup test needs the event loop,
 * because its task finishes after the dialog has been closed.
 */
#include "app/loomwork/controls/auto_size_text.h"
#include "app/loomwork/controls/copyable_text_popup.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "tests/support/test_helpers.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(ResponsiveLayout, ScreenSizeTests) {
    struct Case {
        QSize window;
        bool tablet;
        bool landscape;
        bool landscapePhone;
    };
    // The shorter side decides: 900 by 599 is wide enough but one pixel too low, so it is no
    // tablet. A landscape phone is a landscape window that is not a tablet, which is why 1280 by
    // 800 does not count.
    const Case cases[] = {
        {{600, 600}, true, false, false},  // exactly 600 by 600: tablet, and portrait
        {{599, 900}, false, false, false}, {{900, 599}, false, true, true},
        {{1280, 800}, true, true, false},  {{800, 1280}, true, false, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(c.window);
        // The child keeps its default size, so the right answers can only come from the size of
        // its window.
        QWidget child(&window);
        SCOPED_TRACE(c.window.width());
        EXPECT_EQ(ResponsiveLayout::isTablet(QSizeF(c.window)), c.tablet);
        EXPECT_EQ(ResponsiveContextX::isTabletUp(&child), c.tablet);
        EXPECT_EQ(ResponsiveContextX::isLandscapeMode(&child), c.landscape);
        EXPECT_EQ(ResponsiveContextX::isLandscapePhone(&child), c.landscapePhone);
    }
}

TEST(AutoSizeText, ShrinksStepByStepDownToTheMinimumThenCuts) {
    AutoSizeText text(QStringLiteral("Pronunciation assessment"));
    TextStyle style;
    style.fontSize = 20;
    text.setStyle(style);
    text.setMinFontSize(12);
    text.resize(2000, 30);
    EXPECT_EQ(text.fittedFontSize(), 20);
    EXPECT_EQ(text.shownText(), text.text());

    QFont f = style.toFont(text.font());
    // Measures the whole text at 16 pixels in the label's own font, so the next width is made to
    // fit that size on whichever font the machine has.
    const double at16 = QFontMetricsF([&] {
                            QFont g = f;
                            g.setPixelSize(16);
                            return g;
                        }())
                            .horizontalAdvance(text.text());
    // Rounding up keeps 16 from missing by a fraction; the checks still allow 15, in case the
    // label measures slightly wider.
    text.resize(int(std::ceil(at16)), 30);
    EXPECT_LE(text.fittedFontSize(), 16);
    EXPECT_GE(text.fittedFontSize(), 15);

    text.resize(30, 30);
    EXPECT_EQ(text.fittedFontSize(), 12);
    EXPECT_TRUE(text.shownText().endsWith(QChar(0x2026)));
}

TEST(CopyableTextPopup, ShowsThePlainTextAndClosesWithClose) {
    QWidget screen;
    screen.show();
    // Markup and a line break must come back unchanged, which shows that the view does not read
    // the text as HTML.
    const QString text = QStringLiteral("<b>not bold</b>\nsecond line");
    auto task = showCopyableTextPopup(&screen, text);
    CopyableTextDialog* dialog = screen.findChild<CopyableTextDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Copy Text"));
    EXPECT_EQ(dialog->textView()->toPlainText(), text);
    EXPECT_TRUE(dialog->textView()->isReadOnly());
    EXPECT_TRUE(dialog->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    // The task stays pending while the dialog is open; after the click it may need a few turns of
    // the event loop, hence the wait.
    EXPECT_FALSE(task.isReady());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return task.isReady(); }));
}

}  // namespace
}  // namespace quillon
