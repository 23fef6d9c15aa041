// The card face: its grid shapes and cell sizes, the layers of the stroke
// animation, the star and the taps, and a pixel probe of grid and star.

#include "app/custom_code/actions/stroke_order/single_stroke_zi_data.h"
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"
#include "app/custom_code/widgets/zi_board_face/zi_board_widget_face.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "tests/stroke_view/stroke_view_fixtures.h"
#include "tests/support/test_helpers.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// The fixture is called anew for each record, because copies of a ZiDataStruct can share one
// underlying record. The characters run on from U+4E00, so records(2) holds U+4E00 and U+4E01, and
// the tap test relies on that second value.
QList<ZiDataStruct> records(int n) {
    QList<ZiDataStruct> list;
    for (int i = 0; i < n; ++i) {
        ZiDataStruct r = threeStrokeRecord();
        r.setZi(QString(QChar(0x4E00 + i)));
        list << r;
    }
    return list;
}

// The environment keeps a bare pointer to the scheduler, so the scheduler has to outlive every
// face built with it. loadGrid answers with no stored value, which keeps the tests independent of
// a grid choice saved elsewhere.
CardEnvironment environment(ManualDelayScheduler& delays) {
    CardEnvironment env;
    env.views.scheduler = &delays;
    env.views.loadGrid = [] { return std::optional<QString>(); };
    return env;
}

}  // namespace

// A shape gives columns first and rows second: two characters are {2, 1} in a wide box and {1, 2}
// in a tall one. The cases from five characters up expect three columns and as many rows as that
// takes, so 12 fit in 4 rows while 13 need a fifth.
TEST(CardFaceLayout, GridShapes) {
    struct Case {
        int n;
        bool wide;
        FaceGridShape shape;
    };
    const QList<Case> cases = {{1, false, {1, 1}},  {2, true, {2, 1}},  {2, false, {1, 2}}, {3, false, {2, 2}},
                               {4, true, {2, 2}},   {5, false, {3, 2}}, {9, false, {3, 3}}, {12, false, {3, 4}},
                               {13, false, {3, 5}}, {16, false, {3, 6}}};
    for (const Case& c : cases) EXPECT_EQ(calculateGridLayout(c.n, c.wide), c.shape) << c.n << " " << c.wide;
}

// Runs 5 boxes, 7 character counts and both pinyin settings, 70 layouts in all, and holds them to
// the same geometric rules instead of fixed coordinates. The layout may therefore change its
// margins without breaking this part.
TEST(CardFaceLayout, CellsStayInsideThePanelAndDoNotOverlap) {
    const QList<QSizeF> boxes = {{380, 520}, {900, 420}, {300, 300}, {600, 900}, {260, 200}};
    for (const QSizeF& box : boxes) {
        for (int n : {1, 2, 3, 4, 5, 8, 13}) {
            for (bool pinyin : {false, true}) {
                // Names the combination in a failure message, since the expectations below are
                // shared by every pass of the three loops.
                SCOPED_TRACE(QStringLiteral("%1x%2 n=%3 pinyin=%4")
                                 .arg(box.width())
                                 .arg(box.height())
                                 .arg(n)
                                 .arg(pinyin)
                                 .toStdString());
                const FaceLayout l = computeFaceLayout(n, box, pinyin);
                // An ASSERT, because the loop below indexes the cells up to n and would read past
                // the end of a shorter list.
                ASSERT_EQ(l.cells.size(), n);
                for (int i = 0; i < n; ++i) {
                    // The panel is widened by half a pixel on each side so that rounding at its
                    // edge does not count as leaving it.
                    EXPECT_TRUE(l.panel.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.cells[i]));
                    // Starting at i + 1 compares each pair once. QRectF::intersects is false for
                    // rectangles that merely share an edge, so cells may touch.
                    for (int j = i + 1; j < n; ++j) EXPECT_FALSE(l.cells[i].intersects(l.cells[j]));
                    EXPECT_NEAR(l.cells[i].width(), l.cells[i].height(), 0.01);
                }
            }
        }
    }
    // Two characters: stacked in a tall box, side by side in a wide one.
    const FaceLayout tall = computeFaceLayout(2, {380, 560}, false);
    // The 0.01 lets the second cell start exactly where the first one ends, with room for floating
    // point error.
    EXPECT_GT(tall.cells[1].top(), tall.cells[0].bottom() - 0.01);
    const FaceLayout wide = computeFaceLayout(2, {900, 420}, false);
    EXPECT_GT(wide.cells[1].left(), wide.cells[0].right() - 0.01);
    // One character in a wide box: the pinyin column sits right of the panel.
    const FaceLayout one = computeFaceLayout(1, {900, 420}, true);
    EXPECT_FALSE(one.pinyinBelow);
    EXPECT_GT(one.pinyin.left(), one.panel.right());
    const FaceLayout oneTall = computeFaceLayout(1, {380, 560}, true);
    EXPECT_TRUE(oneTall.pinyinBelow);
}

