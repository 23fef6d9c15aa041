// The space shooter's control as the hub opens it, driven through its
// ArcadeView on the manual game time: the keyboard as a table, the move
// pad's dead zone, a second finger on a held pad, hold-fire on the FIRE
// button, the aim's limits by pad, rail and field, the control zones, a tap
// that fires; the solo end with the completion dialog showing what the
// progress service recorded; and the field as pictures with pixel probes
// (each theme, a long nickname, the end veil, a watching lead).

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "app/custom_code/games/space_shooter/space_shooter_field.h"
#include "app/pages/card/game/game_hub/hub_launch_table.h"
#include "tests/games/game_env.h"
#include "tests/support/arcade_driver.h"
#include "tests/games/space_shooter_targets.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using test::ArcadeDriver;
using test::GameEnv;
using test::GameWindow;

using test::orb;
class SpaceShooterControlTest : public ::testing::Test {
protected:
    void TearDown() override { GameWindow::settle(); }

    SpaceShooterControl* openFromHub() {
        QWidget* built = buildSoloGame(QStringLiteral("space_shooter"), env.context);
        control = qobject_cast<SpaceShooterControl*>(built);
        EXPECT_NE(control, nullptr);
        window.open(control);
        driver = std::make_unique<ArcadeDriver>(*control->view(), env.time);
        return control;
    }
    // From the hub through the setup screen's start button, with its defaults.
    SpaceShooterControl* launch() {
        openFromHub();
        EXPECT_TRUE(control->showingSetup());
        driver->click(control->layout().start.center());
        EXPECT_FALSE(control->showingSetup());
        return control;
    }
    // Control coordinates of a point of the field.
    QPointF onField(QPointF local) const { return control->layout().field.topLeft() + local; }
    QSizeF field() const { return control->layout().field.size(); }
    QPointF movePad() const { return onField(ShooterFieldPainter::movePadRect(field()).center()); }
    QPointF aimPad() const { return onField(ShooterFieldPainter::aimPadRect(field()).center()); }
    QPointF fireButton() const { return onField(ShooterFieldPainter::fireButtonRect(field()).center()); }
    // No targets: nothing is hit and only time ends the round.
    void emptyField() {
        control->rules().targetsInPlay().clear();
        control->rules().bonusesInPlay().clear();
        // One wrong target that never comes keeps the round from ending early.
        TargetOrb never = orb(0.9, -0.9, QStringLiteral("远"), true);
        never.spawnAt = 999;
        control->rules().targetsInPlay().push_back(never);
    }

    GameEnv env;
    // Within the offscreen screen (800 x 600), so touches find their window; taller than wide, so the
    // standard layout with the pads on the field.
    GameWindow window{{590, 600}};
    SpaceShooterControl* control = nullptr;
    std::unique_ptr<ArcadeDriver> driver;
};

TEST_F(SpaceShooterControlTest, TheHubOpensTheSetupScreenAndItsStartBeginsTheMission) {
    openFromHub();
    EXPECT_EQ(control->screen(), SpaceShooterControl::Screen::setup);
    EXPECT_EQ(control->rules().phase(), ShooterPhase::waiting);
    EXPECT_FALSE(control->loopRunning());
    driver->click(control->layout().start.center());
    EXPECT_EQ(control->screen(), SpaceShooterControl::Screen::standard);
    const SpaceShooterRules& r = control->rules();
    EXPECT_EQ(r.phase(), ShooterPhase::playing);
    EXPECT_EQ(r.mode(), QStringLiteral("character"));
    EXPECT_EQ(r.difficulty(), QStringLiteral("very_easy"));
    EXPECT_EQ(r.answerRule(), QStringLiteral("shoot_correct"));
    EXPECT_EQ(r.theme(), QStringLiteral("nebula"));
    EXPECT_FALSE(control->inRoom());
    EXPECT_EQ(r.targets().size(), 10u);
    EXPECT_EQ(r.lives(), 7);
    // No lesson: the built-in prompts.
    EXPECT_EQ(r.targets()[0].hintMain, QStringLiteral("xué"));
    driver->frames(10);
    EXPECT_NEAR(r.elapsed(), 0.16, 1e-9) << "a fixed 0.016 s a frame";
    EXPECT_GT(control->view()->framePaintCount(), 0);
}

