// The world map home offscreen, on the real progress service over a
// temporary store: the values before and after the load, the XP bar, the
// daily card's texts by the day's count in both languages, bottom bar or
// side card by the screen's shape, every island, button and card firing its
// action, each picture's fallback, the reload on becoming active, and what
// a tick of the animations repaints.

#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/loomwork/util/random_source.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/avatar_character_view/avatar_character_widget.h"
#include "app/custom_code/widgets/world_map_home/world_map_home.h"
#include "app/custom_code/widgets/world_map_home/world_map_view.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/home/home_shell.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::world_map;
using quillon::test::HomeShell;

namespace {

class WorldMapHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = Preferences::open(dir.path());
        progress = std::make_unique<GameProgressService>([this] { return store; }, clock);
    }

    // The map filling a shell of `size`, its taps counted by name.
    WorldMapHome* open(QSize size, bool chinese = false, bool dark = false, WorldMapEnvironment env = {},
                       bool waitForWindow = true) {
        shell = std::make_unique<HomeShell>();
        if (chinese) shell->setLocale(QStringLiteral("zh_Hans"));
        if (dark) LoomworkTheme::markBrightness(shell.get(), true);
        if (!env.progress) env.progress = progress.get();
        env.frames = &frames;
        env.mascot = &mascot;
        WorldMapActions a;
        const auto count = [this](const char* name) { return [this, name] { taps << QString::fromLatin1(name); }; };
        a.onOpenCards = count("cards");
        a.onOpenWritePad = count("writePad");
        a.onOpenBooks = count("books");
        a.onOpenGameHub = count("gameHub");
        a.onOpenSettings = count("settings");
        a.onOpenDailyMissions = count("daily");
        a.onOpenMyWorld = count("myWorld");
        classroom = new QWidget;
        classroom->setFixedSize(0, 0);
        auto* map = new WorldMapHome(std::move(a), classroom, std::move(env), shell.get());
        shell->layout()->addWidget(map);
        shell->resize(size);
        shell->show();
        if (waitForWindow) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        }
        return map;
    }
    static void loaded(WorldMapHome* map) { ASSERT_TRUE(test::waitUntil([map] { return map->isLoaded(); })); }
    static void click(QWidget* w, QPointF at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.toPoint());
        QCoreApplication::processEvents();
    }

    quillon::test::FreshStore fresh;
    QTemporaryDir dir;
    std::shared_ptr<Preferences> store;
    ManualProgressClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    std::unique_ptr<GameProgressService> progress;
    ManualMascotClock mascotClock;
    SeededRandomSource random{7};
    std::unique_ptr<GameProgressService> mascotProgress =
        std::make_unique<GameProgressService>([this] { return store; }, clock);
    MascotBuddyService mascot{*mascotProgress, mascotClock, random};
    ManualFrameClock frames;
    std::unique_ptr<HomeShell> shell;
    QWidget* classroom = nullptr;
    QStringList taps;
};

TEST_F(WorldMapHomeTest, ShowsZerosBeforeTheLoadAndTheStoredProgressAfterIt) {
    store->setInt(QStringLiteral("gp_totalXP"), 65);  // level 2: 15 of its 80
    store->setInt(QStringLiteral("gp_coins"), 120);
    store->setInt(QStringLiteral("gp_streak"), 4);
    store->setBool(QStringLiteral("gp_initialized"), true);
    // Looked at before any event is handled: the load has not run yet.
    WorldMapHome* map = open({600, 900}, false, false, {}, false);
    EXPECT_FALSE(map->isLoaded());
    EXPECT_EQ(map->topBar()->xpFraction(), 0);
    EXPECT_EQ(map->topBar()->coinsText(), QStringLiteral("0"));
    EXPECT_EQ(map->topBar()->streakText(), QStringLiteral("0"));
    EXPECT_EQ(map->bottomBar()->countText(), QStringLiteral("0/3"));
    loaded(map);
    EXPECT_DOUBLE_EQ(map->topBar()->xpFraction(), 15.0 / 80);
    EXPECT_EQ(map->topBar()->coinsText(), QStringLiteral("120"));
    EXPECT_EQ(map->topBar()->streakText(), QStringLiteral("4"));
    // A notification of the service refreshes the bars.
    progress->recordDailyFlipCardDone();
    EXPECT_EQ(map->bottomBar()->countText(), QStringLiteral("1/3"));
}