// The scheduler is a fixture member, so it is new for each test and is destroyed after the window
// and face made in the test body, which reach it through a pointer.
class CardFaceTest : public ::testing::Test {
protected:
    ManualDelayScheduler delays_;
};

// With three records, character 1 active and stroke 2 in progress, one face shows three states at
// once: character 0 is finished, character 1 is being written and character 2 is still to come.
// The number of views stacked in a cell tells the states apart.
TEST_F(CardFaceTest, AnimationLayersOfTheCharacterBeingWritten) {
    ShellWindow window({420, 600}, false, "en");
    ZiBoardFaceOptions o;
    o.ziDataList = records(3);
    o.isAnimating = true;
    o.animatingCharIndex = 1;
    o.animatingStrokeIndex = 2;
    o.singleStrokeDataBuilder = [](const ZiDataStruct& r, int i) { return createSingleStrokeZiData(r, i); };
    auto* face = new ZiBoardWidgetFace(o, environment(delays_));
    window.put(face);

    ASSERT_EQ(face->cellViews(0).size(), 2);  // empty cell + whole character
    // A currentStroke of -1 is what a view of the whole character carries, in contrast to the
    // stroke index expected for the half written one below.
    EXPECT_EQ(face->cellViews(0)[1]->options().currentStroke, -1);
    const QList<HanZiWidget*> writing = face->cellViews(1);
    ASSERT_EQ(writing.size(), 3);  // empty cell, finished strokes, stroke in progress
    // This is animatingStrokeIndex - 1: while stroke 2 is drawn, strokes 0 and 1 are finished, and
    // 1 is the last of them.
    EXPECT_EQ(writing[1]->options().currentStroke, 1);
    EXPECT_TRUE(writing[2]->options().isAnimationEnabled);
    // The moving layer gets a record cut down to one stroke by singleStrokeDataBuilder, so it does
    // not draw the finished strokes a second time.
    EXPECT_EQ(writing[2]->strokeData().strokes->size(), 1);
    EXPECT_EQ(face->cellViews(2).size(), 1) << "characters still to come show only their empty cell";

    // The next stroke gets a fresh view.
    QPointer<HanZiWidget> before = writing[2];
    bool done = false;
    // Going back to stroke 0 also covers the case with nothing finished, where the middle layer is
    // left out and two views remain.
    o.animatingStrokeIndex = 0;
    o.onAnimatedStrokeDone = [&done] { done = true; };
    face->setOptions(o);
    EXPECT_EQ(face->cellViews(1).size(), 2) << "no finished strokes before the first";
    EXPECT_TRUE(before.isNull()) << "the view of the last stroke is gone";
    // The delays are moved on by hand instead of waiting in real time. The callback need not have
    // come by the time advance() returns, so waitUntil gives it a chance to arrive.
    delays_.advance(5000);
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(CardFaceTest, StarAndCellTaps) {
    ShellWindow window({420, 600}, false, "en");
    int toggles = 0;
    ZiBoardFaceOptions o;
    o.ziDataList = records(2);
    o.onFavoriteToggle = [&] { ++toggles; };
    auto* face = new ZiBoardWidgetFace(o, environment(delays_));
    window.put(face);

    // Click points come from faceLayout(), so the test follows the star and the cells wherever the
    // layout puts them.
    QTest::mouseClick(face, Qt::LeftButton, {}, face->faceLayout().star.center().toPoint());
    EXPECT_EQ(toggles, 1);

    // Without onCharacterTap a press on a cell passes to the card.
    QWidget* cellView = face->cellViews(0).last();
    // The press is built by hand because QTest::mouseClick does not give the event back. A
    // QMouseEvent starts out accepted, so a false answer below shows that the face ignored it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), cellView->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(face, &press);
    EXPECT_FALSE(press.isAccepted());

    QString tapped;
    o.onCharacterTap = [&](const ZiDataStruct& r) { tapped = r.zi(); };
    // Recording is switched on together with the tap callback, so the next two clicks show that
    // cells still answer while the star does not.
    o.isRecordingVideo = true;
    face->setOptions(o);
    QTest::mouseClick(face, Qt::LeftButton, {}, face->faceLayout().cells[1].center().toPoint());
    EXPECT_EQ(tapped, QString(QChar(0x4E01)));
    // The layout still yields a star rectangle here, so the click lands exactly where the first
    // one counted. The count stays at 1.
    QTest::mouseClick(face, Qt::LeftButton, {}, face->faceLayout().star.center().toPoint());
    EXPECT_EQ(toggles, 1) << "the star is hidden while recording";
}

TEST_F(CardFaceTest, PixelsOfGridAndStar) {
    for (bool dark : {false, true}) {
        ShellWindow window({420, 600}, dark, "en");
        ZiBoardFaceOptions o;
        o.ziDataList = {ZiDataStruct({.zi = "口"})};  // no strokes: the empty cell shows its grid
        o.isFavorite = true;
        auto* face = new ZiBoardWidgetFace(o, environment(delays_));
        window.put(face);
        const QImage image = face->grab().toImage();
        // Saved before the checks, so the picture is there to look at when one of them fails.
        image.save(picturePath(QStringLiteral("card_faces/face_%1.png").arg(dark ? "dark" : "light")));

        const QRectF cell = face->faceLayout().cells[0];
        const QColor cellColour = LoomworkTheme::of(face).secondaryBackground();
        // A quarter of the way in from the left and the top keeps clear of the vertical guide at
        // half the width, so the plain cell colour is expected here.
        const QPoint inside = (cell.topLeft() + QPointF(cell.width() * 0.25, cell.height() * 0.25)).toPoint();
        EXPECT_TRUE(near(pixel(image, inside), cellColour, 12))
            << pixel(image, inside).name(QColor::HexArgb).toStdString() << " " << inside.x() << "," << inside.y()
            << " vs " << cellColour.name(QColor::HexArgb).toStdString();
        // The vertical guide line at the middle of the drawing.
        const QPoint guide((cell.left() + cell.width() / 2), int(cell.top() + cell.height() * 0.25));
        // The height is the same as for the probe above and x alone differs. The small tolerance
        // of 3 makes even a faint line count as different from the cell.
        EXPECT_FALSE(near(pixel(image, guide), cellColour, 3));
        // The favourite star: yellow rim of the circle, orange glyph inside.
        const QRectF star = face->faceLayout().star;
        // The probe sits at half the width of the star and 3 pixels below its top, which is on the
        // rim and away from the glyph in the middle.
        EXPECT_TRUE(
            near(pixel(image, (star.topLeft() + QPointF(star.width() * 0.5, 3)).toPoint()), QColor(255, 235, 59), 60));

        o.isFavorite = false;
        face->setOptions(o);
        const QImage plain = face->grab().toImage();
        // The same point turns white once the character is no favourite. The loop asks for this in
        // the dark theme as well as in the light one.
        EXPECT_TRUE(
            near(pixel(plain, (star.topLeft() + QPointF(star.width() * 0.5, 3)).toPoint()), QColor(255, 255, 255), 40));
    }
}

// Default options hold no records. The face must still lay itself out in a window, with no cells
// and no pinyin text.
TEST_F(CardFaceTest, NoCharacters) {
    ShellWindow window({300, 300}, false, "en");
    auto* face = new ZiBoardWidgetFace({}, environment(delays_));
    window.put(face);
    EXPECT_TRUE(face->faceLayout().cells.isEmpty());
    EXPECT_TRUE(face->pinyinText().isEmpty());
}
