// My World offscreen on the real progress service over a temporary store:
// layouts by window shape, the folding badges, the nickname, the builder's
// result, the refresh after a mascot line and the rank ladder.

#include "app/custom_code/widgets/my_world_page/my_world_page.h"
#include "app/custom_code/widgets/my_world_page/my_world_views.h"
#include "app/custom_code/widgets/my_world_page/nickname_dialog.h"
#include "app/custom_code/widgets/my_world_page/rank_ladder_sheet.h"
#include "tests/my_world/builder_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quillon::test {
namespace {

// Puts the My World page into the window of the builder fixture and drives it there by real
// clicks, keys and resizes. A test that needs coins or a certain window shape sets them before
// openPage(). After a step that changes the layout or the navigator the tests call
// GameWindow::settle() and ask the page for its parts again, as badges(), collapseButton(),
// nicknameDialog() and rankLadder() can be null in some states.
class MyWorldTest : public BuilderTest {
protected:
    MyWorldPage* openPage() {
        // Made on first use, so setCoins() can load the progress before the service is built over
        // it. The fixture keeps it, and a later page in the same test would share it.
        if (!mascot) mascot = std::make_unique<MascotBuddyService>(*env.progress, mascotClock, env.random);
        MyWorldServices s;
        s.progress = env.progress.get();
        s.mascot = mascot.get();
        s.images = &images;
        // These delays move only as a test advances them, so the four seconds after a mascot line
        // pass without any real waiting.
        s.delays = &env.delays;
        auto* page = new MyWorldPage(std::move(s), false);
        window.open(page);
        return page;
    }
    // Reads the navigator through the key that SetUp() attaches, so the depth a test checks
    // belongs to the navigator of its own window.
    static LWNavigator* nav() { return appNavigatorKey().currentState(); }

