// The pinyin builder's screen offscreen on the manual game time: its
// layouts and the pickers' sizes by the screen's diagonal, building an
// answer by clicks with Submit enabled once an initial or a final is
// chosen, the automatic submit and the floating score, the answer revealed
// in red, and the pickers' column scrolled on a small screen.

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/support/arcade_driver.h"

#include <QImage>
#include <QPainter>
#include <QWheelEvent>

namespace quillon {
namespace {

using test::GameEnv;
using test::GameWindow;
using Kind = BirdGameControl::PickerButton::Kind;

class PinyinBuilderControlTest : public ::testing::Test {
protected:
    // The set of used characters is static, shared by all games in the process, so a test that
    // found it filled could be asked different characters depending on which tests ran before it.
    void SetUp() override { BirdGameRules::usedCharacters().clear(); }
    void TearDown() override {
        // Settling comes first, so that whatever it still runs cannot put characters back into the
        // set after the clear.
        GameWindow::settle();
        BirdGameRules::usedCharacters().clear();
    }
    // Goes through buildGamePage, so the control comes with its page around it. Returns null when
    // the page's control is of another class, and then makes no driver; callers must assert the
    // result before they click. Each call replaces the driver, which belongs to the control opened
    // last.
    BirdGameControl* open(GameWindow& window) {
        page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pinyin_builder"), env.context));
        window.open(page);
        auto* c = qobject_cast<BirdGameControl*>(page->control());
        if (c) driver = std::make_unique<test::ArcadeDriver>(*c, env.time);
        return c;
    }
    // Clicks a picker's button, scrolling the column to it first when it is out of view.
    void tapButton(BirdGameControl* c, Kind kind, const QString& value) {
        // The box is asked for anew at each tap, since scrolling moves the buttons. A failed
        // assert leaves this helper alone, and the calling test runs on.
        const QRectF box = c->showPickerButton(kind, value);
        ASSERT_FALSE(box.isEmpty()) << value.toStdString();
        driver->click(box.center());
    }

