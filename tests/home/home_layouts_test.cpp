// The portrait and landscape homes: the layout switch of the deployment
// settings, the learning-card edition's world map with its seven actions
// and empty classroom slot, and the assessment edition's layouts by the
// area's shape, its feature grid, cards, header, banner and quick tip.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/pages/dashboard/assessment_home.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "app/pages/dashboard/home_sidebar.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "tests/home/home_shell.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::HomeShell;

namespace {

// The widget's object name is the route name, which is how a test tells which page is on top.
QWidget* layoutPage(const QString& name, QWidget* parent) {
    auto* w = new QLabel(name, parent);
    w->setObjectName(name);
    return w;
}

// Opens homes in the portrait and landscape layout and captures what the home hands to its
// services, so that a test can call those callbacks as a tap would. The fake services write into
// the members below and so must not be used after the fixture is gone.
class HomeLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HomeDashboardWidget::setUpdateCheck([](QWidget*) {});
        HomeDashboardWidget::setStopStatusPolling([] {});
        deployment.set(QStringLiteral("homeLayout"), QStringLiteral("portraitLandscape"));
    }
    void TearDown() override {
        // The home is destroyed while the do-nothing hooks are still in place; clearing them first
        // would let its shutdown run without them.
        shell.reset();
        HomeDashboardWidget::setUpdateCheck({});
        HomeDashboardWidget::setStopStatusPolling({});
    }

    LearningHomeServices fakes() {
        LearningHomeServices l;
        l.makeWorldMap = [this](WorldMapActions a, QWidget* classroom, QWidget* parent) -> QWidget* {
            actions = std::move(a);
            classroomSlot = classroom;
            auto* map = layoutPage(QStringLiteral("worldMap"), parent);
            // The map takes over the classroom widget, as Qt parents own their children.
            // classroomSlot is a QPointer, so it turns null once the map is destroyed.
            classroom->setParent(map);
            return map;
        };
        l.openDailyMissions = [this](QWidget* from) { missionsFrom = from; };
        l.makeBanner = [this](bool compact, std::function<void()> onTap, QWidget* parent) -> QWidget* {
            // bannerCompact stays empty until a banner is asked for, so a set value also proves
            // that this factory was called.
            bannerCompact = compact;
            bannerTap = std::move(onTap);
            auto* b = layoutPage(QStringLiteral("banner"), parent);
            b->setFixedSize(160, 60);
            return b;
        };
        return l;
    }

    HomeDashboardWidget* openHome(QSize size, LearningHomeServices learning = {}) {
        HomeServices services{SettingsServices{LWAppState::instance(), deployment}};
        services.frames = &frames;
        services.learning = std::move(learning);
        std::map<QString, std::pair<QString, HomeShell::Builder>> routes;
        // The builder can run after this function's locals are gone, so it holds its own copy of
        // services. The copy still points to the fixture's clock.
        routes[QStringLiteral("Dashboard")] = {QStringLiteral("/dashboard"), [services](QWidget* parent) -> QWidget* {
                                                   return new DashboardPageWidget(services, parent);
                                               }};
        // MyWorld is absent from this list, so pushing it opens a PlaceholderPage; the names here
        // open a labelled page, at paths such as /writepad.
        for (const char* name :
             {"Card", "WritePad", "GameHub", "Composition", "OralAnswerTest", "Oral", "Settings", "Book"}) {
            const QString n = QString::fromLatin1(name);
            routes[n] = {QLatin1Char('/') + n.toLower(), [n](QWidget* parent) { return layoutPage(n, parent); }};
        }
        shell = std::make_unique<HomeShell>(routes, QStringLiteral("/dashboard"));
        shell->resize(size);
        shell->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        auto* page = qobject_cast<DashboardPageWidget*>(shell->topPage());
        return page ? page->home() : nullptr;
    }
    AssessmentHome* assessmentOf(HomeDashboardWidget* home) {
        // EXPECT is used because ASSERT cannot leave a function that returns a value; on a wrong
        // layout the caller receives null.
        auto* a = qobject_cast<AssessmentHome*>(home->layoutBody());
        EXPECT_NE(a, nullptr);
        return a;
    }
    // Runs `step` and expects it to push the page of `route`, then goes back.
    void expectPush(const std::function<void()>& step, const QString& route) {
        LWNavigator* nav = shell->router->navigator();
        const int depth = nav->depth();
        step();
        QCoreApplication::processEvents();
        ASSERT_EQ(nav->depth(), depth + 1) << route.toStdString();
        // A route without a builder shows a PlaceholderPage, which knows its route name; the
        // others are recognised by object name.
        if (auto* placeholder = qobject_cast<PlaceholderPage*>(shell->topPage())) {
            EXPECT_EQ(placeholder->routeName(), route);
        } else {
            EXPECT_EQ(shell->topPage()->objectName(), route);
        }
        nav->pop();
        QCoreApplication::processEvents();
        // processEvents does not carry out every deferred deletion, so they are delivered
        // explicitly; the popped page is then really gone before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void click(QWidget* w, QPointF at) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, at.toPoint());
    }

    quillon::test::FreshStore fresh;
    config::DeploymentSettings deployment;
    ManualFrameClock frames;
    std::unique_ptr<HomeShell> shell;
    WorldMapActions actions;
    QPointer<QWidget> classroomSlot;
    QPointer<QWidget> missionsFrom;
    std::optional<bool> bannerCompact;
    std::function<void()> bannerTap;
};

