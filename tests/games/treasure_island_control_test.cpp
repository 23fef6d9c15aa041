// The treasure island screen in solo play from its hub page on the manual
// game time with a seeded source: answer sequences through the sheet (score,
// coins, combo badge, lives, the sail) to the completion dialog with its
// stars and no reward, "Exit" and "Keep Exploring" back to the map as it
// was, the sheet taking one answer from a double tap, the ship on its
// segment during a sail, pixel probes of the map at the start and after the
// last island, and the compact layout of a phone held sideways.

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/treasure_island/island_map_painter.h"
#include "app/custom_code/games/treasure_island/island_question_sheet.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/control_fixture.h"
#include "tests/support/image_difference.h"
#include "tests/playback/fake_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

class TreasureIslandControlTest : public test::ControlTest {
protected:
    void SetUp() override {
        withSounds({"assets/audios/match.mp3", "assets/audios/nomatch.mp3", "assets/audios/win.mp3"});
        withMascot();
    }

    TreasureIslandControl* open(GameWindow& w) {
        return openGame<TreasureIslandControl>(QStringLiteral("treasure_island"), w);
    }
    // Taps GO and answers the sheet; right or wrong.
    IslandQuestionSheet* answer(TreasureIslandControl* c, bool right) {
        clickAt(c, c->layout().go.center());
        IslandQuestionSheet* sheet = c->sheet();
        if (!sheet) return nullptr;
        const IslandQuestion& q = sheet->question();
        int pick = int(q.choices.indexOf(q.correctAnswer));
        if (!right)
            for (int i = 0; i < q.choices.size(); ++i)
                if (q.choices[i] != q.correctAnswer) pick = i;
        clickAt(sheet, sheet->layout().choices.at(pick).center());
        return sheet;
    }
    // A right answer and its whole sail.
    void clearIsland(TreasureIslandControl* c) {
        answer(c, true);
        env.time.advance(800);
        env.time.advance(2500);
    }
};

TEST_F(TreasureIslandControlTest, AnswersMoveTheShipScoreWithTheComboAndEndInTheDialogWithoutAReward) {
    GameWindow window({1280, 800});
    TreasureIslandControl* c = open(window);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    EXPECT_FALSE(c->layout().go.isEmpty());
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    struct Step {
        bool right;
        int score, coins, lives, island;
        const char* badge;  // the sheet's combo badge, if any
    };
    const Step steps[] = {{true, 10, 5, 3, 1, nullptr},   {true, 20, 10, 3, 2, nullptr}, {true, 40, 20, 3, 3, "🔥 Combo x2"},
                          {false, 40, 20, 2, 3, "🔥 Combo x3"}, {true, 50, 25, 2, 4, nullptr}};
    for (const Step& s : steps) {
        IslandQuestionSheet* sheet = answer(c, s.right);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->showsBadge(), s.badge != nullptr);
        if (s.badge) {
            EXPECT_EQ(sheet->badgeText(), QString::fromUtf8(s.badge));
        }
        EXPECT_EQ(c->rules().score(), s.score);
        EXPECT_EQ(c->rules().coins(), s.coins);
        EXPECT_EQ(c->rules().lives(), s.lives);
        if (s.right) {
            EXPECT_TRUE(c->sparkling());
            EXPECT_EQ(sheet->feedbackText(), QString::fromUtf16(u"✅ Correct!")) << "in the UI's language";
            EXPECT_EQ(env.haptics.back(), HapticImpact::light);
            env.time.advance(799);
            EXPECT_NE(c->sheet(), nullptr) << "the sheet stays 800 ms";
            env.time.advance(1);
            EXPECT_EQ(c->sheet(), nullptr);
            EXPECT_EQ(c->rules().phase(), IslandPhase::sailing);
            EXPECT_TRUE(c->layout().go.isEmpty()) << "no GO while sailing";
            env.time.advance(2500);
        } else {
            EXPECT_EQ(sheet->feedbackText(), QString::fromUtf16(u"❌ Think again"));
            EXPECT_EQ(env.haptics.back(), HapticImpact::heavy);
            env.time.advance(100);
            EXPECT_NE(c->shakeOffset(), 0.0) << "the route shakes";
            env.time.advance(899);
            EXPECT_NE(c->sheet(), nullptr) << "a wrong answer shows for 1 s";
            env.time.advance(1);
            EXPECT_EQ(c->sheet(), nullptr);
        }
        EXPECT_EQ(c->rules().phase(), IslandPhase::idle);
        EXPECT_EQ(c->rules().currentIsland(), s.island);
    }
    EXPECT_EQ(journalCount(QStringLiteral("load match.mp3")), 1);
    EXPECT_EQ(journalCount(QStringLiteral("load nomatch.mp3")), 1);

    for (int i = 4; i < 7; ++i) clearIsland(c);
    ASSERT_EQ(c->rules().currentIsland(), 7);
    answer(c, true);
    env.time.advance(800);
    EXPECT_EQ(c->rules().phase(), IslandPhase::idle) << "solo: the map stays as it is";
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    EXPECT_TRUE(c->dialogShowing());
    GameCompletionDialog* dialog = openCompletionDialog(page);
    const CompletionContent& content = dialog->content();
    EXPECT_EQ(content.title, QStringLiteral("Treasure Found!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Great sailing. You cleared every island!"));
    EXPECT_EQ(content.stars, 3);
    EXPECT_EQ(content.xpEarned, 0);
    EXPECT_EQ(content.coinsEarned, 0);
    EXPECT_EQ(content.buttonText, QStringLiteral("Play Again"));
    EXPECT_EQ(content.secondButtonText, QStringLiteral("Exit"));
    ASSERT_EQ(content.stats.size(), 4);
    EXPECT_EQ(content.stats[0].value(), QString::number(c->rules().score()));
    EXPECT_EQ(content.stats[2].value(), QStringLiteral("8/8"));
    EXPECT_EQ(content.stats[3].value(), QStringLiteral("×5"));
    EXPECT_EQ(env.progress->totalXP(), xp) << "the game records nothing";
    EXPECT_EQ(env.progress->coins(), coins);

    // "Exit" asks; "Keep Exploring" leaves the map at the treasure island with GO.
    clickAt(dialog, dialog->secondButtonRect().center());
    GameExitDialog* question = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (question = window.findChild<GameExitDialog*>()) != nullptr; }));
    EXPECT_EQ(question->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(question->content().stayLabel, QStringLiteral("Keep Exploring"));
    clickAt(question, question->currentLayout().stayButton.center());
    ASSERT_TRUE(test::waitUntil([&] { return window.findChild<GameExitDialog*>() == nullptr; }));
    EXPECT_EQ(window.navigator->top()->page, page);
    EXPECT_FALSE(c->dialogShowing());
    EXPECT_EQ(c->rules().currentIsland(), 7);
    EXPECT_FALSE(c->layout().go.isEmpty());
}