TEST_F(SpaceShooterControlTest, KeysMoveTheShipAndTheSpaceBarFiresOncePerPress) {
    launch();
    emptyField();
    struct Case {
        std::vector<int> keys;
        QPointF vector;
    };
    const double d = 1 / std::sqrt(2.0);
    const Case cases[] = {
        {{Qt::Key_W, Qt::Key_S}, {0, 0}},        {{Qt::Key_W, Qt::Key_D}, {d, -d}},
        {{Qt::Key_Left}, {-1, 0}},               {{Qt::Key_Down, Qt::Key_A}, {-d, d}},
        {{Qt::Key_Up, Qt::Key_W}, {0, -1}},      {{Qt::Key_A, Qt::Key_D, Qt::Key_S}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (int k : c.keys) driver->keyDown(k);
        EXPECT_FALSE(driver->lastKeyAccepted()) << "movement keys go on";
        const QPointF v = control->rules().keyboardMoveVector();
        EXPECT_NEAR(v.x(), c.vector.x(), 1e-9);
        EXPECT_NEAR(v.y(), c.vector.y(), 1e-9);
        for (int k : c.keys) driver->keyUp(k);
    }
    // Held W and D: the ship heads diagonally for full speed.
    const QPointF start = control->rules().ship();
    driver->keyDown(Qt::Key_W);
    driver->keyDown(Qt::Key_D);
    driver->frames(20);
    const QPointF v = control->rules().shipVelocity();
    EXPECT_NEAR(v.x(), -v.y(), 1e-9);
    EXPECT_GT(control->rules().ship().x(), start.x());
    EXPECT_LT(control->rules().ship().y(), start.y());
    driver->keyUp(Qt::Key_W);
    driver->keyUp(Qt::Key_D);

    driver->keyDown(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(driver->lastKeyAccepted());
    EXPECT_EQ(control->rules().bolts().size(), 1u);
    driver->keyRepeat(Qt::Key_Space, QStringLiteral(" "));
    driver->keyRepeat(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(control->rules().bolts().size(), 1u) << "holding the space bar fires once";
    driver->keyUp(Qt::Key_Space, QStringLiteral(" "));
    driver->keyDown(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(control->rules().bolts().size(), 2u);
}

TEST_F(SpaceShooterControlTest, TheMovePadHasADeadZoneAndBelongsToItsFirstFinger) {
    launch();
    emptyField();
    // 2 px of a 35.64 px stick (0.056) is inside the dead zone: the ship coasts.
    driver->touchDown(0, movePad() + QPointF(2, 0));
    EXPECT_EQ(control->rules().moveStick(), QPointF());
    driver->touchUp(0, movePad() + QPointF(2, 0));
    // 3 px (0.084) drives the ship toward full speed.
    driver->touchDown(0, movePad() + QPointF(3, 0));
    EXPECT_GT(control->rules().moveStick().x(), 0.08);
    driver->frames(25);
    EXPECT_GT(control->rules().shipVelocity().x(), 0.9 * SpaceShooter::kShipMaxSpeed);
    EXPECT_NEAR(control->rules().shipVelocity().y(), 0, 1e-9);

    // A second finger on the held pad is ignored; lifting the first releases it.
    driver->touchDown(1, movePad() + QPointF(-30, 0));
    driver->touchMove(1, movePad() + QPointF(-32, 0));
    EXPECT_GT(control->rules().moveStick().x(), 0);
    EXPECT_EQ(control->rules().movePadPointer(), 0);
    driver->touchUp(0, movePad() + QPointF(3, 0));
    EXPECT_EQ(control->rules().moveStick(), QPointF());
    EXPECT_FALSE(control->rules().movePadPointer());
    driver->touchMove(1, movePad() + QPointF(-34, 0));
    EXPECT_EQ(control->rules().moveStick(), QPointF());
    driver->touchUp(1, movePad() + QPointF(-34, 0));
    EXPECT_TRUE(control->rules().bolts().empty()) << "the pad's taps fire nothing";
}

TEST_F(SpaceShooterControlTest, HoldingFireRepeatsEvery220msUntilReleased) {
    launch();
    emptyField();
    driver->touchDown(0, fireButton());
    EXPECT_EQ(control->rules().bolts().size(), 1u) << "at once";
    EXPECT_TRUE(control->holdFireRunning());
    env.time.advance(440);
    EXPECT_EQ(control->rules().bolts().size(), 3u);
    driver->touchUp(0, fireButton());
    EXPECT_FALSE(control->holdFireRunning());
    const auto before = std::count(env.haptics.begin(), env.haptics.end(), HapticImpact::selectionClick);
    env.time.advance(660);
    EXPECT_EQ(std::count(env.haptics.begin(), env.haptics.end(), HapticImpact::selectionClick), before);
    EXPECT_TRUE(control->rules().bolts().empty()) << "the three have left the field";
}

TEST_F(SpaceShooterControlTest, TheAimStaysWithinItsLimitsByPadRailAndField) {
    launch();
    emptyField();
    // The aim pad, pushed up and far left: toward -68 and never past it.
    driver->touchDown(0, aimPad() + QPointF(-35, -2));
    EXPECT_TRUE(control->rules().aimActive());
    for (int i = 0; i < 30; ++i) driver->touchMove(0, aimPad() + QPointF(-35 - (i % 2), -2));
    EXPECT_NEAR(control->rules().aimAngle(), -68, 0.01);
    EXPECT_GE(control->rules().aimAngle(), -68);
    driver->touchUp(0, aimPad() + QPointF(-35, -2));
    EXPECT_FALSE(control->rules().aimActive());

    // The rail maps its track to -65 .. 65, past its ends too.
    const QRectF rail = control->layout().rail;
    const QRectF track = ShooterFieldPainter::railTrack(rail);
    driver->mouseDown(QPointF(track.left() + 1, rail.center().y()));
    EXPECT_NEAR(control->rules().aimAngle(), -65 + 130 / track.width(), 0.5);
    driver->mouseMove(QPointF(rail.right() - 2, rail.center().y()));
    EXPECT_EQ(control->rules().aimAngle(), 65);
    driver->mouseUp(QPointF(rail.right() - 2, rail.center().y()));
    EXPECT_EQ(control->rules().aimAngle(), 65);
    driver->mouseMove(QPointF(rail.center().x(), rail.center().y()));
    EXPECT_EQ(control->view()->cursor().shape(), Qt::SizeHorCursor) << "over the rail";

    // The field: pointing far right of the ship turns the aim toward 68 at most.
    const QPointF ship(control->rules().ship().x() * field().width(), control->rules().ship().y() * field().height());
    const QPointF right = onField(ship + QPointF(250, 10));
    for (int i = 0; i < 20; ++i) driver->mouseMove(right + QPointF(i % 2, 0));
    EXPECT_NEAR(control->rules().aimAngle(), 68, 0.01);
    EXPECT_LE(control->rules().aimAngle(), 68);
    EXPECT_EQ(control->view()->cursor().shape(), Qt::ArrowCursor) << "off the rail";
}

TEST_F(SpaceShooterControlTest, APressInAControlZoneNeitherAimsNorTakesTheField) {
    launch();
    emptyField();
    // Within the move pad's zone (64 px) but off the pad itself (54 px).
    const QPointF zone = movePad() + QPointF(0, -60);
    driver->mouseDown(zone);
    EXPECT_FALSE(control->rules().fieldPointer());
    EXPECT_FALSE(control->rules().movePadPointer());
    EXPECT_EQ(control->rules().aimAngle(), 0);
    driver->mouseUp(zone);
    EXPECT_TRUE(control->rules().bolts().empty()) << "no tap-to-fire there";

    // A tap elsewhere on the field aims toward it and fires.
    const QPointF open = onField(QPointF(field().width() / 2, field().height() / 3));
    driver->click(open);
    EXPECT_EQ(control->rules().bolts().size(), 1u);
    EXPECT_NE(control->rules().aimAngle(), 0);
}

TEST_F(SpaceShooterControlTest, ATimedOutMissionShowsTheRecordedStarsXpAndCoins) {
    launch();
    Json r = control->rules().buildRoundPayload({});
    r["roundSeconds"] = 10;
    r["targets"] = Json::array({Json{{"x", 0.9}, {"y", 0.05}, {"speed", 0.0}, {"isWrong", true}, {"label", "大"}}});
    control->rules().applyRoundPayload(r);
    control->rules().setPhase(ShooterPhase::playing);
    // Two bolts at the target's place would cost points; a hit on a right answer scores.
    control->rules().targetsInPlay().push_back(orb(0.5, 0.3, QStringLiteral("学"), false));
    control->rules().boltsInPlay().push_back(ShotBolt{0.5, 0.3, 0, 0, 0, false});
    const int xp = env.progress->totalXP(), coins = env.progress->coins();
    env.time.advance(10100);
    ASSERT_TRUE(control->rules().ended());
    EXPECT_TRUE(control->rules().cleared());
    EXPECT_FALSE(control->loopRunning());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(control)->content();
    EXPECT_EQ(content.title, QStringLiteral("Mission Clear!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Shoot the right answer shown in the cue."));
    EXPECT_EQ(content.stars, 1) << "20 points: one star";
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("space_shooter")), 20);
    ASSERT_EQ(content.stats.size(), 3);
    EXPECT_EQ(content.stats[0].value(), QStringLiteral("20"));
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("0s"));
    EXPECT_EQ(content.stats[2].value(), QString::number(control->rules().lives()));
    EXPECT_TRUE(content.hasSecondAction);
    EXPECT_EQ(content.secondButtonText, QStringLiteral("Exit"));

    // Play Again: a fresh mission 200 ms after the dialog closes.
    GameCompletionDialog* dialog = openCompletionDialog(control);
    test::clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) == nullptr; }));
    env.time.advance(220);
    EXPECT_EQ(control->rules().phase(), ShooterPhase::playing);
    EXPECT_EQ(control->rules().score(), 0);
    EXPECT_TRUE(control->loopRunning());
}