TEST_F(HomeLayoutsTest, TheDeploymentSettingChoosesTheLayout) {
    struct Case {
        const char* value;
        HomeLayout layout;
        bool logged;
    };
    // Empty and "sidebar" both give the sidebar silently. Names are matched with their case, so
    // "PortraitLandscape" counts as unknown: it is logged and falls back to the sidebar, as
    // "tablet" does.
    for (const Case& c : {Case{"", HomeLayout::sidebar, false}, Case{"sidebar", HomeLayout::sidebar, false},
                          Case{"portraitLandscape", HomeLayout::portraitLandscape, false},
                          Case{"PortraitLandscape", HomeLayout::sidebar, true},
                          Case{"tablet", HomeLayout::sidebar, true}}) {
        deployment.set(QStringLiteral("homeLayout"), QString::fromLatin1(c.value));
        // Made before the home, since the message is logged while the home is being set up. One
        // capture per case keeps an earlier message from counting.
        quillon::test::LogCapture log;
        HomeDashboardWidget* home = openHome({1000, 700}, fakes());
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->homeLayout(), c.layout) << c.value;
        EXPECT_EQ(log.contains(QStringLiteral("Unknown home layout")), c.logged) << c.value;
        const bool sidebar = c.layout == HomeLayout::sidebar;
        EXPECT_EQ(home->sidebar()->isVisible(), sidebar) << c.value;
        EXPECT_EQ(home->layoutBody() != nullptr, !sidebar) << c.value;
        if (!sidebar) {
            EXPECT_EQ(home->layoutBody()->geometry(), home->rect()) << c.value;
        }
        shell.reset();
    }
}