TEST_F(TreasureIslandControlTest, TheLastLifeEndsASoloGameWithOneStarAndPlayAgainStartsOver) {
    GameWindow window({700, 900});
    TreasureIslandControl* c = open(window);
    clearIsland(c);
    QString asked;
    for (int i = 0; i < 3; ++i) {
        IslandQuestionSheet* sheet = answer(c, false);
        ASSERT_NE(sheet, nullptr);
        env.time.advance(i < 2 ? 1000 : 800);
    }
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(page);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Adventure Over"));
    EXPECT_EQ(dialog->content().subtitle, QStringLiteral("Nice try. Ready to explore again?"));
    EXPECT_EQ(dialog->content().stars, 1);
    EXPECT_EQ(dialog->content().stats[2].value(), QStringLiteral("2/8"));
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return c->rules().lives() == 3; }));
    EXPECT_EQ(c->rules().currentIsland(), 0);
    EXPECT_EQ(c->rules().score(), 0);
    EXPECT_FALSE(c->dialogShowing());
}

TEST_F(TreasureIslandControlTest, TheSheetTakesOneAnswerFromADoubleTap) {
    GameWindow window({1280, 800});
    TreasureIslandControl* c = open(window);
    clickAt(c, c->layout().go.center());
    IslandQuestionSheet* sheet = c->sheet();
    ASSERT_NE(sheet, nullptr);
    const IslandQuestion q = sheet->question();
    const int right = int(q.choices.indexOf(q.correctAnswer));
    const int wrong = right == 0 ? 1 : 0;
    // A press outside the panel changes nothing.
    clickAt(sheet, QPointF(10, 10));
    EXPECT_EQ(c->sheet(), sheet);
    EXPECT_FALSE(sheet->answered());
    clickAt(sheet, sheet->layout().choices.at(wrong).center());
    clickAt(sheet, sheet->layout().choices.at(right).center());
    EXPECT_EQ(*sheet->selected(), q.choices.at(wrong));
    EXPECT_EQ(c->rules().lives(), 2);
    EXPECT_EQ(c->rules().score(), 0) << "the second tap counts for nothing";
    env.time.advance(400);
    EXPECT_NEAR(sheet->feedbackScale(), 1.0, 1e-9);
    // A wrong choice red, the right one green (probed in the sheet's drawing).
    const QImage shot = sheet->grab().toImage();
    const QColor red = shot.pixelColor(sheet->layout().choices.at(wrong).toRect().topLeft() + QPoint(20, 6));
    const QColor green = shot.pixelColor(sheet->layout().choices.at(right).toRect().topLeft() + QPoint(20, 6));
    EXPECT_GT(red.red(), red.green() + 80);
    EXPECT_GT(green.green(), green.red() + 60);
    env.time.advance(600);
    EXPECT_EQ(c->sheet(), nullptr);
    // Solo: the retry asks a new question of the same kind.
    clickAt(c, c->layout().go.center());
    ASSERT_NE(c->sheet(), nullptr);
    EXPECT_EQ(c->sheet()->question().type, IslandQuestionType::pinyinChoice);
}

