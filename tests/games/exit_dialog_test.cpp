// The exit question: stay and Escape answer false, confirm answers true, a
// press outside the card leaves it open, and the card is narrower on a wide
// window than on a tall one.

#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "tests/games/game_env.h"

#include <optional>

namespace quillon {
namespace {

using test::clickAt;
using test::GameWindow;

// The coroutine started by ask writes to answer through a pointer, so both live in the fixture.
// Members are destroyed in reverse order, which ends task, and the coroutine frame it holds,
// before answer goes.
class ExitDialogTest : public ::testing::Test {
protected:
    // Waiters resumed by the windows' closing run while the fixture still exists.
    void TearDown() override { GameWindow::settle(); }
    void ask(GameWindow& window) {
        window.show();
        GameWindow::settle();
        // The lambda must capture nothing: it dies when ask returns, while the coroutine is still
        // suspended. Its parameters are copied into the coroutine frame and stay valid, which
        // captures would not.
        auto run = [](QWidget* w, std::optional<bool>* out) -> QCoro::Task<void> {
            QColor accent(Qt::blue);
            QString emoji = QStringLiteral("🎹"), quit = QStringLiteral("Quit"),
                    message = QStringLiteral("Your progress will be lost."), stay = QStringLiteral("Keep Playing"),
                    title = QStringLiteral("Quit Game?");
            const bool leave = co_await showKidGameExitDialog(w, accent, emoji, quit, message, stay, title);
            *out = leave;
        };
        task = std::make_unique<QCoro::Task<void>>(run(window.navigator, &answer));
        GameWindow::settle();
        dialog = window.findChild<GameExitDialog*>();
        ASSERT_NE(dialog, nullptr);
    }
    std::optional<bool> answer;
    std::unique_ptr<QCoro::Task<void>> task;
    GameExitDialog* dialog = nullptr;
};

TEST_F(ExitDialogTest, StayAnswersFalseAndConfirmAnswersTrue) {
    // Both windows stay alive to the end of the test, so each round looks for the dialog through
    // its own window and cannot pick up the other's.
    std::vector<std::unique_ptr<GameWindow>> windows;
    for (const bool confirm : {false, true}) {
        windows.push_back(std::make_unique<GameWindow>());
        GameWindow& window = *windows.back();
        ask(window);
        const ExitDialogLayout l = dialog->currentLayout();
        clickAt(dialog, (confirm ? l.confirmButton : l.stayButton).center());
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, confirm);
        GameWindow::settle();
        EXPECT_EQ(window.findChild<GameExitDialog*>(), nullptr);
        // Without this the second round's has_value check would pass on the first round's answer.
        answer.reset();
    }
}

TEST_F(ExitDialogTest, APressOutsideTheCardLeavesItOpenAndEscapeAnswersFalse) {
    GameWindow window;
    ask(window);
    clickAt(dialog, QPointF(10, 10));
    const ExitDialogLayout l = dialog->currentLayout();
    clickAt(dialog, QPointF(l.card.center().x(), l.card.top() + 4));  // on the card, not on a button
    EXPECT_FALSE(answer.has_value());
    EXPECT_FALSE(dialog->isFinished());
    QTest::keyClick(dialog, Qt::Key_Escape);
    GameWindow::settle();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

// The dialog is a descendant of the window and dies with it, so the waiting coroutine has to be
// resumed with false instead of hanging. The fixture's dialog pointer dangles after the reset;
// only answer may be read from there on.
TEST_F(ExitDialogTest, ADialogDestroyedWithItsWindowAnswersFalse) {
    auto window = std::make_unique<GameWindow>();
    ask(*window);
    window.reset();
    GameWindow::settle();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST(ExitDialogLayout, NarrowerOnAWideWindowAndInsideEveryWindow) {
    const ExitDialogContent c{QColor(Qt::green),
                              QStringLiteral("🐰"),
                              QStringLiteral("Quit"),
                              QStringLiteral("Your progress will be lost."),
                              QStringLiteral("Keep Playing"),
                              QStringLiteral("Quit Game?")};
    EXPECT_LT(exitDialogLayout({1280, 800}, c).card.width(), exitDialogLayout({700, 900}, c).card.width());
    // The sizes run from wide to tall and down to 320 by 480. At each one the card must lie wholly
    // in the window, with equally wide buttons and stay to the left of confirm without overlap.
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900), QSize(320, 480)}) {
        const ExitDialogLayout l = exitDialogLayout(size, c);
        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(l.card)) << size.width();
        EXPECT_TRUE(l.card.contains(l.confirmButton));
        EXPECT_DOUBLE_EQ(l.stayButton.width(), l.confirmButton.width());
        EXPECT_LT(l.stayButton.right(), l.confirmButton.left());
    }
}

}  // namespace
}  // namespace quillon