TEST_F(HomeLayoutsTest, TheLearningEditionIsTheWorldMapWithItsSevenActions) {
    deployment.set(QStringLiteral("homeEdition"), QStringLiteral("learningCard"));
    for (const QSize size : {QSize(700, 900), QSize(1280, 800)}) {
        HomeDashboardWidget* home = openHome(size, fakes());
        ASSERT_NE(home->layoutBody(), nullptr);
        EXPECT_EQ(home->layoutBody()->objectName(), QStringLiteral("worldMap"));
        ASSERT_NE(classroomSlot, nullptr);
        EXPECT_EQ(classroomSlot->size(), QSize(0, 0));
        expectPush(actions.onOpenCards, QStringLiteral("Card"));
        expectPush(actions.onOpenWritePad, QStringLiteral("WritePad"));
        expectPush(actions.onOpenBooks, QStringLiteral("Book"));
        expectPush(actions.onOpenGameHub, QStringLiteral("GameHub"));
        expectPush(actions.onOpenSettings, QStringLiteral("Settings"));
        expectPush(actions.onOpenMyWorld, QStringLiteral("MyWorld"));
        // Daily missions go to the opener given in the services, which receives the home itself as
        // the place they were opened from, so expectPush does not fit here.
        actions.onOpenDailyMissions();
        EXPECT_EQ(missionsFrom.data(), home);
        // A pushed page closing leaves the same home and map.
        EXPECT_EQ(home->layoutBody()->objectName(), QStringLiteral("worldMap"));
        shell.reset();
    }
    // No world map given: a plain page stands for it.
    HomeDashboardWidget* home = openHome({700, 900});
    auto* placeholder = qobject_cast<PlaceholderPage*>(home->layoutBody());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->pageName(), QStringLiteral("WorldMapHome"));
}

TEST_F(HomeLayoutsTest, TheAreasShapeChoosesPortraitOrLandscape) {
    // 960 / 800 is exactly 1.2 and still portrait; one pixel more in width makes it landscape. The
    // limit is on the ratio, which has to be above 1.2.
    HomeDashboardWidget* home = openHome({960, 800}, fakes());
    AssessmentHome* a = assessmentOf(home);
    EXPECT_FALSE(a->isLandscape());
    EXPECT_FALSE(a->header()->compact());
    EXPECT_EQ(a->banner(), nullptr);
    shell->resize(961, 800);
    QCoreApplication::processEvents();
    // The layout is asked for again after the resize, as the change of shape may have replaced the
    // body that the pointer referred to.
    a = assessmentOf(home);
    EXPECT_TRUE(a->isLandscape());
    EXPECT_TRUE(a->header()->compact());
    ASSERT_NE(a->banner(), nullptr);
    EXPECT_EQ(bannerCompact, false);  // a tablet-sized window
    EXPECT_EQ(a->header()->width(), 220);
    EXPECT_EQ(a->quickTip()->width(), 220);
    EXPECT_EQ(a->featureColumns(), 2);
    EXPECT_DOUBLE_EQ(a->cardRatio(), 1.5);
    // The banner's tap opens My World.
    ASSERT_TRUE(bannerTap);
    expectPush(bannerTap, QStringLiteral("MyWorld"));
    shell.reset();
    // The value left from the first window is false, so true can only come from a new banner. 900
    // x 500 is landscape with a short side of 500.
    openHome({900, 500}, fakes());
    EXPECT_EQ(bannerCompact, true);  // shortest side under 600
}