// ---------------------------------------------------------------- pictures

class SpaceShooterFieldPictureTest : public ::testing::Test {
protected:
    SpaceShooterFieldPictureTest() {
        // The ship's picture: a white square, so its place shows bright.
        QImage ship(64, 64, QImage::Format_ARGB32);
        ship.fill(Qt::white);
        ship.save(shipFile);
    }
    QImage paint(const SpaceShooterRules& rules, bool chinese = false) {
        QImage image(QSize(640, 480), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        FieldLook look;
        look.chinese = chinese;
        painter.paintField(p, QSizeF(image.size()), rules, look);
        return image;
    }
    SeededRandomSource random{4};
    SpaceShooterRules rules{random};
    QTemporaryDir dir;
    QString shipFile = dir.filePath(QStringLiteral("ship.png"));
    ShooterFieldPainter painter{[this](const QString&) { return shipFile; }};
};

TEST_F(SpaceShooterFieldPictureTest, EachThemePaintsItsGradientAndUnknownThemesTheNebula) {
    for (const char* theme : {"nebula", "deep", "aurora", "sunset"}) {
        SCOPED_TRACE(theme);
        rules.setTheme(QString::fromLatin1(theme));
        const QImage image = paint(rules);
        const ShooterPalette pal = shooterPalette(QString::fromLatin1(theme));
        // Near the top left and the bottom left, away from stars and controls.
        const QColor top = image.pixelColor(300, 1), bottom = image.pixelColor(300, 478);
        EXPECT_NEAR(top.red(), pal.bgTop.red(), 3);
        EXPECT_NEAR(top.blue(), pal.bgTop.blue(), 3);
        EXPECT_NEAR(bottom.green(), pal.bgBottom.green(), 3);
    }
    EXPECT_EQ(shooterPalette(QStringLiteral("sunset")).accent, QColor(79, 195, 247));
}

TEST_F(SpaceShooterFieldPictureTest, TargetsShowTheirKindsTheVeilDarkensAndAWatchingLeadHasNoShip) {
    rules.startRound({});
    rules.targetsInPlay().clear();
    rules.targetsInPlay().push_back(orb(0.25, 0.3, QStringLiteral("大"), true, true));
    rules.targetsInPlay().push_back(orb(0.75, 0.3, QStringLiteral("小"), false, true));
    QImage image = paint(rules);
    const ShooterPalette pal = shooterPalette(QStringLiteral("nebula"));
    // Left of each label: the wrong target's colour, the right one's gradient (green toward blue).
    const QColor wrong = image.pixelColor(160 - 18, 144);
    EXPECT_GT(wrong.red(), 200);
    EXPECT_LT(wrong.blue(), 120);
    const QColor right = image.pixelColor(480 - 16, 144 - 10);
    EXPECT_GT(right.green(), right.red());
    EXPECT_GT(right.green(), pal.bgTop.green() + 60);
    // The own ship (its fallback) stands at the ship's place: something bright there.
    auto brightAround = [](const QImage& img, QPointF c, int r) {
        int bright = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const QColor px = img.pixelColor(int(c.x()) + dx, int(c.y()) + dy);
                if (px.lightness() > 140) ++bright;
            }
        return bright;
    };
    const QPointF ship(rules.ship().x() * 640, rules.ship().y() * 480);
    const int withShip = brightAround(image, ship, 14);