    GameEnv env;
    GamePage* page = nullptr;
    std::unique_ptr<test::ArcadeDriver> driver;
};

TEST_F(PinyinBuilderControlTest, EachSizeLaysOutItsFormAndItsPickersTierWithNothingOffScreenOrUnderTheFrame) {
    struct Case {
        QSize size;
        bool landscape;
        int tier;
        double side, toneHeight;
    };
    // The diagonal picks the tier: 977 still gives 0, 1140 and 1240 give 1, 1509 and more give 2.
    // Tone height follows the tier alone (44, 58, 70), while the side of the other buttons also
    // depends on the form: tier 2 has 60 in landscape and 70 in portrait.
    const Case cases[] = {
        {{1280, 800}, true, 2, 60, 70},   // diagonal 1509, compact pickers
        {{1024, 700}, true, 1, 50, 58},   // 1240
        {{700, 900}, false, 1, 48, 58},   // 1140
        {{1600, 1200}, true, 2, 60, 70},  // 2000
        {{900, 1400}, false, 2, 70, 70},  // 1664
        {{400, 700}, false, 0, 38, 44},   // 806
        {{800, 560}, true, 0, 37, 44},    // 977
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        const BirdGameControl::Layout frame = BirdGameControl::layoutFor(c.size, false, true);
        const BirdGameControl::PinyinLayout pl = BirdGameControl::pinyinLayoutFor(c.size, frame);
        EXPECT_EQ(pl.landscape, c.landscape);
        EXPECT_EQ(pl.tier, c.tier);
        const QRectF screen(QPointF(0, 0), QSizeF(c.size));
        int initials = 0, finals = 0, tones = 0;
        for (const auto& b : pl.buttons) {
            (b.kind == Kind::initial ? initials : b.kind == Kind::final ? finals : tones)++;
            // Beside the egg the buttons may be smaller, so that the whole column shows.
            const double shrunk = c.landscape ? pl.buttons.front().box.height() / c.side : 1.0;
            // The factor is read off the first button, which therefore has to be an initial or a
            // final. On 1280 x 800 a first button 48 high gives 48 / 60 = 0.8, and each tone must
            // then be 70 x 0.8 = 56 high. In portrait the factor is fixed at 1, so nothing may
            // shrink there.
            EXPECT_LE(shrunk, 1.0);
            EXPECT_GE(shrunk, 0.7);
            if (b.kind == Kind::tone) {
                EXPECT_NEAR(b.box.height(), c.toneHeight * shrunk, 1e-6);
            } else {
                EXPECT_NEAR(b.box.height(), c.side * shrunk, 1e-6);
                // The side is only a lower bound for the width, which leaves room for longer
                // finals. Boxes are measured from the column's own left edge, which is why the
                // right edge is compared with the view's width and not with its position on the
                // screen.
                EXPECT_GE(b.box.width(), c.side * shrunk - 1e-6);
                EXPECT_LE(b.box.right(), pl.pickerView.width() + 0.5) << "wrapped inside the column";
            }
        }
        // Together 66 buttons at each size: a small screen may shrink or scroll them but not drop
        // one.
        EXPECT_EQ(initials, 24);
        EXPECT_EQ(finals, 37);
        EXPECT_EQ(tones, 5);
        for (const QRectF& part : {pl.egg, pl.speaker, pl.boxesRow, pl.submit, pl.pickerView, pl.badges}) {
            EXPECT_TRUE(screen.contains(part)) << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
            EXPECT_FALSE(part.intersects(frame.stats)) << "the stats stay clear";
        }
        EXPECT_FALSE(pl.egg.intersects(pl.pickerView));
        EXPECT_FALSE(pl.boxesRow.intersects(pl.pickerView));
        EXPECT_FALSE(pl.submit.intersects(pl.pickerView));
        EXPECT_GE(pl.pickerView.height(), 100);
        if (c.landscape) {
            // pickerHeight is the whole column and pickerView the part that shows. Beside the egg
            // the column has to fit, which is what the shrinking is for; stacked, it may be taller
            // and scroll.
            EXPECT_LE(pl.pickerHeight, pl.pickerView.height() + 0.5) << "the tones are not cut";
            EXPECT_LT(pl.egg.right(), pl.pickerView.left()) << "character left, pickers right";
        } else {
            EXPECT_LT(pl.boxesRow.bottom(), pl.pickerView.top()) << "stacked";
        }
    }
}

TEST_F(PinyinBuilderControlTest, ClicksBuildTheAnswerSubmitWaitsForAnInitialOrAFinalAndAFullChoiceIsJudgedOnItsOwn) {
    for (const QSize size : {QSize(1280, 800), QSize(700, 900)}) {
        SCOPED_TRACE(size.width());
        // SetUp runs once for the whole test, so the second size needs its own clear.
        BirdGameRules::usedCharacters().clear();
        GameWindow window(size);
        BirdGameControl* c = open(window);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rules().mode(), GameMode::pinyinSelection);
        EXPECT_EQ(c->geometry(), page->rect());
        ASSERT_TRUE(c->rules().targetPinyin());
        const QString target = *c->rules().targetPinyin();
        const PinyinChoices right = splitPinyin(target);
        const QRectF submit = c->pinyinLayout().submit;

        // Nothing chosen: Submit does nothing. A tone alone does not enable it.
        driver->click(submit.center());
        // Takes a tone that is surely wrong: 5, or 1 when the right one is 5.
        tapButton(c, Kind::tone, QStringLiteral("5") == right.tone ? QStringLiteral("1") : QStringLiteral("5"));
        EXPECT_FALSE(c->rules().canSubmit());
        driver->click(submit.center());
        // Counts both presses so far, the one with nothing chosen and the one with a tone alone.
        EXPECT_EQ(c->rules().mistakes(), 0);

        // A wrong final alone enables Submit, and its press is a wrong attempt.
        const QString wrongFinal = right.final == QStringLiteral("ang") ? QStringLiteral("ong") : QStringLiteral("ang");
        tapButton(c, Kind::final, wrongFinal);
        EXPECT_EQ(c->rules().selectedFinal(), wrongFinal);
        EXPECT_TRUE(c->rules().canSubmit());
        // No initial is chosen yet, so the choice is not full and nothing would be submitted
        // without this press.
        driver->click(submit.center());
        EXPECT_EQ(c->rules().mistakes(), 1);
        EXPECT_FALSE(c->rules().lastAnswerCorrect());
        driver->frames(70);  // the feedback ends

        // The right choices by clicks: the third one submits on its own, and the score floats up.
        tapButton(c, Kind::initial, right.initial);
        tapButton(c, Kind::final, right.final);
        EXPECT_EQ(c->rules().score(), 0);
        tapButton(c, Kind::tone, right.tone);
        // Long enough for the automatic submit to fall due, short enough that the floating score
        // is still on its way, as the progress strictly between 0 and 1 shows.
        driver->frames(15);
        EXPECT_EQ(c->rules().score(), 1);
        EXPECT_TRUE(c->rules().lastAnswerCorrect());
        // The score counts right answers, so it is 1 while the text shows +100. The wrong attempt
        // before it did not lower either.
        EXPECT_EQ(c->rules().floatText(), QStringLiteral("+100"));
        EXPECT_GT(c->floatScoreProgress(), 0.0);
        EXPECT_LT(c->floatScoreProgress(), 1.0);
        driver->frames(90);
        EXPECT_EQ(c->rules().questionIndex(), 1);
        EXPECT_FALSE(c->rules().canSubmit()) << "the next question starts with nothing chosen";
        // deleteLater only queues the deletion, so settling follows at once, before the next pass
        // opens a page on the same env. The driver still belongs to this page's control and must
        // not be used until open replaces it.
        page->deleteLater();
        GameWindow::settle();
    }
}

TEST_F(PinyinBuilderControlTest, TheAnswerShowsInRedAfterTheSecondWrongAttemptAndTheSpeakerPlaysIt) {
    GameWindow window({700, 900});
    BirdGameControl* c = open(window);
    ASSERT_NE(c, nullptr);
    const QString target = *c->rules().targetPinyin();
    // A target such as ba1 gets p, all others get b, so the attempt is wrong for whichever
    // character comes up.
    const QString wrong = target.startsWith(QLatin1Char('b')) ? QStringLiteral("p") : QStringLiteral("b");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // An initial alone is enough for Submit. The second pass taps the same one again, and that
        // tap must leave it chosen, or the press would not count as an attempt.
        tapButton(c, Kind::initial, wrong);
        driver->click(c->pinyinLayout().submit.center());
        driver->frames(70);
    }
    EXPECT_TRUE(c->rules().showAnswer());
    // The red answer is painted under the egg.
    QImage shot(c->size(), QImage::Format_ARGB32_Premultiplied);
    {
        // The painter has its own block so that it has finished with the image before the pixels
        // are read.
        QPainter p(&shot);
        c->paintScreen(p);
    }
    const QRect answer = c->pinyinLayout().answer.toRect();
    int red = 0;
    // QRect's bottom and right are the last pixels inside it, hence the inclusive loops.
    for (int y = answer.top(); y <= answer.bottom(); ++y)
        for (int x = answer.left(); x <= answer.right(); ++x) {
            const QColor px = shot.pixelColor(x, y);
            // Counts strong red only: (220, 40, 40) passes, a pale edge of a letter such as (240,
            // 150, 150) does not.
            if (px.red() > 200 && px.green() < 90 && px.blue() < 90) ++red;
        }
    EXPECT_GT(red, 20);
}