TEST_F(HomeLayoutsTest, FeatureColumnsAndCardRatios) {
    struct Case {
        int width;
        int columns;
        double ratio;
    };
    // One pixel of width separates the cases: 600 gives three columns with cards 1.1 times as wide
    // as high, 599 gives two columns at 1.3. The height of 900 keeps both in portrait.
    for (const Case& c : {Case{600, 3, 1.1}, Case{599, 2, 1.3}}) {
        HomeDashboardWidget* home = openHome({c.width, 900}, fakes());
        AssessmentHome* a = assessmentOf(home);
        EXPECT_EQ(a->featureColumns(), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(a->cardRatio(), c.ratio) << c.width;
        const QList<HomeFeatureCard*> cards = a->featureCards();
        ASSERT_EQ(cards.size(), 3);
        // Card sizes are whole pixels, so the measured ratio can only come near the wanted one.
        EXPECT_NEAR(double(cards[0]->width()) / cards[0]->height(), c.ratio, 0.03) << c.width;
        EXPECT_EQ(cards[0]->geometry().top(), cards[1]->geometry().top());
        // Three cards in two columns put the third on a second row; in three columns it shares the
        // first. The comparison covers both cases.
        EXPECT_EQ(cards[2]->geometry().top() == cards[0]->geometry().top(), c.columns == 3) << c.width;
        shell.reset();
    }
    // In landscape the ratio grows with the number of columns, so more columns mean flatter cards.
    EXPECT_DOUBLE_EQ(AssessmentHome::cardRatioFor(true, 2), 1.5);
    EXPECT_DOUBLE_EQ(AssessmentHome::cardRatioFor(true, 3), 2.0);
    EXPECT_DOUBLE_EQ(AssessmentHome::cardRatioFor(true, 4), 2.2);
}

TEST_F(HomeLayoutsTest, FeatureCardsAndTheHeaderPushTheirPages) {
    for (const QSize size : {QSize(700, 900), QSize(1280, 800)}) {
        HomeDashboardWidget* home = openHome(size, fakes());
        AssessmentHome* a = assessmentOf(home);
        const QList<HomeFeatureCard*> cards = a->featureCards();
        ASSERT_EQ(cards.size(), 3);
        EXPECT_EQ(cards[0]->title(), QStringLiteral("Oral Practice"));
        const QStringList routes = {QStringLiteral("Oral"), QStringLiteral("Composition"),
                                    QStringLiteral("OralAnswerTest")};
        for (int i = 0; i < 3; ++i) {
            // The cards are fetched again in each pass rather than taken from the list above, so
            // no card pointer is carried over from before a page was pushed and closed.
            HomeFeatureCard* card = a->featureCards()[i];
            expectPush([card] { click(card, QPointF(card->width() / 2.0, card->height() / 2.0)); }, routes[i]);
        }
        HomeHeaderCard* header = assessmentOf(home)->header();
        expectPush([header] { click(header, header->settingsArea().center()); }, QStringLiteral("Settings"));
        // A key no feature has opens nothing.
        const int depth = shell->router->navigator()->depth();
        EXPECT_FALSE(home->navigateToFeature(QStringLiteral("Nothing")));
        EXPECT_EQ(shell->router->navigator()->depth(), depth);
        shell.reset();
    }
}

TEST_F(HomeLayoutsTest, TheTipStaysAcrossALanguageSwitchAndAPushedPage) {
    EXPECT_EQ(HomeDashboardWidget::tipText(13, false),
              QStringLiteral("Write a short composition every day — even 2-3 sentences helps build fluency."));
    EXPECT_EQ(HomeDashboardWidget::tipText(5, true), QStringLiteral("熟能生巧：多次重复口语练习以获得最佳效果。"));
    HomeDashboardWidget* home = openHome({700, 900}, fakes());
    // The home picks the tip, so the test reads the index and derives the expected text from it
    // instead of fixing one tip.
    const int index = home->tipIndex();
    AssessmentHome* a = assessmentOf(home);
    EXPECT_EQ(a->quickTip()->tip(), HomeDashboardWidget::tipText(index, false));
    EXPECT_EQ(a->quickTip()->heading(), QStringLiteral("Quick Tip"));
    // The test does not reopen the home and keeps using the same layout pointer, so the open
    // widgets themselves have to change their texts. The index stays and only the language of the
    // tip changes.
    shell->setLocale(QStringLiteral("zh_Hans"));
    EXPECT_EQ(a->quickTip()->tip(), HomeDashboardWidget::tipText(index, true));
    EXPECT_EQ(a->quickTip()->heading(), QStringLiteral("快速提示"));
    EXPECT_EQ(a->featuresHeading(), QStringLiteral("功能"));
    EXPECT_EQ(a->header()->welcome(), QStringLiteral("欢迎！🎉"));
    HomeFeatureCard* card = a->featureCards()[1];
    expectPush([card] { click(card, QPointF(10, 10)); }, QStringLiteral("Composition"));
    EXPECT_EQ(home->tipIndex(), index);
    EXPECT_EQ(assessmentOf(home)->quickTip()->tip(), HomeDashboardWidget::tipText(index, true));
}

}  // namespace