TEST_F(TreasureIslandControlTest, TheShipFollowsItsSegmentWhileTheMarkersMoveAtOnce) {
    GameWindow window({1280, 800});
    TreasureIslandControl* c = open(window);
    answer(c, true);
    env.time.advance(800);
    IslandMapFrame f = c->mapFrame();
    ASSERT_EQ(f.phase, IslandPhase::sailing);
    EXPECT_EQ(f.currentIsland, 1) << "the new island is current at once";
    // The sail began within the last frame: the ship has just left island 0.
    const QPointF left = IslandMapPainter::shipPosition(f) - IslandMapPainter::positionAt(0, f);
    EXPECT_LT(std::hypot(left.x(), left.y()), 1.0);
    env.time.advance(1250);
    f = c->mapFrame();
    const QPointF scale(f.size.width(), f.size.height());
    const auto px = [&](QPointF fr) { return QPointF(fr.x() * scale.x(), fr.y() * scale.y()); };
    const QPointF expected = TreasureIslandRules::bezierAt(IslandMapPainter::positionAt(0, f), px(c->route().ctrl1[0]),
                                                           px(c->route().ctrl2[0]), IslandMapPainter::positionAt(1, f),
                                                           TreasureIslandRules::easeInOutCubic(f.sail));
    EXPECT_NEAR(f.sail, 0.5, 0.01);
    EXPECT_NEAR(IslandMapPainter::shipPosition(f).x(), expected.x(), 1e-6);
    EXPECT_NEAR(IslandMapPainter::shipPosition(f).y(), expected.y(), 1e-6);
    env.time.advance(1250);
    EXPECT_EQ(c->rules().phase(), IslandPhase::idle);
    EXPECT_EQ(IslandMapPainter::shipPosition(c->mapFrame()), IslandMapPainter::positionAt(1, c->mapFrame()));
}