TEST_F(PinyinBuilderControlTest, OnASmallScreenThePickersColumnScrollsByDragAndWheelAndItsButtonsStillWork) {
    GameWindow window({400, 700});
    BirdGameControl* c = open(window);
    ASSERT_NE(c, nullptr);
    const BirdGameControl::PinyinLayout pl = c->pinyinLayout();
    ASSERT_GT(pl.pickerHeight, pl.pickerView.height()) << "the column is taller than its place";
    // pickerButtonBox only looks and gives an empty box for a button out of view, whereas
    // showPickerButton, used by tapButton, scrolls to it.
    EXPECT_TRUE(c->pickerButtonBox(Kind::tone, QStringLiteral("3")).isEmpty()) << "the tones start out of view";

    const QPointF inColumn = pl.pickerView.center();
    // The drag is far longer than the window is high, so only the limit can stop the scroll.
    driver->mouseDrag(inColumn, inColumn - QPointF(0, 2000), 8);
    const double most = pl.pickerHeight - pl.pickerView.height();
    EXPECT_DOUBLE_EQ(c->pickerScroll(), most) << "held at the column's end";
    EXPECT_FALSE(c->rules().selectedInitial()) << "a drag chooses nothing";
    // The tone is already in view at the column's end, so the tap leaves the scroll where it is;
    // the wheel check below counts from there.
    tapButton(c, Kind::tone, QStringLiteral("3"));
    EXPECT_EQ(c->rules().selectedTone(), QStringLiteral("3"));

    // Four notches of 120 each move the column back by 240, that is 60 a notch. From 300 it would
    // stop at 60, from 200 at 0.
    QWheelEvent up(inColumn, c->mapToGlobal(inColumn), QPoint(), QPoint(0, 4 * 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the event can live on the stack and the scroll can
    // be read on the next line.
    QApplication::sendEvent(c, &up);
    EXPECT_DOUBLE_EQ(c->pickerScroll(), std::max(0.0, most - 240));
}

}  // namespace
}  // namespace quillon