TEST_F(WorldMapHomeTest, AFailedLoadKeepsWhatWasShownAndSaysSo) {
    GameProgressService broken([]() -> std::shared_ptr<Preferences> { throw PreferencesError("no store"); }, clock);
    WorldMapEnvironment env;
    env.progress = &broken;
    quillon::test::LogCapture log;
    WorldMapHome* map = open({600, 900}, false, false, env);
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("[WorldMapHome] Progress could not be loaded")); }));
    EXPECT_FALSE(map->isLoaded());
    EXPECT_EQ(map->topBar()->coinsText(), QStringLiteral("0"));
    EXPECT_EQ(map->values(), WorldMapValues{});
    // The map goes before the service it listens to.
    shell.reset();
}

TEST_F(WorldMapHomeTest, TheDailyCardSaysTheDaysCountInBothLanguages) {
    struct Case {
        int done;
        bool chinese;
        const char* emoji;
        const char* title;
        const char* subtitle;
    };
    const Case cases[] = {
        {0, false, "🔥", "Daily Challenge", "0 of 3 done"},
        {2, false, "🔥", "Daily Challenge", "2 of 3 done"},
        {3, false, "✅", "Challenge Complete!", "Come back tomorrow!"},
        {2, true, "🔥", "每日挑战", "2/3 已完成"},
        {3, true, "✅", "挑战已完成！", "明天再来吧！"},
    };
    for (const Case& c : cases) {
        // Each case on a fresh day's store.
        QTemporaryDir day;
        store = Preferences::open(day.path());
        progress = std::make_unique<GameProgressService>([this] { return store; }, clock);
        WorldMapHome* map = open({600, 900}, c.chinese);
        loaded(map);
        if (c.done > 0) progress->recordDailyFlipCardDone();
        if (c.done > 1) progress->recordDailyWritePadDone();
        if (c.done > 2) progress->recordDailyLearningTaskDone();
        DailyChallengeCard* bar = map->bottomBar();
        EXPECT_EQ(bar->emoji(), QString::fromUtf8(c.emoji)) << c.done;
        EXPECT_EQ(bar->title(), QString::fromUtf8(c.title)) << c.done;
        EXPECT_EQ(bar->subtitle(), QString::fromUtf8(c.subtitle)) << c.done;
        EXPECT_EQ(bar->countText(), QStringLiteral("%1/3").arg(c.done));
        EXPECT_DOUBLE_EQ(bar->progress(), c.done / 3.0);
        // The side card of a landscape screen says the same count.
        EXPECT_EQ(map->sideCard()->emoji(), QString::fromUtf8(c.emoji)) << c.done;
        EXPECT_EQ(map->sideCard()->countText(), QStringLiteral("%1/3").arg(c.done));
        EXPECT_EQ(map->sideCard()->title(), c.chinese ? QStringLiteral("每日") : QStringLiteral("Daily"));
        shell.reset();
        progress.reset();
    }
}

