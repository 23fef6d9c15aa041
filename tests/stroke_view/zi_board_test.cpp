// The character board offscreen: card sizes and rows, taps that switch one
// character's animation, and the speaker.

#include "app/components/zi_board/zi_board_card.h"
#include "app/components/zi_board/zi_board_widget.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/models/loomwork_model_scope.h"
#include "tests/playback/fake_playback.h"
#include "tests/stroke_view/stroke_view_fixtures.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Members are destroyed in reverse order, so window goes first and takes the boards under it along
// while the clock and the playback service that env points to still exist. Keep window declared
// last.
class ZiBoardTest : public ::testing::Test {
protected:
    // The zero margins let a board use the whole window, so the sizes given to board() are the
    // ones the row expectations are worked out for.
    ZiBoardTest() {
        playback.setAssetsFolder(QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets")));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Builds a board inside a model scope, adds it to the window and lets the layout run, so
    // callers may read geometry at once. The list is passed by value, yet tests see a switch in
    // their own list, since a copied record still refers to the same object. Boards from earlier
    // calls stay in the window until a test deletes them.
    ZiBoardWidget* board(QList<ZiDataStruct> list, QSize size = QSize(1280, 800)) {
        window.resize(size);
        // The second lambda is the host's update callback. It only counts, which is how a test can
        // tell that a tap was reported beyond the board.
        auto* scope = wrapWithModel(
            model, [&](QWidget* parent) { return new ZiBoardWidget(list, env, parent); }, [this] { ++hostUpdates; },
            true, &window);
        window.layout()->addWidget(scope);
        window.show();
        QCoreApplication::processEvents();
        return qobject_cast<ZiBoardWidget*>(scope->child());
    }
    // Gives consecutive characters from U+4E00 on, so a card's place in the list can be read back
    // from its character: index 3999 is U+5D9F. Every record comes from its own
    // threeStrokeRecord() call and has three strokes, the number the animation checks rely on.
    static QList<ZiDataStruct> records(int count) {
        QList<ZiDataStruct> list;
        for (int i = 0; i < count; ++i) {
            ZiDataStruct r = test::threeStrokeRecord();
            r.setZi(QString(QChar(0x4E00 + i)));
            list.append(r);
        }
        return list;
    }

    // One journal is shared by the player, speech and timer fakes, so their lines land in a single
    // list in the order they happened.
    std::shared_ptr<test::PlaybackJournal> journal = std::make_shared<test::PlaybackJournal>();
    std::shared_ptr<test::FakeAudioPlayerFactory> players = std::make_shared<test::FakeAudioPlayerFactory>(journal);
    PlaybackService playback{players, std::make_shared<test::FakeSpeechEngineFactory>(journal),
                             std::make_shared<test::FakePlaybackTimer>(journal), [] { return std::nullopt; }};
    // Time moves only when a test advances it, so an animation that has started is still running
    // when the next line checks it.
    ManualDelayScheduler clock;
    ZiBoardEnvironment env{.playback = &playback,
                           .views = {.scheduler = &clock, .loadGrid = [] { return std::optional<QString>(); }}};
    std::shared_ptr<ZiBoardModel> model = std::make_shared<ZiBoardModel>();
    int hostUpdates = 0;
    QWidget window;
};

// The expected side is that of the character view, not of the whole card, which also has to hold
// the pinyin and the speaker.
TEST_F(ZiBoardTest, CardsTakeOneSideAndWrapInCentredRows) {
    const struct {
        QSize window;
        int count;
        int side;
        // Its length is the expected number of rows: {4, 4, 2} stands for ten cards in three rows,
        // with the short row last.
        QList<int> rows;  // cards per row
    } cases[] = {
        {{1280, 800}, 1, 300, {1}},       {{1280, 800}, 2, 200, {2}}, {{1280, 800}, 5, 100, {5}},
        {{560, 900}, 10, 100, {4, 4, 2}}, {{700, 900}, 3, 120, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // An old board left in the layout would share the window's height with the new one. Direct
        // children are enough, because deleting a scope deletes the board inside it.
        for (QWidget* old : window.findChildren<LoomworkModelScope*>(Qt::FindDirectChildrenOnly)) delete old;
        ZiBoardWidget* b = board(records(c.count), c.window);
        const QList<ZiBoardCard*> cards = b->cards();
        ASSERT_EQ(cards.size(), c.count);
        // QMap keeps its keys sorted, so grouping the cards by their top edge gives the rows from
        // top to bottom.
        QMap<int, QList<QRect>> rows;
        for (ZiBoardCard* card : cards) {
            EXPECT_EQ(card->view()->size(), QSize(c.side, c.side));
            rows[card->geometry().top()].append(card->geometry());
        }
        // This has to be an ASSERT, since the loop below indexes c.rows by row number and would
        // run past its end if there were more rows than expected.
        ASSERT_EQ(rows.size(), c.rows.size());
        int i = 0;
        const int width = cards.front()->parentWidget()->width();
        for (auto it = rows.begin(); it != rows.end(); ++it, ++i) {
            const QList<QRect>& row = it.value();
            EXPECT_EQ(row.size(), c.rows[i]);
            // QRect::right() is left + width - 1, hence the extra - 1: a card at x = 0 that is 100
            // wide has right() = 99, and a neighbour at 110 leaves a gap of 10.
            for (int k = 1; k < row.size(); ++k)
                EXPECT_EQ(row[k].left() - row[k - 1].right() - 1, ZiBoardWidget::kSpacing);
            // Compares the left margin with the right one. One pixel of difference is allowed
            // because an odd remainder can't be halved: a row of 100 in a width of 101 has margins
            // 0 and 1.
            EXPECT_LE(std::abs(row.front().left() - (width - 1 - row.back().right())), 1);  // centred
            // The first row has no row before it, and std::prev of begin() would be invalid.
            if (i > 0) {
                EXPECT_EQ(it.key() - std::prev(it).key(), cards.front()->height() + ZiBoardWidget::kSpacing);
            }
        }
    }
    for (QWidget* old : window.findChildren<LoomworkModelScope*>(Qt::FindDirectChildrenOnly)) delete old;
    EXPECT_TRUE(board({})->cards().isEmpty());
}

TEST_F(ZiBoardTest, ATapSwitchesThatCharacterOnlyAndTheHostHearsIt) {
    QList<ZiDataStruct> list = records(3);
    list[2].setIsAnimationEnabled(true);  // on from the start: animates at once
    ZiBoardWidget* b = board(list);
    const QList<ZiBoardCard*> cards = b->cards();
    EXPECT_TRUE(cards[2]->view()->isAnimating());
    // Taken after the board is built and the third card is already animating, so only updates
    // caused by the taps count.
    const int updatesBefore = hostUpdates;

    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(4, 4));  // on the tile, outside the view
    EXPECT_TRUE(list[1].isAnimationEnabled());                      // the host's record carries the switch
    EXPECT_FALSE(list[0].isAnimationEnabled());
    EXPECT_TRUE(cards[1]->view()->isAnimating());
    EXPECT_FALSE(cards[0]->view()->isAnimating());
    EXPECT_TRUE(cards[2]->view()->isAnimating());
    EXPECT_GT(hostUpdates, updatesBefore);

    // On the view itself, with its animation on: it stops and replays, the switch stays.
    QTest::mouseClick(cards[1]->view(), Qt::LeftButton);
    EXPECT_FALSE(cards[1]->view()->isAnimating());
    // Stroke 3 of a three-stroke record is the end position: stopping by tap jumps to the finished
    // character instead of freezing midway.
    EXPECT_EQ(cards[1]->view()->animationPosition().stroke, 3);
    EXPECT_TRUE(list[1].isAnimationEnabled());
    QTest::mouseClick(cards[1]->view(), Qt::LeftButton);
    EXPECT_TRUE(cards[1]->view()->isAnimating());

    // With its animation off a tap on the view reaches the card.
    QTest::mouseClick(cards[0]->view(), Qt::LeftButton);
    EXPECT_TRUE(list[0].isAnimationEnabled());
    EXPECT_TRUE(cards[0]->view()->isAnimating());

    // Off again: stopped, the whole character shown.
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(list[1].isAnimationEnabled());
    EXPECT_FALSE(cards[1]->view()->isAnimating());
    // Counts one such outline for each of the three strokes, which shows that the whole character
    // is drawn again.
    EXPECT_EQ(cards[1]->view()->svgContent().count(QStringLiteral("stroke-width=\"2.0\"")), 3);
}

TEST_F(ZiBoardTest, PinyinShowsToneMarksAndTheSpeakerPlaysTheSyllable) {
    QList<ZiDataStruct> list = records(2);
    list[0].setPinyin(QStringLiteral("ni3"));
    ZiBoardWidget* b = board(list);
    const QList<ZiBoardCard*> cards = b->cards();
    // The tone number becomes a mark on the vowel: the 3 of ni3 turns into the caron of nǐ.
    EXPECT_EQ(cards[0]->pinyinLabel()->text(), QStringLiteral("nǐ"));
    EXPECT_EQ(cards[1]->pinyinLabel()->text(), QString());
    // The pinyin above the view and the speaker below it, centred, inside the card and clear of the character.
    for (ZiBoardWidget* shown : {b, board(records(12), QSize(560, 900))}) {
        // Both boards are built before the loop body first runs, and the first one is not deleted,
        // so the cards taken from it above can still be clicked below.
        const ZiBoardCard* card = shown->cards()[0];
        const QRect view = card->view()->geometry();
        const QRect pinyin = card->pinyinLabel()->geometry();
        const QRect speaker = card->speakerButton()->geometry();
        for (const QRect& r : {view, pinyin, speaker}) EXPECT_TRUE(card->rect().contains(r));
        EXPECT_FALSE(pinyin.intersects(view));
        EXPECT_FALSE(speaker.intersects(view));
        EXPECT_LE(pinyin.bottom(), view.top());
        EXPECT_GE(speaker.top(), view.bottom());
        EXPECT_LE(std::abs(pinyin.center().x() - view.center().x()), 1);
        EXPECT_LE(std::abs(speaker.center().x() - view.center().x()), 1);
    }

    QTest::mouseClick(cards[0]->speakerButton(), Qt::LeftButton);
    // Playback finishes through the event loop, so the test waits for the player's release before
    // it reads the journal.
    ASSERT_TRUE(test::waitUntil([&] { return journal->lines.contains(QStringLiteral("p1 release")); }));
    // The file name is built from the stored pinyin with its tone number, not from the marked text
    // on the label.
    EXPECT_EQ(journal->lines.front(), QStringLiteral("p1 load ni3.mp3"));
    EXPECT_FALSE(list[0].isAnimationEnabled());  // the speaker is not a tap on the card

    QTest::mouseClick(cards[1]->speakerButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The one player is p1 from the first click; a second would mean that the card without pinyin
    // had tried to play.
    EXPECT_EQ(players->created(), 1);  // no pinyin: nothing played
}

// Thousands of records make only the cards near the view; scrolling makes
// the ones that come into view and drops those far behind.
TEST_F(ZiBoardTest, ALongListMakesCardsOnlyNearTheView) {
    ZiBoardWidget* b = board(records(4000), QSize(1280, 800));
    // The bound of 200 is loose on purpose of layout changes: it only has to be far below the 4000
    // records.
    const qsizetype near = b->cards().size();
    EXPECT_GT(near, 0);
    EXPECT_LT(near, 200);
    EXPECT_EQ(b->cards().front()->record().zi(), QString(QChar(0x4E00)));
    auto* scroll = b->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The cards for the new position are made by the time the events have run, so cards() is read
    // again afterwards; pointers taken before the scroll may belong to dropped cards.
    QCoreApplication::processEvents();
    EXPECT_LT(b->cards().size(), 200);
    EXPECT_EQ(b->cards().back()->record().zi(), QString(QChar(0x4E00 + 3999)));
    // The first record's card is gone, so the board drops cards as well as adding them.
    EXPECT_NE(b->cards().front()->record().zi(), QString(QChar(0x4E00)));
    // A card in view still answers a tap.
    ZiBoardCard* last = b->cards().back();
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(last->view()->isAnimating());
}

}  // namespace
}  // namespace quillon
