// The character grid: layout, taps and long presses, and the painted highlight.

#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/widgets/read_book_control/character_grid.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using namespace std::chrono_literals;

TEST(CharacterGridLayoutTest, LinesWrapBreakAndStandOnTheirBottomEdge) {
    // Seven cells: 我 0, the comma 1, 你 2, the line break 3, 他 4, the blank 5, 她 6. Punctuation,
    // blanks and breaks have cells too, so rects and cells share their indexes.
    const QList<ReaderCell> cells = readerCells(QStringLiteral("我，你\n他 她"));
    CharacterGridLook look;
    const QHash<QString, QString> pinyin = {{QStringLiteral("我"), QStringLiteral("wǒ")}};
    const CharacterGridLayout wide = layoutCharacterGrid(cells, pinyin, 800, look);
    ASSERT_EQ(wide.rects.size(), cells.size());
    // 我 ， 你 on the first line, the line break across the width, then 他 ␠ 她.
    EXPECT_EQ(wide.rects[0].top(), wide.rects[2].top());
    // The break fills the whole width, which is what pushes the next character onto a new line.
    EXPECT_EQ(wide.rects[3].width(), 800);
    EXPECT_GE(wide.rects[4].top(), wide.rects[3].bottom());
    // Cells of one line are aligned by their bottom edges, so it is the bottoms that are compared
    // here.
    EXPECT_EQ(wide.rects[4].bottom(), wide.rects[5].bottom());
    EXPECT_LT(wide.rects[5].width(), wide.rects[4].width());  // a blank is narrow
    // A narrow width wraps each character onto its own line.
    const CharacterGridLayout narrow = layoutCharacterGrid(cells, pinyin, 40, look);
    EXPECT_GT(narrow.rects[2].top(), narrow.rects[0].top());
    EXPECT_GT(narrow.height, wide.height);
    // Without pinyin the cells are lower.
    look.showPinyin = false;
    // The same text at the same width must lose height, as no room is kept above the characters
    // once pinyin is off.
    EXPECT_LT(layoutCharacterGrid(cells, pinyin, 800, look).height, wide.height);
}

// The text has two indexes: by cell 我 0, comma 1, 你 2, break 3, 他 4, and by timing 我 0, 你 1, 他 2.
// Time passes for the grid only when a test advances the shared timer source, so long presses need
// no real waiting.
class CharacterGridWidget : public ::testing::Test {
protected:
    void SetUp() override {
        grid = std::make_unique<CharacterGrid>(timers);
        grid->setText(QStringLiteral("我，你\n他"));
        grid->resize(600, 300);
        grid->show();
    }
    QPoint centreOf(int cell) const { return grid->cellRect(cell).center().toPoint(); }

    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    std::unique_ptr<CharacterGrid> grid;
};

TEST_F(CharacterGridWidget, TapsSeekByTimingIndexAndPunctuationIgnoresThem) {
    QSignalSpy taps(grid.get(), &CharacterGrid::characterTapped);
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, centreOf(4));  // 他
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, centreOf(1));  // the comma
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, centreOf(3));  // the line break
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, centreOf(2));  // 你
    // Four clicks give two signals. They carry the timing index, so 他 in cell 4 reports 2 and 你 in
    // cell 2 reports 1.
    ASSERT_EQ(taps.size(), 2);
    EXPECT_EQ(taps[0][0].toInt(), 2);
    EXPECT_EQ(taps[1][0].toInt(), 1);
}

TEST_F(CharacterGridWidget, ALongPressAsksForTheWordCardInsteadOfSeeking) {
    QSignalSpy taps(grid.get(), &CharacterGrid::characterTapped);
    QSignalSpy presses(grid.get(), &CharacterGrid::characterLongPressed);
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, centreOf(2));
    // Advancing by exactly the threshold must already trigger the long press, before the button is
    // released.
    timers->advance(std::chrono::milliseconds(CharacterGrid::kLongPressMs));
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, centreOf(2));
    ASSERT_EQ(presses.size(), 1);
    EXPECT_EQ(presses[0][0].toInt(), 2);  // text position of 你
    // Only the size is compared, since it does not depend on which coordinates the rectangle is
    // given in.
    EXPECT_EQ(presses[0][1].toRect().size(), grid->cellRect(2).size().toSize());
    // The release that ends a long press must not count as a tap, or opening the word card would
    // also move the playback.
    EXPECT_TRUE(taps.isEmpty());
    // No long press on punctuation.
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, centreOf(1));
    timers->advance(1s);
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(presses.size(), 1);
}

TEST_F(CharacterGridWidget, TheHighlightedCellIsPaintedWithTheHighlightColours) {
    const QRect cell = grid->cellRect(grid->cellOfTiming(1)).toAlignedRect();
    auto backgroundOf = [&] {
        const QImage image = grid->grab().toImage();
        // Samples 4 pixels in from the lower left corner, inside the cell but away from the
        // middle, where the character would hide the background.
        return image.pixelColor(cell.left() + 4, cell.bottom() - 4);
    };
    // Taken before the highlight is set, so the match afterwards can only come from
    // setHighlightedIndex. Index 1 is a timing index and means 你, cell 2.
    EXPECT_NE(backgroundOf(), grid->look().highlightBackground());
    grid->setHighlightedIndex(1);
    EXPECT_EQ(backgroundOf(), grid->look().highlightBackground());
    // The text has only three timed characters, so 5 has no cell.
    EXPECT_EQ(grid->cellOfTiming(5), -1);
}

}  // namespace
}  // namespace quillon