    // Opens the dialog from the pill, types the text and presses Save or Cancel. The result is
    // what the field held just before the button, which shows how much of the text the field
    // accepted, not what was stored.
    QString typeNickname(MyWorldPage* page, const QString& text, bool save) {
        QTest::mouseClick(page->nicknamePill(), Qt::LeftButton, {}, page->nicknamePill()->rect().center());
        GameWindow::settle();
        NicknameDialog* dialog = page->nicknameDialog();
        // EXPECT with an early return, since gtest's ASSERT macros need a function returning void.
        // The caller gets an empty string and the failure is still recorded.
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return {};
        // Without this the keys would be added to any text the dialog opens with.
        dialog->field()->clear();
        QTest::keyClicks(dialog->field(), text);
        // Read before the click, because the dialog may be gone once the window has settled.
        const QString shown = dialog->field()->text();
        (save ? dialog->saveButton() : dialog->cancelButton())->click();
        GameWindow::settle();
        return shown;
    }
};

// Shape here means more than wider than tall: 600x500 is still portrait. Both sides count in
// landscape too, as 800x500 turns compact by losing width (700x500) and 900x420 is compact for its
// height although it is wider.
TEST_F(MyWorldTest, TheLayoutFollowsTheWindowsShape) {
    window.resize(800, 500);
    MyWorldPage* page = openPage();
    ASSERT_TRUE(page->isLoaded());
    ASSERT_NE(page->panda(), nullptr);
    struct Case {
        QSize size;
        MyWorldLayout layout;
    };
    // One page is resized through all the cases, so each pass also checks the change from the
    // layout before it.
    for (const Case c : {Case{{800, 500}, MyWorldLayout::landscape}, Case{{700, 500}, MyWorldLayout::landscapeCompact},
                         Case{{900, 420}, MyWorldLayout::landscapeCompact}, Case{{600, 500}, MyWorldLayout::portrait}}) {
        window.resize(c.size);
        GameWindow::settle();
        EXPECT_EQ(page->layoutShown(), c.layout) << c.size.width() << "x" << c.size.height();
        ASSERT_NE(page->avatarView(), nullptr);
    }
    // The loop ends in portrait, so the window must return to landscape before the avatar is
    // measured.
    window.resize(800, 500);
    GameWindow::settle();
    EXPECT_EQ(page->avatarView()->size(), QSize(108, 126));
    EXPECT_EQ(page->collapseButton(), nullptr);
    window.resize(700, 500);
    GameWindow::settle();
    EXPECT_EQ(page->avatarView()->size(), QSize(92, 108));
}

// At the gallery's sizes, in both languages: every badge title shows whole
// (on two lines, or a little smaller, where one line is too narrow), the
// reward cards keep a card's size, and the rank and the streak are told in
// the UI's language.
TEST_F(MyWorldTest, NoBadgeTitleIsCutTheCardsKeepTheirSizeAndTheRankFollowsTheLanguage) {
    MyWorldPage* page = openPage();
    for (const char* language : {"en", "zh_Hans"}) {
        // The locale is set on the window first; the event then makes the open page take it up.
        // sendEvent() delivers at once, so the page has handled the change before the sizes are
        // tried.
        LWLocalizations::markScope(&window, createLocale(QString::fromLatin1(language)));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &change);
        for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900), QSize(800, 500)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(language).arg(size.width()).arg(size.height()).toStdString());
            window.resize(size);
            GameWindow::settle();
            auto* badges = dynamic_cast<BadgeRowsView*>(page->badges());
            ASSERT_NE(badges, nullptr);
            for (int r = 0; r < badges->rows().size(); ++r)
                for (int i = 0; i < badges->rows()[r].size(); ++i) {
                    // Asks the view how it fitted the title at the present size, so nothing has to
                    // be read from pixels.
                    const BadgeTitle title = badges->titleOf(r, i);
                    EXPECT_TRUE(title.whole) << title.lines.join('|').toStdString();
                    EXPECT_LE(title.lines.size(), 2);
                }
            auto* rewards = dynamic_cast<RewardsGrid*>(page->rewards());
            ASSERT_NE(rewards, nullptr);
            for (int i = 0; i < rewards->cards().size(); ++i) {
                // Works out the card's place for the grid's present width. Cells are in fractions
                // of a pixel, which is why the right edge below is allowed half a pixel.
                const QRectF cell = rewards->cell(i, rewards->width());
                EXPECT_LE(cell.width(), RewardsGrid::kMaxCardWidth);
                EXPECT_GE(cell.left(), 0);
                EXPECT_LE(cell.right(), rewards->width() + 0.5);
            }
            const QString rank = page->rankPill()->text();
            // The first stat value is the streak; the builder test reads the total XP at index 1
            // and the coins at index 2.
            const QString streak = page->statsRow()->findChildren<QLabel*>("myWorldStatValue").value(0)->text();
            // The pill holds more than the rank's name, so the checks look for a part of the text.
            // English also rules out the Chinese name, which catches a pill that shows both.
            if (QLatin1String(language) == QLatin1String("en")) {
                EXPECT_TRUE(rank.contains("Learner")) << rank.toStdString();
                EXPECT_FALSE(rank.contains(QStringLiteral("小学员"))) << rank.toStdString();
                EXPECT_EQ(streak, "0-day streak");
            } else {
                EXPECT_TRUE(rank.contains(QStringLiteral("小学员"))) << rank.toStdString();
                EXPECT_EQ(streak, QStringLiteral("连续0天"));
            }
        }
    }
    // A word wider than the room is set smaller; two long words take two lines.
    EXPECT_EQ(badgeTitleFit("Game King", 200).lines, QStringList{"Game King"});
    // The break falls at the space, so each word gets the full 54 to itself. A single word has no
    // such break and can only shrink.
    EXPECT_EQ(badgeTitleFit("Coin Collector", 54).lines, (QStringList{"Coin", "Collector"}));
    EXPECT_LT(badgeTitleFit("Fortnightheroically", 54).pixelSize, 9);
    // Shrinking has a floor: this word does not fit even then, and the flag says so. It also shows
    // that the check for whole titles above is able to fail.
    EXPECT_FALSE(badgeTitleFit("Supercalifragilisticexpialidocious", 54).whole);
}

