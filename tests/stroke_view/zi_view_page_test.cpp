// The single-character view page on the shipped word database, and on a
// small database with broken rows.

#include "app/backend/sqlite/sqlite_manager.h"
#include "app/components/zi_board/zi_board_card.h"
#include "app/components/zi_board/zi_board_widget.h"
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/zi_view/zi_view_widget.h"
#include "tests/chardata/chardata_fixtures.h"
#include "tests/stroke_view/stroke_view_fixtures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Opens the page in a shell window, types and searches as a user would, and reads the result back
// from the board's cards. The database is chosen per test, while the manual clock and the empty
// grid loader are shared.
class ZiViewPageTest : public ::testing::Test {
protected:
    // Any earlier window is replaced, and its page with it. The database goes into env before the
    // page is built, because the page receives its environment in the constructor.
    ZiViewWidget* open(SQLiteManager& database, const QString& language = QStringLiteral("en")) {
        window = std::make_unique<test::ShellWindow>(QSize(1280, 800), false, language);
        env.database = &database;
        auto* page = new ZiViewWidget(env, window.get());
        window->put(page);
        return page;
    }
    // Replaces the field's whole text and presses the button, then runs the posted events so that
    // the board can be read straight after the call.
    void searchFor(ZiViewWidget* page, const QString& text) {
        page->textField()->setText(text);
        QTest::mouseClick(page->searchButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The characters in card order, so comparing the list checks order and repeats as well as
    // presence.
    static QStringList shown(ZiViewWidget* page) {
        QStringList out;
        for (ZiBoardCard* card : page->board()->cards()) out << card->record().zi();
        return out;
    }

    ManualDelayScheduler clock;
    // The database is left out here and has to be set before a page is constructed; open() does
    // that, and tests that build the page themselves do it by hand.
    ZiViewEnvironment env{
        .board = {.views = {.scheduler = &clock, .loadGrid = [] { return std::optional<QString>(); }}}};
    std::unique_ptr<test::ShellWindow> window;
};

TEST_F(ZiViewPageTest, SearchShowsEachTypedCharacterFromTheShippedDatabase) {
    ZiViewWidget* page = open(test::shippedDatabase());
    // The field starts with a single space rather than empty, so the search for a space below is
    // also what pressing the button on an untouched page does.
    EXPECT_EQ(page->textField()->text(), QStringLiteral(" "));
    EXPECT_TRUE(page->board()->cards().isEmpty());
    EXPECT_EQ(page->title()->text(), QStringLiteral("Character"));
    EXPECT_FALSE(page->backButton()->isVisible());  // nothing to go back to
    EXPECT_EQ(page->fieldLabel()->text(), QStringLiteral("Please enter Chinese Character"));
    searchFor(page, QStringLiteral(" "));
    EXPECT_TRUE(page->board()->cards().isEmpty());

    searchFor(page, QStringLiteral("你 好"));
    // The space between the two characters gets no card, and the cards keep the typed order.
    // ASSERT guards the indexing of cards that follows.
    ASSERT_EQ(shown(page), (QStringList{QStringLiteral("你"), QStringLiteral("好")}));
    const QList<ZiBoardCard*> cards = page->board()->cards();
    EXPECT_EQ(cards[0]->pinyinLabel()->text(), QStringLiteral("nǐ"));
    EXPECT_EQ(cards[1]->pinyinLabel()->text(), QStringLiteral("hǎo"));
    // 你 has 7 strokes and 好 has 6; the 6 returns below as the end position of the animation.
    EXPECT_EQ(cards[0]->view()->strokeData().strokeCount(), 7);
    EXPECT_EQ(cards[1]->view()->strokeData().strokeCount(), 6);
    EXPECT_TRUE(cards[1]->view()->strokeData().radicalStrokes.has_value());
    EXPECT_EQ(page->textField()->text(), QStringLiteral("你 好"));  // the field keeps its text

    // A tap animates 好 stroke by stroke, in order, to the end.
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(cards[1]->view()->isAnimating());
    // Far more manual time than six strokes need, so the animation runs to its end in one call
    // without any real waiting.
    clock.advance(20000);
    EXPECT_FALSE(cards[1]->view()->isAnimating());
    EXPECT_EQ(cards[1]->view()->animationPosition().stroke, 6);

    // Repeats give cards of their own; a new search replaces the board.
    searchFor(page, QStringLiteral("好好"));
    ASSERT_EQ(shown(page), (QStringList{QStringLiteral("好"), QStringLiteral("好")}));
    // Two cards for the same character must not share a record: the animation switch lives in the
    // record, so a tap on one would switch the other too.
    EXPECT_FALSE(page->board()->cards()[0]->record().isSameObject(page->board()->cards()[1]->record()));
    searchFor(page, QStringLiteral("一"));
    // Only the new character is left, so a search does not append to the earlier result.
    EXPECT_EQ(shown(page), QStringList{QStringLiteral("一")});

    // Enter in the field does not search.
    page->textField()->setText(QStringLiteral("大"));
    QTest::keyClick(page->textField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The field now holds 大 but the board still shows the last search, so only the button starts a
    // lookup.
    EXPECT_EQ(shown(page), QStringList{QStringLiteral("一")});
}

// The language is given to the shell window when it is built, so this case needs a page opened in
// Chinese from the start.
TEST_F(ZiViewPageTest, ChineseHasNoLabelNorHint) {
    ZiViewWidget* page = open(test::shippedDatabase(), QStringLiteral("zh_Hans"));
    EXPECT_EQ(page->title()->text(), QStringLiteral("汉字"));
    EXPECT_FALSE(page->fieldLabel()->isVisible());
    EXPECT_TRUE(page->textField()->placeholderText().isEmpty());
}

// Only characters with stroke data get a card: letters, digits, marks and
// emoji do not, and a character beyond the Basic Multilingual Plane is one
// character, never two halves.
TEST_F(ZiViewPageTest, OnlyCharactersWithStrokeDataGetACard) {
    ZiViewWidget* page = open(test::shippedDatabase());
    // Both 😀 and 𠮷 take two UTF-16 units in a QString. Walking the text by QChar would look up
    // halves of them, so the text has to be split by code point.
    searchFor(page, QStringLiteral("你a Z9，!😀𠮷。好"));
    EXPECT_EQ(shown(page), (QStringList{QStringLiteral("你"), QStringLiteral("好")}));
    for (ZiBoardCard* card : page->board()->cards()) EXPECT_GT(card->view()->strokeData().strokeCount(), 0);
    // With nothing drawable in the text the board is emptied; the two cards of the search before
    // do not stay.
    searchFor(page, QStringLiteral("😀 abc 123 ..."));
    EXPECT_TRUE(page->board()->cards().isEmpty());
}

TEST_F(ZiViewPageTest, TheBackArrowShowsWhenThePageCanPopAndPopsIt) {
    // Built without open(), since the page has to sit inside a navigator, with another page below
    // it, for there to be something to go back to.
    window = std::make_unique<test::ShellWindow>(QSize(1280, 800), false, QStringLiteral("en"));
    auto* navigator = new LWNavigator(window.get());
    window->put(navigator);
    navigator->push(QStringLiteral("below"), new QWidget);
    env.database = &test::shippedDatabase();
    auto* page = new ZiViewWidget(env);
    navigator->push(QStringLiteral("ZiView"), page);
    QCoreApplication::processEvents();
    // An ASSERT, because a click on a hidden button would say nothing about popping.
    ASSERT_TRUE(page->backButton()->isVisible());
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    // Two pages were pushed, so a depth of 1 means that exactly the character page was removed.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(ZiViewPageTest, MissingAndBrokenRowsGetNoCardTheOthersStillDrawn) {
    QTemporaryDir dir;
    const WordDatabaseLocations locations{dir.filePath(QStringLiteral("db")), dir.filePath(QStringLiteral("w.db"))};
    // A JSON array holding one closed path, which makes a character of exactly one stroke.
    const QString square = QStringLiteral("[\"M 100 100 L 900 100 L 900 800 L 100 800 Z\"]");
    // Each bad row fails at a different stage: the JSON of 坏 is cut off, while that of 怪 is valid
    // but its path uses K, which is no SVG path command. 好 is the good row between them.
    test::makeWordDatabase(locations.assetFile, 1,
                           {{QStringLiteral("好"), square, std::nullopt, QStringLiteral("[[[100,400],[900,400]]]"),
                             std::nullopt, QStringLiteral("[0]")},
                            {QStringLiteral("坏"), QStringLiteral("[\"M 1 2"), std::nullopt, QStringLiteral("[[[1,"),
                             std::nullopt, std::nullopt},
                            {QStringLiteral("怪"), QStringLiteral("[\"M 0 0 K 5 5 Z\"]"), std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt}},
                           {{QStringLiteral("好"), QStringLiteral("hao3"), QStringLiteral("good")}});
    SQLiteManager database(locations);
    // The database has to be initialized before the page looks anything up; the manager further
    // down skips this step in order to fail.
    test::run(database.initialize());
    ZiViewWidget* page = open(database);
    // The good character stands between bad ones, so a lookup that stopped at the first bad row
    // would lose it.
    searchFor(page, QStringLiteral("坏好无怪"));
    // 坏's outline does not parse, 无 is not in the database, 怪's path is broken: no stroke data, no card.
    ASSERT_EQ(shown(page), QStringList{QStringLiteral("好")});
    const QList<ZiBoardCard*> cards = page->board()->cards();
    // The single path of the square above is the one stroke.
    EXPECT_EQ(cards[0]->view()->strokeData().strokeCount(), 1);
    EXPECT_TRUE(cards[0]->view()->svgContent().contains(QStringLiteral("<path")));

    // A lookup that fails leaves the board as it was.
    SQLiteManager closed(locations);
    // This manager is never initialized, which is what makes its lookup fail.
    env.database = &closed;
    auto* again = new ZiViewWidget(env, window.get());
    window->put(again);
    searchFor(again, QStringLiteral("好"));
    // The new page's board was empty before the search, so empty is the unchanged state.
    EXPECT_TRUE(again->board()->cards().isEmpty());
}

}  // namespace
}  // namespace quillon