TEST_F(WorldMapHomeTest, PortraitHasTheBottomBarAndLandscapeTheSideCard) {
    WorldMapHome* map = open({700, 900});
    EXPECT_TRUE(map->bottomBar()->isVisible());
    EXPECT_FALSE(map->sideCard()->isVisible());
    EXPECT_FALSE(map->map()->isMapLandscape());
    EXPECT_LE(map->map()->geometry().bottom(), map->bottomBar()->geometry().top());

    shell->resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(map->bottomBar()->isVisible());
    ASSERT_TRUE(map->sideCard()->isVisible());
    EXPECT_FALSE(map->isCompact());
    const QRect side = map->sideCard()->geometry();
    EXPECT_EQ(side.width(), 74);
    EXPECT_EQ(map->width() - 1 - side.right(), 2);
    EXPECT_EQ(map->height() - 1 - side.bottom(), 2);
    EXPECT_EQ(map->topBar()->pillHeight(), 40);

    // Landscape and lower than 520: compact sizes and the compact table.
    shell->resize(900, 480);
    QCoreApplication::processEvents();
    EXPECT_TRUE(map->isCompact());
    EXPECT_EQ(map->sideCard()->width(), 64);
    EXPECT_EQ(map->topBar()->pillHeight(), 34);
    EXPECT_EQ(map->map()->trailAnchors()[0], QPointF(-0.58, -0.66));
    // Kept to be looked at, as the gallery keeps its renderings.
    const QString folder = test::picturePath(QStringLiteral("world_map"));
    QDir().mkpath(folder);
    for (const bool dark : {false, true}) {
        LoomworkTheme::markBrightness(shell.get(), dark);
        shell->repaintAll();
        map->grab().save(QDir(folder).filePath(
            QStringLiteral("world_map_compact_900x480_%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
    }
}

TEST_F(WorldMapHomeTest, TheTrailJoinsTheAnchorsOfTheLayoutInUse) {
    WorldMapHome* map = open({700, 900});
    ASSERT_TRUE(map->map()->trail());
    EXPECT_EQ(map->map()->trail()->anchors()[1], islands()[1].position);
    shell->resize(1400, 700);
    QCoreApplication::processEvents();
    ASSERT_TRUE(map->map()->isMapLandscape());
    EXPECT_EQ(map->map()->trail()->anchors()[1], QPointF(0.3875, -0.5));
    // The curve's ends sit on the islands' anchors of that table.
    const QSizeF mapSize(map->map()->size());
    const QPainterPath c = GoldenTrailPainter::curve(map->map()->trail()->anchors()[0],
                                                     map->map()->trail()->anchors()[1], mapSize);
    EXPECT_EQ(c.elementAt(0), QPointF((-0.566 + 1) / 2 * mapSize.width(), (-0.72 + 1) / 2 * mapSize.height()));
}

TEST_F(WorldMapHomeTest, EveryIslandButtonAndCardRunsItsAction) {
    for (const QSize size : {QSize(700, 900), QSize(1280, 800)}) {
        taps.clear();
        WorldMapHome* map = open(size);
        for (int i = 0; i < kIslandCount; ++i) {
            // A point of the island's picture that no island drawn above it covers.
            const IslandGeometry g = map->map()->islandGeometry(i);
            std::optional<QPointF> at;
            for (int k = 0; k < 100 && !at; ++k) {
                const QPointF p = g.picture.topLeft() + QPointF((k % 10 + 0.5) / 10 * g.picture.width(),
                                                                (k / 10 + 0.5) / 10 * g.picture.height());
                if (map->map()->islandAt(p) == i) at = p;
            }
            ASSERT_TRUE(at) << i;
            click(map->map(), *at);
        }
        click(map->topBar(), map->topBar()->settingsArea().center());
        DailyChallengeCard* daily = map->isLandscape() ? map->sideCard() : map->bottomBar();
        click(daily, QPointF(daily->width() / 2.0, daily->height() / 2.0));
        EXPECT_EQ(taps, QStringList({QStringLiteral("cards"), QStringLiteral("writePad"), QStringLiteral("books"),
                                     QStringLiteral("gameHub"), QStringLiteral("myWorld"), QStringLiteral("settings"),
                                     QStringLiteral("daily")}))
            << size.width();
        // The XP pill is no button.
        click(map->topBar(), map->topBar()->xpPill().center());
        EXPECT_EQ(taps.size(), 7);
        // The classroom slot lies 8 from the map's top and right edges, as given.
        EXPECT_EQ(map->classroomAction(), classroom);
        EXPECT_EQ(classroom->parentWidget(), map->map());
        EXPECT_EQ(classroom->geometry().topLeft(), QPoint(map->map()->width() - 8, 8));
        // The panda floats over the sea and a tap on it reaches the mascot service.
        ASSERT_NE(map->panda(), nullptr);
        EXPECT_EQ(map->panda()->pageContext(), PandaPageContext::home);
        EXPECT_EQ(mascot.pageContext(), PandaPageContext::home);
        shell.reset();
    }
}

// At every size the screen gallery shows, each island is tapped where it is
// drawn (its picture, its pill, its name) and nowhere else; no island covers
// another, the panda or the daily card, and the panda stands clear of the card.
TEST_F(WorldMapHomeTest, TheTapAreasAreWhatEachIslandShowsAtTheGallerysSizes) {
    const QStringList actions = {"cards", "writePad", "books", "gameHub", "myWorld"};
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900), QSize(900, 420)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        WorldMapHome* map = open(size);
        loaded(map);
        WorldMapView* view = map->map();
        const QRectF inMap = QRectF(view->rect());
        const auto toMap = [&](QWidget* w) { return QRectF(QRect(w->mapTo(map, QPoint(0, 0)) - view->pos(), w->size())); };
        const QRectF daily = toMap(map->isLandscape() ? static_cast<QWidget*>(map->sideCard()) : map->bottomBar());
        ASSERT_NE(map->panda(), nullptr);
        const QRectF panda = map->panda()->pandaRect().translated(-QPointF(view->pos()));
        EXPECT_FALSE(panda.intersects(daily)) << "the panda stands behind the daily card";
        for (int i = 0; i < kIslandCount; ++i) {
            const WorldMapView::IslandParts a = view->islandParts(i);
            for (const QRectF& part : {a.picture, a.pill, a.label}) {
                EXPECT_TRUE(inMap.contains(part)) << i;
                EXPECT_FALSE(part.intersects(daily)) << i << " lies on the daily card";
                EXPECT_FALSE(part.intersects(panda)) << i << " lies on the panda";
                for (int j = i + 1; j < kIslandCount; ++j) {
                    const WorldMapView::IslandParts b = view->islandParts(j);
                    for (const QRectF& other : {b.picture, b.pill, b.label})
                        EXPECT_FALSE(part.intersects(other)) << i << " and " << j << " overlap";
                }
                taps.clear();
                click(view, part.center());
                EXPECT_EQ(taps, QStringList{actions[i]}) << i;
            }
            // The free end of a name column is sea.
            const IslandGeometry g = view->islandGeometry(i);
            if (g.sideways) {
                std::optional<QPointF> sea;
                for (double y = g.text.top() + 2; y < g.text.bottom() - 2 && !sea; y += 4)
                    for (double x = g.text.right() - 2; x > g.text.left() + 2 && !sea; x -= 4) {
                        bool shown = false;
                        for (int j = 0; j < kIslandCount; ++j) shown = shown || view->islandParts(j).contains({x, y});
                        if (!shown) sea = QPointF(x, y);
                    }
                ASSERT_TRUE(sea) << i;
                taps.clear();
                click(view, *sea);
                EXPECT_TRUE(taps.isEmpty()) << i << " " << taps.join(' ').toStdString();
            }
        }
        shell.reset();
    }
}

TEST_F(WorldMapHomeTest, MyWorldShowsTheAvatarAndMissingPicturesTheirFallbacks) {
    WorldMapEnvironment env;
    QStringList asked;
    env.pictures = [&asked](const QString& asset, QSize) {
        asked << asset;
        return QImage();
    };
    WorldMapHome* map = open({1280, 800}, false, false, env);
    map->grab();
    EXPECT_TRUE(map->backgroundShowsFallback());
    for (int i = 0; i < kIslandCount - 1; ++i) EXPECT_TRUE(map->map()->islandShowsFallback(i)) << i;
    EXPECT_FALSE(map->map()->islandShowsFallback(kMyWorldIsland));
    for (int i = 0; i < kCloudCount; ++i) EXPECT_FALSE(map->map()->cloudShown(i));
    // My World's picture is always the avatar, never an asset.
    EXPECT_FALSE(asked.contains(QString()));
    AvatarCharacterWidget* avatar = map->avatar();
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(avatar->showShadow());
    const IslandGeometry g = map->map()->islandGeometry(kMyWorldIsland);
    EXPECT_EQ(avatar->avatarSize(), QSize(int(g.picture.width() * 0.66), int(g.picture.height() * 0.78)));
    EXPECT_TRUE(g.picture.contains(QRectF(avatar->geometry())));

    // The fallback circle in the island's colour; the gradient under the map.
    const QImage shot = map->grab().toImage();
    const QRectF learn = map->map()->islandGeometry(0).picture.translated(map->map()->pos());
    const QColor circle = shot.pixelColor((learn.center() + QPointF(0, learn.height() / 4)).toPoint());
    EXPECT_GT(circle.green(), circle.red());  // 0xFF81C784 under the tint
    shell.reset();

    // With the pictures drawn in code nothing falls back.
    map = open({1280, 800});
    map->grab();
    EXPECT_FALSE(map->backgroundShowsFallback());
    for (int i = 0; i < kIslandCount; ++i) EXPECT_FALSE(map->map()->islandShowsFallback(i)) << i;
    for (int i = 0; i < kCloudCount; ++i) EXPECT_TRUE(map->map()->cloudShown(i));
}

TEST_F(WorldMapHomeTest, BecomingActiveLoadsTheProgressAgain) {
    WorldMapHome* map = open({600, 900});
    loaded(map);
    EXPECT_EQ(map->topBar()->coinsText(), QStringLiteral("50"));  // a first start's coins
    // Another part of the program wrote the store meanwhile.
    store->setInt(QStringLiteral("gp_coins"), 75);
    map->didChangeAppLifecycleState(Qt::ApplicationInactive);
    QCoreApplication::processEvents();
    EXPECT_EQ(map->topBar()->coinsText(), QStringLiteral("50"));
    map->didChangeAppLifecycleState(Qt::ApplicationActive);
    ASSERT_TRUE(test::waitUntil([&] { return map->topBar()->coinsText() == QStringLiteral("75"); }));
    EXPECT_TRUE(map->isLoaded());
}

TEST_F(WorldMapHomeTest, TicksRepaintOnlyTheMovingParts) {
    WorldMapHome* map = open({1280, 800});
    loaded(map);
    map->grab();
    const WorldMapView::PaintCounts before = map->map()->paintCounts();
    // Four seconds of the drifts at 60 ticks a second: a drift step marks only
    // the clouds, sea items, sparkles and glows whose picture changed (a whole
    // pixel, a step of the glow), never the whole map, and most ticks mark
    // nothing.
    int marking = 0;
    double area = 0;
    const double mapArea = double(map->map()->width()) * map->map()->height();
    for (int i = 0; i < 250; ++i) {
        const int heard = frames.ticksHeard();
        frames.step(16);
        QCoreApplication::processEvents();
        // A tick the map sleeps through marks nothing.
        double tick = 0;
        if (frames.ticksHeard() > heard)
            for (const QRect& r : map->map()->lastDirty()) tick += double(r.width()) * r.height();
        EXPECT_LT(tick, 0.8 * mapArea);
        marking += tick > 0 ? 1 : 0;
        area += tick;
    }
    map->grab();
    const WorldMapView::PaintCounts after = map->map()->paintCounts();
    EXPECT_EQ(after.waves, before.waves);
    EXPECT_EQ(after.rainbow, before.rainbow);
    EXPECT_EQ(after.trail, before.trail);
    EXPECT_EQ(after.compass, before.compass);
    EXPECT_EQ(after.islands, before.islands);
    EXPECT_GT(marking, 0);
    // However fast the clock ticks, the drifts step about twelve times a second.
    EXPECT_LE(marking, 250 * 16 / world_map::kDriftStepMs + 1);
    // On average a tick repaints a small share of the map.
    EXPECT_LT(area / 250, 0.1 * mapArea);
    // Hidden under a page, the map leaves the clock.
    const int listening = frames.subscriberCount();
    map->hide();
    EXPECT_EQ(frames.subscriberCount(), listening - 1);
    map->show();
    EXPECT_EQ(frames.subscriberCount(), listening);
    // A theme change draws the compass again; the same theme does not.
    LoomworkTheme::markBrightness(shell.get(), true);
    map->map()->update();
    map->grab();
    EXPECT_EQ(map->map()->paintCounts().compass, after.compass + 1);
}

// Between two steps of the drifts nothing of the map changes: it sleeps on
// the frame clock until the next step of the clock's slow grid instead of
// hearing sixty frames a second, and stays awake for nothing else.
TEST_F(WorldMapHomeTest, BetweenItsStepsTheMapLetsTheFrameClockSleep) {
    WorldMapHome* map = open({1280, 800});
    loaded(map);
    frames.step(16);
    const int before = frames.ticksHeard();
    for (int i = 0; i < 250; ++i) {
        frames.step(16);
        QCoreApplication::processEvents();
        EXPECT_EQ(frames.awakeAt(frames.nowMs()), 0) << "asleep until its next step, at " << frames.nowMs();
    }
    const int heard = frames.ticksHeard() - before;
    EXPECT_GE(heard, 250 * 16 / FrameClock::kSlowStepMs - 1);
    EXPECT_LE(heard, 250 * 16 / FrameClock::kSlowStepMs + 1);
    map->hide();
    map->show();
    EXPECT_EQ(frames.awakeAt(frames.nowMs()), 1) << "shown again, it hears the next frame";
}

// A repaint of a few small pieces (a drift step's) paints each piece just as
// a repaint of the whole map does: every layer from its own place, the
// home's background from the map's place on the home.
TEST_F(WorldMapHomeTest, APartialRepaintShowsWhatAWholeOneDoes) {
    for (const QSize size : {QSize(1280, 800), QSize(560, 900)}) {
        WorldMapHome* map = open(size);
        loaded(map);
        frames.advance(1000);
        WorldMapView* view = map->map();
        QImage whole(view->size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::black);
        view->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
        QRegion pieces;
        for (int i = 0; i < 12; ++i)
            pieces += QRect(view->width() * i / 13, view->height() * ((i * 5) % 11) / 12, 37 + 9 * i, 23 + 7 * i);
        pieces += view->animatedRegion(map->floatValue(), map->glowValue());
        ASSERT_GT(pieces.rectCount(), 12);
        QImage part(view->size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::black);
        pieces &= view->rect();
        // A region's rendering starts at the corner of the region's bounds.
        view->render(&part, pieces.boundingRect().topLeft(), pieces, QWidget::DrawChildren);
        int differing = 0;
        for (const QRect& r : pieces)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) differing += part.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0) << size.width() << "x" << size.height();
    }
}

}  // namespace