// The floating panda stands clear of everything a pupil taps: the buttons,
// pills, avatar, badges and the reward cards on screen, at the gallery's
// sizes and a phone's on its side, in both layouts of the badges.
TEST_F(MyWorldTest, ThePandaCoversNothingThatCanBeTapped) {
    MyWorldPage* page = openPage();
    // Brings a widget's rectangle into the page's coordinates, the ones the panda's rectangle is
    // compared in. Widgets with different parents could not be compared otherwise.
    const auto on = [page](const QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900), QSize(900, 420)})
        for (const bool folded : {false, true}) {
            window.resize(size);
            GameWindow::settle();
            // Only the portrait layout folds its badges; each size starts unfolded and ends so.
            if (folded) {
                if (!page->collapseButton()) continue;
                static_cast<QToolButton*>(page->collapseButton())->click();
                GameWindow::settle();
            }
            SCOPED_TRACE(QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height()).arg(folded ? " folded" : "").toStdString());
            ASSERT_NE(page->panda(), nullptr);
            // toAlignedRect() rounds outwards, so a fraction of a pixel covered by the panda still
            // counts.
            const QRect panda = page->panda()->pandaRect().toAlignedRect();
            EXPECT_TRUE(page->rect().contains(panda));
            std::vector<std::pair<std::string, QRect>> taps;
            // The casts give the list one element type. A null entry, such as the badges while
            // folded, is left out. The badges count as one rectangle, so the gaps between them
            // must stay clear as well.
            for (QWidget* w : {page->editButton(), page->collapseButton(), static_cast<QWidget*>(page->nicknamePill()),
                               static_cast<QWidget*>(page->rankPill()), static_cast<QWidget*>(page->avatarView()), page->badges()})
                if (w && w->isVisible()) taps.emplace_back(w->objectName().toStdString(), on(w));
            auto* rewards = dynamic_cast<RewardsGrid*>(page->rewards());
            ASSERT_NE(rewards, nullptr);
            // The part of the grid that its parents do not clip, moved into page coordinates.
            const QRect shown = rewards->visibleRegion().boundingRect().translated(rewards->mapTo(page, QPoint(0, 0)));
            for (int i = 0; i < rewards->cards().size(); ++i) {
                const QRect cell = rewards->cell(i, rewards->width()).toAlignedRect().translated(rewards->mapTo(page, QPoint(0, 0)));
                // A card out of view cannot be tapped and is left out; one partly in view counts
                // only with the part that shows.
                if (cell.intersects(shown)) taps.emplace_back("reward card " + std::to_string(i), cell & shown);
            }
            for (const auto& [name, r] : taps) EXPECT_FALSE(r.intersects(panda)) << "the panda stands on " << name;
            if (folded) {
                // Unfolds again, or the next size would start folded and its first pass would
                // check the wrong state.
                static_cast<QToolButton*>(page->collapseButton())->click();
                GameWindow::settle();
            }
        }
}

// Folding removes the badges and gives the stage 80 more pixels, from 160 to 240. The avatar grows
// with it at the same 5:6 proportion, 120x144 to 170x204, and a second click restores the stage's
// height and the badges.
TEST_F(MyWorldTest, PortraitBadgesFoldAwayForATallerStage) {
    window.resize(600, 900);
    MyWorldPage* page = openPage();
    ASSERT_EQ(page->layoutShown(), MyWorldLayout::portrait);
    EXPECT_EQ(page->stage()->height(), 160);
    EXPECT_EQ(page->stage()->avatar()->size(), QSize(120, 144));
    ASSERT_NE(page->badges(), nullptr);
    // The button is fetched again for each click, so the test does not depend on it outliving the
    // fold.
    static_cast<QToolButton*>(page->collapseButton())->click();
    GameWindow::settle();
    EXPECT_TRUE(page->achievementsCollapsed());
    EXPECT_EQ(page->badges(), nullptr);
    EXPECT_EQ(page->stage()->height(), 240);
    EXPECT_EQ(page->stage()->avatar()->size(), QSize(170, 204));
    static_cast<QToolButton*>(page->collapseButton())->click();
    GameWindow::settle();
    EXPECT_EQ(page->stage()->height(), 160);
    EXPECT_NE(page->badges(), nullptr);
}