// The route and markers alone on a transparent image.
QImage routeImage(IslandMapPainter& painter, const IslandMapFrame& f) {
    QImage img(f.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    painter.paintRoute(p, f);
    return img;
}

TEST(TreasureIslandMapPainter, PixelProbesAtTheStartAndAfterTheLastIsland) {
    SeededRandomSource random(9);
    const IslandRoute route = TreasureIslandRules::makeRoute(random);
    IslandMapPainter painter;
    IslandMapFrame f;
    f.size = QSizeF(1280, 744);
    f.route = &route;
    // Pearls and gold dots stay clear of the probes at t = 0.45.
    f.wave = 0.355;
    f.pulse = 0.5;
    const auto at = [&](int island, QPointF d) { return (IslandMapPainter::positionAt(island, f) + d).toPoint(); };
    const auto midOf = [&](int segment) {
        const QPointF s(f.size.width(), f.size.height());
        const auto px = [&](QPointF fr) { return QPointF(fr.x() * s.x(), fr.y() * s.y()); };
        return TreasureIslandRules::bezierAt(IslandMapPainter::positionAt(segment, f), px(route.ctrl1[size_t(segment)]),
                                             px(route.ctrl2[size_t(segment)]), IslandMapPainter::positionAt(segment + 1, f),
                                             0.45)
            .toPoint();
    };

    const QImage start = routeImage(painter, f);
    // Island 0 is current: its own colour, a white ring at radius 26.
    EXPECT_EQ(start.pixelColor(at(0, {0, 10})).rgb(), QColor(76, 175, 80).rgb());
    EXPECT_GT(start.pixelColor(at(0, {26, 0})).lightness(), 230);
    for (int j = 1; j < 8; ++j) {
        // Locked: a faint disc, the padlock's body lighter on it.
        const QColor disc = start.pixelColor(at(j, {0, 13}));
        const QColor lock = start.pixelColor(at(j, {0, 3}));
        EXPECT_LT(disc.alpha(), 100) << j;
        EXPECT_GT(lock.alpha(), disc.alpha() + 30) << j;
    }
    // Routes ahead: the dark line, never the light one.
    for (int i = 0; i < 7; ++i) {
        const QColor line = start.pixelColor(midOf(i));
        EXPECT_GT(line.alpha(), 60) << i;
        EXPECT_LT(line.lightness(), 200) << i;
    }

    f.currentIsland = 7;
    const QImage end = routeImage(painter, f);
    for (int j = 0; j < 7; ++j) {
        // Sailed past: opaque, with the white tick's corner.
        EXPECT_EQ(end.pixelColor(at(j, {0, -12})).alpha(), 255) << j;
        EXPECT_GT(end.pixelColor(at(j, {-2, 5})).lightness(), 220) << j;
    }
    for (int i = 0; i < 7; ++i) EXPECT_GT(end.pixelColor(midOf(i)).lightness(), 200) << "solid light route " << i;
    EXPECT_EQ(end.pixelColor(at(7, {0, 10})).rgb(), QColor(255, 214, 0).rgb());
}

// While the ship lies still only the pearls, the gold dots and the pulse are
// painted anew, between the still layers kept as images: what the window
// shows after those frames (also under the translucent question sheet) is
// what a whole paint draws, but for the rounding of the layers blended over
// them (a few levels of a channel).
TEST_F(TreasureIslandControlTest, WhatIsPaintedAnewLeavesTheScreenAsAWholePaintDrawsIt) {
    for (const QSize size : {QSize(1280, 800), QSize(560, 900), QSize(844, 390)}) {
        GameWindow window(size);
        TreasureIslandControl* c = open(window);
        ASSERT_NE(c, nullptr);
        const auto frames = [&](const char* what) {
            // A frame, and half a pulse at once (a glow left where it was would show).
            for (int i = 0; i < 4; ++i) {
                env.time.advance(i % 2 ? 16 : 600);
                const QImage shown = test::shownOnScreen(c);
                ASSERT_EQ(shown.size(), c->size());
                EXPECT_LE(test::largestChannelDifference(shown, test::paintedWhole(c)), 3)
                    << what << " at " << size.width() << "x" << size.height();
            }
        };
        frames("at the start");
        clickAt(c, c->layout().go.center());
        for (int i = 0; i < 4; ++i) {
            env.time.advance(i % 2 ? 16 : 600);
            // The sheet is translucent over the map: the window as painted in part against it painted anew.
            const QImage shown = test::shownOnScreen(&window);
            EXPECT_LE(test::largestChannelDifference(shown, window.grab().toImage()), 3)
                << "under the question at " << size.width() << "x" << size.height();
        }
        c->sheet()->close();
        clearIsland(c);
        frames("an island cleared");
        answer(c, false);
        env.time.advance(1500);
        frames("after a wrong answer");
    }
}

TEST_F(TreasureIslandControlTest, APhoneHeldSidewaysGetsTheCompactMapAndTheSheetAtTheLeft) {
    GameWindow phone({900, 420});
    TreasureIslandControl* c = open(phone);
    const TreasureIslandControl::Layout l = c->layout();
    ASSERT_TRUE(l.compact);
    EXPECT_DOUBLE_EQ(l.go.height(), 60);
    const IslandMapFrame f = c->mapFrame();
    EXPECT_EQ(IslandMapPainter::positionAt(0, f), QPointF(0.1 * f.size.width(), 0.88 * f.size.height()));
    EXPECT_DOUBLE_EQ(l.go.top() - l.map.top(), IslandMapPainter::positionAt(0, f).y() - 90) << "90 above the island";
    EXPECT_EQ(IslandMapPainter::shipPosition(f), IslandMapPainter::positionAt(0, f));
    clickAt(c, l.go.center());
    IslandQuestionSheet* sheet = c->sheet();
    ASSERT_NE(sheet, nullptr);
    const IslandQuestionSheet::Layout s = sheet->layout();
    EXPECT_TRUE(s.compact);
    EXPECT_DOUBLE_EQ(s.panel.left(), 0);
    EXPECT_DOUBLE_EQ(s.panel.width(), 0.6 * 900 - 60);
    EXPECT_LE(s.panel.bottom(), 420);
    EXPECT_GE(s.panel.top(), 0);
    for (const QRectF& r : s.choices) EXPECT_LT(r.width(), s.panel.width() - 16) << "as wide as its text";
}

}  // namespace
}  // namespace quillon