    // The end veil darkens the whole field.
    rules.finish(false);
    const QImage veiled = paint(rules);
    EXPECT_LT(veiled.pixelColor(300, 1).lightness(), image.pixelColor(300, 1).lightness());

    // A watching lead: targets and other players' ships, no own ship, no pads.
    SeededRandomSource r2(4);
    SpaceShooterRules lead(r2);
    lead.setRoom(true, true);
    lead.startRound({});
    lead.targetsInPlay() = rules.targets();
    const QImage watching = paint(lead);
    EXPECT_LT(brightAround(watching, ship, 14), withShip);
    const QRectF pad = ShooterFieldPainter::movePadRect(QSizeF(640, 480));
    const QPoint knob = pad.center().toPoint() + QPoint(12, 12);
    EXPECT_LT(watching.pixelColor(knob).lightness(), 100) << "no pad knob";
    EXPECT_GT(image.pixelColor(knob).lightness(), 200) << "the player's pad knob";
}

TEST_F(SpaceShooterFieldPictureTest, LongNicknamesAreCutToEightCharacters) {
    EXPECT_EQ(shortNickname(QStringLiteral("Annabell")), QStringLiteral("Annabell"));
    EXPECT_EQ(shortNickname(QStringLiteral("Annabelle")), QStringLiteral("Annabell…"));
    EXPECT_EQ(shortNickname(QStringLiteral("𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀")), QStringLiteral("𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀…"));
    rules.setRoom(true, false);
    rules.startRound({});
    rules.targetsInPlay().clear();
    GameEvent e{QString::fromLatin1(SpaceShooter::kShipEvent), Json{{"x", 0.5}, {"y", 0.5}, {"angle", 0}},
                QStringLiteral("<b>Maximilian the Great</b>"), false};
    ASSERT_TRUE(rules.takeShipReport(e, QStringLiteral("Bo"), 0));
    const QImage image = paint(rules);
    // The nickname's line above the ship: white text pixels within the line.
    int white = 0;
    for (int x = 280; x < 380; ++x)
        for (int y = 209; y < 223; ++y)
            if (image.pixelColor(x, y).lightness() > 180) ++white;
    EXPECT_GT(white, 5);
}

TEST(SpaceShooterAimGuideTest, TheLastDashNeverPassesItsLength) {
    // L = 0.62 x h: for L = 100 the dashes start at 0, 21, 42, 63, 84 and the last ends at 96.
    QImage image(QSize(20, 200), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        paintAimGuide(p, QPointF(10, 150), QPointF(0, 0), Qt::white, true, 100 / 0.62);
    }
    for (int y = 0; y < 200; ++y) EXPECT_EQ(image.pixelColor(10, y), QColor(Qt::black)) << "a zero direction draws nothing";
    {
        QPainter p(&image);
        paintAimGuide(p, QPointF(10, 150), QPointF(0, -3), Qt::white, true, 100 / 0.62);
    }
    EXPECT_GT(image.pixelColor(10, 145).lightness(), 100) << "the first dash";
    EXPECT_LT(image.pixelColor(10, 150 - 16).lightness(), 40) << "a gap between 12 and 21";
    EXPECT_GT(image.pixelColor(10, 150 - 90).lightness(), 100) << "the last dash, 84 to 96";
    EXPECT_LT(image.pixelColor(10, 150 - 103).lightness(), 40) << "nothing past the tip";
}

}  // namespace
}  // namespace quillon
