// Pictures of the game pages and dialogs at four window sizes, light and
// dark, English and Chinese, kept under the build folder
// ("pictures/games", with a contact sheet per screen) to be looked at. The
// checks: every picture has the window's size, the controls of the page lie
// inside the window, and each dialog's card and buttons lie inside it.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>

#include <map>

namespace quillon {
namespace {

using test::GameEnv;
using test::GameWindow;

// Brings each screen up in a window of its own, checks where its parts lie, and keeps what it
// grabbed. PagesAndDialogs walks through looks() and gives each screen a fresh environment and
// window; the playing, exit and completion screens are reached by moving the environment's clocks
// and by sending input. Each grab goes through save(), which lets the window settle, writes the
// picture and adds it to sheets under the screen's name. TearDown lays these lists out as contact
// sheets, so a shot's cell follows from the order in which it was saved.
struct Look {
    QSize size;
    bool dark;
    QString language;
    QString tag() const {
        return QStringLiteral("%1x%2_%3_%4")
            .arg(size.width())
            .arg(size.height())
            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(language == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"));
    }
};

// Size varies slowest and language fastest, and the contact sheets rely on it: with four looks per
// size, each row of a sheet is one size as light English, light Chinese, dark English and dark
// Chinese. A fifth size would need a taller sheet, which has room for four rows.
QList<Look> looks() {
    QList<Look> all;
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
        for (const bool dark : {false, true})
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_Hans")})
                all.append({size, dark, language});
    return all;
}

class GamePictures : public ::testing::Test {
protected:
    void SetUp() override {
        folder = quillon::test::picturePath(QStringLiteral("games"));
        QDir().mkpath(folder);
    }
    void TearDown() override {
        // The waits of dialogs closed with their windows end while the test still runs.
        GameWindow::settle();
        // A contact sheet per screen: its sixteen looks at a quarter of their size.
        for (const auto& [name, shots] : sheets) {
            QImage sheet(4 * 400, 4 * 250, QImage::Format_RGB32);
            sheet.fill(Qt::gray);
            QPainter p(&sheet);
            for (int i = 0; i < shots.size(); ++i) {
                // A cell is 400 by 250 with a margin of 2, and the shot keeps its proportions:
                // 1280x800 becomes 246 high and about 394 wide, 560x900 also 246 high but about
                // 153 wide.
                const QImage small = shots[i].scaled(396, 246, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                p.drawImage((i % 4) * 400 + 2, (i / 4) * 250 + 2, small);
            }
            p.end();
            sheet.save(QDir(folder).filePath(QStringLiteral("sheet_") + name + QStringLiteral(".png")));
        }
    }
    void save(GameWindow& window, const QString& name, const Look& look) {
        GameWindow::settle();
        const QImage image = window.grab().toImage();
        // A wrong size leaves save() but not the calling test: this shot gets no file and no cell,
        // and the screen's later shots move up by one.
        ASSERT_EQ(image.size(), look.size);
        image.save(QDir(folder).filePath(name + QLatin1Char('_') + look.tag() + QStringLiteral(".png")));
        sheets[name].append(image);
    }
    static void expectInside(const QWidget* window, const QRectF& r, const char* what, const Look& look) {
        // A rectangle that touches the window's edge still counts as inside. A failure does not
        // stop the run, and the tag tells which look it was.
        EXPECT_TRUE(QRectF(window->rect()).contains(r)) << what << " " << look.tag().toStdString();
    }
    QString folder;
    std::map<QString, QList<QImage>> sheets;
};

TEST_F(GamePictures, PagesAndDialogs) {
    for (const Look& look : looks()) {
        for (const char* key : {"bird", "snake", "pacman", "reading_comprehension", "sentence_builder"}) {
            // The window is declared after the environment so that it is destroyed first, while
            // the context its page was built with still exists.
            GameEnv env;
            GameWindow window(look.size, look.dark, look.language);
            auto* page = qobject_cast<GamePage*>(buildGamePage(QString::fromLatin1(key), env.context));
            window.open(page);
            for (QPushButton* b : page->findChildren<QPushButton*>())
                if (b->isVisible())
                    expectInside(&window, QRectF(b->mapTo(&window, QPoint(0, 0)), b->size()), key, look);
            save(window, QStringLiteral("page_") + QString::fromLatin1(key), look);
        }
        {
            GameEnv env;
            GameWindow window(look.size, look.dark, look.language);
            auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("tetris"), env.context));
            window.open(page);
            auto* control = qobject_cast<TetrisGameControl*>(page->control());
            ASSERT_NE(control, nullptr);
            env.time.advance(500);
            save(window, QStringLiteral("page_playing"), look);
            QTest::mouseClick(control->backButton(), Qt::LeftButton);
            GameWindow::settle();
            auto* dialog = window.findChild<GameExitDialog*>();
            // A missing dialog ends the whole test, with the looks still to come; TearDown then
            // makes the sheets from the shots taken so far.
            ASSERT_NE(dialog, nullptr);
            const ExitDialogLayout l = dialog->currentLayout();
            expectInside(&window, l.card, "exit card", look);
            save(window, QStringLiteral("exit_dialog"), look);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        {
            GameEnv env;
            GameWindow window(look.size, look.dark, look.language);
            auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("tetris"), env.context));
            window.open(page);
            auto* control = qobject_cast<TetrisGameControl*>(page->control());
            ASSERT_NE(control, nullptr);
            // The column under the spawn fills: the game ends, and its dialog comes 800 ms later.
            TetrisFlameGame& game = *control->engine();
            // Row 0 stays empty while column 4 is blocked from row 1 down.
            for (int r = 1; r < Tetris::kRows; ++r)
                game.gridForTests()[size_t(r)][4] = GridCell{QStringLiteral("口"), Qt::gray};
            game.hardDrop();
            ASSERT_TRUE(test::waitUntil([&] {
                // Each poll moves the game's clock by 100 ms, so the 800 ms wait takes about eight
                // polls.
                env.time.advance(100);
                return openCompletionDialog(page) != nullptr;
            }));
            GameCompletionDialog* dialog = openCompletionDialog(page);
            // The dialog's frames have a clock apart from the game's, so it is moved separately
            // before the layout is read.
            env.frames.advance(1000);
            expectInside(&window, dialog->currentLayout().card, "completion card", look);
            expectInside(&window, dialog->playButtonRect(), "play again", look);
            save(window, QStringLiteral("completion_dialog"), look);
        }
    }
}

}  // namespace
}  // namespace quillon