// The steps build on one another: the cancelled text is checked against the name saved just before
// it, and the blank one against a name that is really set.
TEST_F(MyWorldTest, TheNicknameIsSavedTrimmedClearedCancelledAndLimited) {
    MyWorldPage* page = openPage();
    EXPECT_EQ(page->nicknamePill()->text(), "Tap to set nickname");
    typeNickname(page, "  Mei Mei  ", true);
    EXPECT_EQ(env.progress->nickname(), "Mei Mei");
    EXPECT_EQ(page->nicknamePill()->text(), "Mei Mei");
    typeNickname(page, "Someone else", false);
    EXPECT_EQ(env.progress->nickname(), "Mei Mei");
    EXPECT_EQ(page->nicknameDialog(), nullptr);
    // A 17th unit cannot be typed; rich text is shown as it is.
    EXPECT_EQ(typeNickname(page, "<b>abcdefghijklmnopq", true), "<b>abcdefghijklm");
    // Of the 20 characters typed, 16 stay: the three of the tag and the 13 letters from a to m.
    // The tag counts towards the limit like any other text.
    EXPECT_EQ(env.progress->nickname(), "<b>abcdefghijklm");
    EXPECT_EQ(page->nicknamePill()->text(), "<b>abcdefghijklm");
    // Four spaces trim to nothing, so saving them clears the name and the pill shows its prompt
    // again.
    typeNickname(page, "    ", true);
    EXPECT_EQ(env.progress->nickname(), "");
    EXPECT_EQ(page->nicknamePill()->text(), "Tap to set nickname");
}

// Runs in portrait, as the second visit to the builder goes through the stage. Both visits pick
// the same costume, so the only difference between them is Back or Save.
TEST_F(MyWorldTest, TheBuildersSaveRebuildsThePageAndBackDoesNot) {
    setCoins(300);
    window.resize(600, 900);
    MyWorldPage* page = openPage();
    ASSERT_NE(page->stage(), nullptr);
    // Builds and depth are compared with their values here, so the test does not rely on how many
    // builds opening the page takes.
    const int builds = page->buildCount();
    const int depth = nav()->depth();
    static_cast<QPushButton*>(page->editButton())->click();
    GameWindow::settle();
    ASSERT_EQ(nav()->depth(), depth + 1);
    auto* builder = qobject_cast<QWidget*>(nav()->top()->page);
    auto* b = dynamic_cast<AvatarBuilderPage*>(builder);
    ASSERT_NE(b, nullptr);
    b->optionsOf(AvatarCategory::costumes)->tapItem("costume:ninja");
    b->backButton()->click();
    GameWindow::settle();
    EXPECT_EQ(nav()->depth(), depth);
    EXPECT_EQ(page->buildCount(), builds);
    // Picking the costume has cost nothing yet; the coins go only with the save.
    EXPECT_EQ(env.progress->coins(), 300);

    // The stage opens it too; a Save stores the avatar and shows it with the new coins.
    QTest::mouseClick(page->stage(), Qt::LeftButton, {}, page->stage()->avatar()->geometry().center());
    GameWindow::settle();
    b = dynamic_cast<AvatarBuilderPage*>(nav()->top()->page);
    ASSERT_NE(b, nullptr);
    b->optionsOf(AvatarCategory::costumes)->tapItem("costume:ninja");
    b->saveButton()->click();
    GameWindow::settle();
    EXPECT_EQ(nav()->depth(), depth);
    // Just one build, although the save changes the avatar, the coins and the achievements
    // together.
    EXPECT_EQ(page->buildCount(), builds + 1);
    // The costume takes 80 of the 300 coins.
    EXPECT_EQ(env.progress->coins(), 220);
    EXPECT_EQ(env.progress->avatarConfig().costumeId(), "ninja");
    EXPECT_EQ(page->avatarView()->config().costumeId(), "ninja");
    const QList<QLabel*> values = page->statsRow()->findChildren<QLabel*>("myWorldStatValue");
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[2]->text(), "220");
    // Wearing a costume earned "First Look"; the total XP is labelled XP.
    EXPECT_TRUE(env.progress->achievements().contains("avatar_first"));
    // The achievement has brought no XP with it.
    EXPECT_EQ(values[1]->text(), "0 XP");
    const auto* rewards = static_cast<RewardsGrid*>(page->rewards());
    EXPECT_EQ(rewards->cards()[0].label, "Total XP");
}

TEST_F(MyWorldTest, AMascotLineRebuildsNowAndFourSecondsLater) {
    MyWorldPage* page = openPage();
    const int builds = page->buildCount();
    mascot->triggerSpeaking("Hello!");
    // Checked without settling: the first rebuild happens within the call itself.
    EXPECT_EQ(page->buildCount(), builds + 1);
    env.delays.advance(3000);
    EXPECT_EQ(page->buildCount(), builds + 1);
    // A second line restarts the 4 s.
    mascot->triggerSpeaking("Again!");
    EXPECT_EQ(page->buildCount(), builds + 2);
    env.delays.advance(3000);
    EXPECT_EQ(page->buildCount(), builds + 2);
    // Seven seconds after the first line and four after the second. The first line's own rebuild
    // would have fallen at four seconds, and the check at six shows that it never came.
    env.delays.advance(1000);
    EXPECT_EQ(page->buildCount(), builds + 3);
    // Other notifications are ignored.
    mascot->dismissSpeech();
    EXPECT_EQ(page->buildCount(), builds + 3);
}

TEST_F(MyWorldTest, TheRankPillOpensTheLadderAtItsTierAndTheSheetDragsBetweenItsStops) {
    MyWorldPage* page = openPage();
    // Landscape: one text, the rank in the UI's language; no grade set reads "P3".
    EXPECT_EQ(page->rankPill()->text(), QStringLiteral("📖 Learner · P3 · Lv 1"));
    QTest::mouseClick(page->rankPill(), Qt::LeftButton, {}, page->rankPill()->rect().center());
    GameWindow::settle();
    RankLadderSheet* sheet = page->rankLadder();
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.65);
    ASSERT_EQ(sheet->rowViews().size(), 10);
    EXPECT_TRUE(sheet->rowViews()[0]->isVisible());
    // A new pupil stands on the lowest tier, so the first row is the current one and the next is
    // still ahead.
    EXPECT_EQ(sheet->rowViews()[0]->row().state, TierState::current);
    EXPECT_EQ(sheet->rowViews()[1]->row().state, TierState::ahead);
    const QRect panel = sheet->panelRect();
    // Twelve pixels below the panel's top edge, where a drag takes hold of the sheet.
    const QPoint grip(panel.center().x(), panel.top() + 12);
    QTest::mousePress(sheet, Qt::LeftButton, {}, grip);
    // Far more than the sheet can rise, so it must stop at its highest extent, 0.92, and not
    // follow the pointer further.
    QTest::mouseMove(sheet, grip - QPoint(0, 600));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, grip - QPoint(0, 600));
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.92);
    // The panel has moved, so the place to grip is worked out from its new rectangle.
    QTest::mousePress(sheet, Qt::LeftButton, {}, sheet->panelRect().topLeft() + QPoint(30, 12));
    // Almost at the bottom edge, yet the sheet comes to rest at 0.4 and stays open; dragging down
    // this far does not close it.
    QTest::mouseMove(sheet, QPoint(30, sheet->height() - 5));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(30, sheet->height() - 5));
    EXPECT_DOUBLE_EQ(sheet->extent(), 0.4);
    // A tap above the sheet closes it.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 20));
    GameWindow::settle();
    EXPECT_EQ(page->rankLadder(), nullptr);
}

}  // namespace
}  // namespace quillon::test
