// The learning-card edition of the home with fake controls behind its
// handles: the edition switch, the six entries and what each embeds, the
// banner over Games, the feature keys, and the Learn page's modes, buttons
// and menu.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "app/pages/dashboard/home_sidebar.h"
#include "app/pages/dashboard/learn_page.h"
#include "app/pages/dashboard/learn_round_button.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/shells/settings_widget.h"
#include "tests/home/home_shell.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::HomeShell;

namespace {

// What the fakes were asked to do, in order.
struct Calls {
    QStringList log;
    // Entries match as whole strings, so "load 火" counts loads of that one character and no other.
    int count(const QString& call) const { return int(log.count(call)); }
};

// Stands in for the flash cards as both the widget and the control interface. Toggles flip a
// public flag and log their name, so a test can check the resulting state as well as the call. The
// options are kept public because the tests fire their callbacks by hand, as user input on real
// cards would.
class FakeFlipCards : public QWidget, public LearnFlipCardState {
public:
    FakeFlipCards(LearnFlipCardOptions o, Calls& calls, QWidget* parent)
        : QWidget(parent), options(std::move(o)), calls_(calls) {
        setObjectName(QStringLiteral("FakeFlipCards"));
    }
    void togglePinyin() override {
        pinyin = !pinyin;
        calls_.log << QStringLiteral("togglePinyin");
    }
    bool isPinyinVisible() const override { return pinyin; }
    void refreshCards() override { calls_.log << QStringLiteral("refreshCards"); }
    void toggleFavorites() override {
        favourites = !favourites;
        calls_.log << QStringLiteral("toggleFavorites");
    }
    bool isFavoritesOnly() const override { return favourites; }
    // There is no flag for this mode, so the log entry is the only trace. The coroutine awaits
    // nothing and is finished when the call returns.
    QCoro::Task<void> toggleCiZiMode() override {
        calls_.log << QStringLiteral("toggleCiZiMode");
        co_return;
    }
    void toggleFlipAnimation() override {
        animating = !animating;
        calls_.log << QStringLiteral("toggleFlipAnimation");
    }
    bool isPlayingFlipAnimation() const override { return animating; }
    void startRecording() override { calls_.log << QStringLiteral("startRecording"); }
    void cancelVideoRecording() override { calls_.log << QStringLiteral("cancelVideoRecording"); }
    void cancelVideoExport() override { calls_.log << QStringLiteral("cancelVideoExport"); }
    bool isRecordingVideo() const override { return recording; }
    // Fixed at false, so the tests here exercise recording and processing but not a running
    // export.
    bool isExportingVideo() const override { return false; }
    bool isProcessingVideoAction() const override { return processing; }
    void goToNextCard() override { calls_.log << QStringLiteral("goToNextCard"); }
    void goToPreviousCard() override { calls_.log << QStringLiteral("goToPreviousCard"); }

    LearnFlipCardOptions options;
    // Starts true, as the fake pad's guide does, so the first tap on the pinyin button has to hide
    // both.
    bool pinyin = true;
    bool favourites = false;
    bool animating = false;
    bool recording = false;
    bool processing = false;

private:
    // The log belongs to the fixture, where calls is declared after shell and is therefore
    // destroyed first. Widgets still alive at that point must not log from their destructors.
    Calls& calls_;
};

// The write pad counterpart of the fake cards. Loading a character is only logged, while selecting
// one only changes shown, so a test can tell which of the two calls the page made.
class FakeWritePad : public QWidget, public LearnWritePadState {
public:
    FakeWritePad(LearnWritePadOptions o, Calls& calls, QWidget* parent)
        : QWidget(parent), options(std::move(o)), calls_(calls) {
        setObjectName(QStringLiteral("FakeWritePad"));
    }
    void setGuideVisible(bool visible) override {
        guide = visible;
        calls_.log << QStringLiteral("setGuideVisible");
    }
    void clearStrokes() override { calls_.log << QStringLiteral("clearStrokes"); }
    void toggleLearningAnimation() override {
        animating = !animating;
        calls_.log << QStringLiteral("toggleLearningAnimation");
    }
    bool isPlayingLearningAnimation() const override { return animating; }
    void loadCharacterExternally(const ZiDataStruct& zi) override {
        calls_.log << QStringLiteral("load ") + zi.zi();
    }
    // A missing character leaves shown as a null string.
    void setSelectedZi(const std::optional<ZiDataStruct>& zi) override { shown = zi ? zi->zi() : QString(); }

    LearnWritePadOptions options;
    bool guide = true;
    bool animating = false;
    QString shown;

private:
    Calls& calls_;
};

// The object name is what the tests compare to learn which page is on show.
QWidget* namedPage(const QString& name, QWidget* parent) {
    auto* w = new QLabel(name, parent);
    w->setObjectName(name);
    return w;
}

ZiDataStruct zi(const char* text) { return ZiDataStruct({.zi = QString::fromUtf8(text)}); }

// Each test takes the factories from fakes(), changes them if needed, and passes them to
// openHome(), which returns the home inside a shown window. The test then drives it through
// click() or direct calls and reads the results from calls, flipCardsMade and the banner members.
class LearningHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both hooks are static and so shared by every home in the process. They are replaced by
        // functions that do nothing before a home is built, and TearDown() empties them so that
        // nothing carries over into other tests.
        HomeDashboardWidget::setUpdateCheck([](QWidget*) {});
        HomeDashboardWidget::setStopStatusPolling([] {});
        // A test that needs another edition overwrites this before it calls openHome().
        deployment.set(QStringLiteral("homeEdition"), QStringLiteral("learningCard"));
    }
    void TearDown() override {
        HomeDashboardWidget::setUpdateCheck({});
        HomeDashboardWidget::setStopStatusPolling({});
    }

    // Several factories capture the fixture, so the services made from them must not be used after
    // the test has ended.
    LearningHomeServices fakes() {
        LearningHomeServices l;
        l.makeFlipCards = [this](LearnFlipCardOptions o, QWidget* parent) -> QWidget* {
            // Counted so that a test can tell a newly made control from a reused one.
            ++flipCardsMade;
            return new FakeFlipCards(std::move(o), calls, parent);
        };
        l.makeWritePad = [this](LearnWritePadOptions o, QWidget* parent) -> QWidget* {
            return new FakeWritePad(std::move(o), calls, parent);
        };
        l.makeReader = [](QWidget* parent) { return namedPage(QStringLiteral("reader"), parent); };
        l.makeDailyChallenge = [](QWidget* parent) { return namedPage(QStringLiteral("daily"), parent); };
        l.makeGameHub = [](QWidget* parent) { return namedPage(QStringLiteral("hub"), parent); };
        l.makeBanner = [this](bool compact, std::function<void()> onTap, QWidget* parent) -> QWidget* {
            // The arguments are saved so that a test can check the compact flag and run the tap
            // without a mouse event.
            bannerCompact = compact;
            bannerTap = std::move(onTap);
            auto* b = new QLabel(QStringLiteral("🐼"), parent);
            b->setObjectName(QStringLiteral("banner"));
            // A fixed size keeps the banner's geometry independent of the font that draws its
            // text.
            b->setFixedSize(200, 60);
            return b;
        };
        return l;
    }

    // The home as the route "Dashboard" shows it, over routes of plain pages for the feature keys.
    HomeDashboardWidget* openHome(QSize size, LearningHomeServices learning) {
        // emplace() drops the services of an earlier call, so one test may open several homes.
        // Such tests reset shell first: otherwise the new shell would be fully built while the old
        // one still existed, and both would use the same application navigator key.
        services.emplace(HomeServices{SettingsServices{LWAppState::instance(), deployment}});
        services->frames = &frames;
        services->learning = std::move(learning);
        std::map<QString, std::pair<QString, HomeShell::Builder>> routes;
        // The route's builder captures this copy by value, so it does not depend on the services
        // member.
        const HomeServices home = *services;
        routes[QStringLiteral("Dashboard")] = {QStringLiteral("/dashboard"), [home](QWidget* parent) -> QWidget* {
                                                   return new DashboardPageWidget(home, parent);
                                               }};
        for (const char* name : {"Card", "WritePad", "GameHub", "Composition", "OralAnswerTest", "Oral", "Settings", "Book"}) {
            // The name serves as route name and page name, and its lower-case form as the path:
            // "GameHub" gives "/gamehub". None of these is PrivacyPage, so the shell sets no error
            // builder.
            const QString n = QString::fromLatin1(name);
            routes[n] = {QLatin1Char('/') + n.toLower(), [n](QWidget* parent) { return namedPage(n, parent); }};
        }
        shell = std::make_unique<HomeShell>(routes, QStringLiteral("/dashboard"));
        shell->resize(size);
        shell->show();
        // Visibility and geometry are checked later, so the window has to be on screen first.
        // EXPECT is used because the fatal ASSERT form cannot appear in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        // The result is null when the top page is not the dashboard, so a test that asserts on it
        // stops before using it.
        auto* page = qobject_cast<DashboardPageWidget*>(shell->topPage());
        return page ? page->home() : nullptr;
    }

    LearnPage* learnPageOf(HomeDashboardWidget* home) {
        LearnPage* page = home->learnPage();
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Sends a real mouse click to the middle of the button: one of 40 by 40 pixels is hit at (19,
    // 19). Pending events are then handled so that the page is up to date for the next check. A
    // null button fails the test but returns only from this helper, not from the test body.
    static void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QRect(QPoint(), button->size()).center());
        QCoreApplication::processEvents();
    }
    // The fakes declare no Q_OBJECT, so qobject_cast cannot find them. Both helpers return null
    // when the page shows no such control or shows a placeholder instead.
    static FakeFlipCards* flipOf(LearnPage* page) { return dynamic_cast<FakeFlipCards*>(page->flipCards()); }
    static FakeWritePad* padOf(LearnPage* page) { return dynamic_cast<FakeWritePad*>(page->writePad()); }

    // Members are destroyed in reverse order, so the shell goes before the services, the frame
    // clock, the deployment settings and the store that its pages may use.
    quillon::test::FreshStore fresh;
    config::DeploymentSettings deployment;
    ManualFrameClock frames;
    std::optional<HomeServices> services;
    std::unique_ptr<HomeShell> shell;
    Calls calls;
    int flipCardsMade = 0;
    // Unset until the banner factory runs, so comparing it with false also proves that the factory
    // was called.
    std::optional<bool> bannerCompact;
    std::function<void()> bannerTap;
};

TEST_F(LearningHomeTest, TheDeploymentSettingChoosesTheEdition) {
    struct Case {
        const char* value;
        int entries;
        bool logged;
    };
    // The value is matched by exact case: "learningCard" gives six entries, while "LearningCard"
    // falls back to four and is logged as unknown. The name "assessment" gives the same four
    // entries without a log line.
    for (const Case& c : {Case{"", 4, false}, Case{"assessment", 4, false}, Case{"learningCard", 6, false},
                          Case{"LearningCard", 4, true}, Case{"kiosk", 4, true}}) {
        deployment.set(QStringLiteral("homeEdition"), QString::fromLatin1(c.value));
        // The capture starts before the home is built and is new for each case, so a message from
        // one case cannot satisfy the next.
        quillon::test::LogCapture log;
        HomeDashboardWidget* home = openHome({1000, 700}, fakes());
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->sidebar()->items().size(), c.entries) << c.value;
        EXPECT_EQ(log.contains(QStringLiteral("Unknown home edition")), c.logged) << c.value;
        // This home is closed before the next case opens another.
        shell.reset();
    }
}

TEST_F(LearningHomeTest, SixEntriesEmbedTheirPagesWithSeparatorsAboveGamesAndSettings) {
    HomeDashboardWidget* home = openHome({1000, 700}, fakes());
    ASSERT_TRUE(home->isLearningCardEdition());
    const QList<WebNavItem> items = home->sidebar()->items();
    // Fatal on a mismatch, because the loop below indexes six items.
    ASSERT_EQ(items.size(), 6);
    const QStringList labels = {QStringLiteral("Learn"), QStringLiteral("Read Book"), QStringLiteral("Daily Challenge"),
                                QStringLiteral("Games"), QStringLiteral("My World"), QStringLiteral("Settings")};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(items[i].label, labels[i]);
    EXPECT_EQ(items[0].imageAsset, QStringLiteral("assets/images/flipcard.png"));
    EXPECT_EQ(items[4].color, QColor(174, 217, 224));
    // A separator's room between two entries widens their gap.
    HomeSidebar* bar = home->sidebar();
    // Measures the space between an entry and the one before it: gap(3) lies between Daily
    // Challenge and Games, gap(5) between My World and Settings. Gaps 2 and 4 have no separator
    // and must be equal.
    const auto gap = [bar](int above) { return bar->entryRect(above).top() - bar->entryRect(above - 1).bottom(); };
    EXPECT_GT(gap(3), gap(2));
    EXPECT_GT(gap(5), gap(4));
    EXPECT_DOUBLE_EQ(gap(4), gap(2));

    EXPECT_NE(home->learnPage(), nullptr);
    // The empty first element stands for the Learn page, which is checked separately, and keeps
    // the list index equal to the entry index.
    const QStringList embedded = {QString(), QStringLiteral("reader"), QStringLiteral("daily"), QStringLiteral("hub")};
    for (int i = 1; i <= 3; ++i) {
        home->selectEntry(i);
        EXPECT_EQ(home->embeddedPage()->objectName(), embedded[i]);
    }
    home->selectEntry(4);
    auto* myWorld = qobject_cast<PlaceholderPage*>(home->embeddedPage());
    ASSERT_NE(myWorld, nullptr);
    EXPECT_EQ(myWorld->pageName(), QStringLiteral("MyWorldPage"));
    home->selectEntry(5);
    EXPECT_NE(qobject_cast<SettingsWidget*>(home->embeddedPage()), nullptr);
    // An index outside the list shows the Learn page.
    home->selectEntry(9);
    EXPECT_NE(home->learnPage(), nullptr);
    home->selectEntry(-1);
    EXPECT_NE(home->learnPage(), nullptr);
}

TEST_F(LearningHomeTest, TheBannerLiesOverGamesOnlyAndItsTapOpensMyWorld) {
    HomeDashboardWidget* home = openHome({1000, 700}, fakes());
    EXPECT_EQ(home->banner(), nullptr);
    home->selectEntry(HomeDashboardWidget::kGamesEntry);
    // A QPointer becomes null when its widget is destroyed, which lets the end of this test tell a
    // deleted banner from one that is merely hidden.
    QPointer<QWidget> banner = home->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(bannerCompact, false);
    const QRect page = home->embeddedPage()->geometry();
    // The banner sits in the page's top right corner, 10 pixels down and 12 in. If the page's
    // right edge were at x = 999, the banner's would be at 987 and, being 200 wide, its left edge
    // at 788.
    EXPECT_EQ(banner->geometry().top(), page.top() + 10);
    EXPECT_EQ(banner->geometry().right(), page.right() - 12);
    EXPECT_TRUE(banner->isVisible());

    ASSERT_TRUE(bannerTap);
    const int depth = shell->router->navigator()->depth();
    bannerTap();
    // The depth has to grow by one: My World is pushed over the dashboard here, while the sidebar
    // entry embeds it in the home.
    ASSERT_EQ(shell->router->navigator()->depth(), depth + 1);
    auto* myWorld = qobject_cast<PlaceholderPage*>(shell->topPage());
    ASSERT_NE(myWorld, nullptr);
    EXPECT_EQ(myWorld->pageName(), QStringLiteral("MyWorldPage"));
    // Back to the dashboard, so that the home is on top again for the entries below.
    shell->router->navigator()->pop();
    QCoreApplication::processEvents();

    // Entry 0 is the step that leaves Games and has to remove the banner; the others must not
    // bring one back.
    for (int other : {0, 1, 2, 4, 5}) {
        home->selectEntry(other);
        // Widgets passed to deleteLater() are destroyed only when their deferred delete events are
        // delivered, so these are delivered before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(home->banner(), nullptr) << other;
    }
    EXPECT_TRUE(banner.isNull());
    // No banner factory: Games alone.
    LearningHomeServices noBanner = fakes();
    noBanner.makeBanner = {};
    shell.reset();
    home = openHome({1000, 700}, noBanner);
    home->selectEntry(HomeDashboardWidget::kGamesEntry);
    EXPECT_EQ(home->banner(), nullptr);
    EXPECT_EQ(home->embeddedPage()->objectName(), QStringLiteral("hub"));
}

TEST_F(LearningHomeTest, FeatureKeysPushTheirPagesAndOthersNothing) {
    HomeDashboardWidget* home = openHome({1000, 700}, fakes());
    LWNavigator* nav = shell->router->navigator();
    // Each key is also the name of a route and of its plain page, so the object name shows that
    // the right page was pushed. Popping it puts the dashboard back on top before the next key.
    for (const char* key : {"Card", "WritePad", "GameHub", "Composition", "OralAnswerTest", "Oral", "Settings", "Book"}) {
        ASSERT_TRUE(home->navigateToFeature(QString::fromLatin1(key))) << key;
        EXPECT_EQ(shell->topPage()->objectName(), QString::fromLatin1(key));
        nav->pop();
        QCoreApplication::processEvents();
    }
    const int depth = nav->depth();
    // Keys are exact: "card" is refused although "Card" works, and "Games" is a sidebar label
    // whose feature key is "GameHub". The unchanged depth shows that a refused key pushes nothing.
    for (const char* key : {"card", "Games", "", "MyWorld "}) EXPECT_FALSE(home->navigateToFeature(QString::fromLatin1(key))) << key;
    EXPECT_EQ(nav->depth(), depth);
}

TEST_F(LearningHomeTest, LandscapeModesShowTheirControls) {
    HomeDashboardWidget* home = openHome({1100, 700}, fakes());
    LearnPage* page = learnPageOf(home);
    ASSERT_TRUE(page->isLandscape());
    LearnPageState& state = home->learnState();
    ASSERT_TRUE(page->modeSwitcher()->isVisible());
    EXPECT_FALSE(page->portraitSwitch()->isVisible());
    EXPECT_EQ(page->modeSwitcher()->geometry().left(), 12);
    // QRect's bottom() is the last row inside the rectangle, hence the extra 1: on a page 700
    // pixels high, a margin of 12 puts it at 687.
    EXPECT_EQ(page->modeSwitcher()->geometry().bottom(), page->height() - 1 - 12);
    EXPECT_EQ(page->modeButton(2)->toolTip(), QStringLiteral("Both"));

    // Mode 0: the flash cards alone, on their landscape handle.
    FakeFlipCards* flip = flipOf(page);
    ASSERT_NE(flip, nullptr);
    EXPECT_FALSE(flip->options.companion);
    // With no write pad beside them, the cards are given no tap handler; Both mode below supplies
    // one.
    EXPECT_FALSE(flip->options.onCharacterTapped);
    EXPECT_EQ(state._landscapeFlipCardKey.data(), flip);
    EXPECT_EQ(page->writePad(), nullptr);
    EXPECT_FALSE(page->bothControls()->isVisible());

    // Mode 1: the write pad alone, with no handle.
    click(page->modeButton(1));
    EXPECT_EQ(state._learnMode, 1);
    EXPECT_EQ(page->flipCards(), nullptr);
    // The page uses a separate handle for each layout, so leaving a layout has to clear its handle
    // as well as remove the control.
    EXPECT_TRUE(state._landscapeFlipCardKey.isNull());
    ASSERT_NE(padOf(page), nullptr);
    EXPECT_FALSE(padOf(page)->options.companion);
    EXPECT_TRUE(state._bothWritePadKey.isNull());

    // Mode 2: both, side by side, as companions.
    click(page->modeButton(2));
    flip = flipOf(page);
    FakeWritePad* pad = padOf(page);
    ASSERT_TRUE(flip && pad);
    EXPECT_TRUE(flip->options.companion && pad->options.companion);
    EXPECT_TRUE(flip->options.onCharacterTapped);
    EXPECT_EQ(state._bothFlipCardKey.data(), flip);
    EXPECT_EQ(state._bothWritePadKey.data(), pad);
    // The page is split by integer division. At a width of 900 the cards cover x = 0 to 449 and
    // the pad 450 to 899; at 901 the pad gets the spare pixel.
    EXPECT_EQ(flip->geometry(), QRect(0, 0, page->width() / 2, page->height()));
    EXPECT_EQ(pad->geometry().left(), page->width() / 2);
    EXPECT_EQ(pad->geometry().right(), page->width() - 1);
    ASSERT_TRUE(page->bothControls()->isVisible());
    EXPECT_EQ(page->bothControls()->geometry().right(), page->width() - 1 - 8);
    EXPECT_EQ(page->bothControls()->geometry().top(), 8);
    // rgb() leaves out the alpha value, so a translucent disc in the primary colour passes too.
    EXPECT_EQ(page->modeButton(2)->discColour().rgb(), LoomworkTheme::of(page).primary().rgb());
}

TEST_F(LearningHomeTest, PortraitShowsOneControlAndItsSwitchAndKeepsTheMode) {
    HomeDashboardWidget* home = openHome({1100, 700}, fakes());
    LearnPage* page = learnPageOf(home);
    click(page->modeButton(2));
    ASSERT_NE(home->learnState()._bothFlipCardKey, nullptr);
    // The same page laid out in a portrait area: the flash cards alone.
    shell->resize(560, 900);
    QCoreApplication::processEvents();
    ASSERT_FALSE(page->isLandscape());
    // The mode is still 2 although only the cards are on show: the narrow layout changes what is
    // displayed, not the stored mode.
    EXPECT_EQ(home->learnState()._learnMode, 2);
    FakeFlipCards* flip = flipOf(page);
    ASSERT_NE(flip, nullptr);
    EXPECT_FALSE(flip->options.companion);
    EXPECT_FALSE(flip->options.onCharacterTapped);
    EXPECT_EQ(home->learnState()._portraitFlipCardKey.data(), flip);
    EXPECT_TRUE(home->learnState()._bothFlipCardKey.isNull());
    EXPECT_FALSE(page->modeSwitcher()->isVisible());
    EXPECT_FALSE(page->bothControls()->isVisible());
    LearnRoundButton* toggle = page->portraitSwitch();
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_EQ(toggle->geometry().left(), 16);
    // The icon stands for what a tap will bring: "edit" while the cards are showing, "style" while
    // the pad is.
    EXPECT_EQ(toggle->iconName(), QStringLiteral("edit"));
    // From mode 2 the switch goes to 1 and then to 0, so using it in portrait gives up the stored
    // Both mode.
    click(toggle);
    EXPECT_EQ(home->learnState()._learnMode, 1);
    ASSERT_NE(padOf(page), nullptr);
    EXPECT_EQ(page->flipCards(), nullptr);
    EXPECT_EQ(toggle->iconName(), QStringLiteral("style"));
    click(toggle);
    EXPECT_EQ(home->learnState()._learnMode, 0);
    EXPECT_NE(flipOf(page), nullptr);
}

TEST_F(LearningHomeTest, TheModeOutlivesOtherEntriesAndTheControlsAreMadeAnew) {
    HomeDashboardWidget* home = openHome({1100, 700}, fakes());
    click(learnPageOf(home)->modeButton(2));
    learnPageOf(home)->bothButton(QStringLiteral("menu"))->click();
    // Taken after the Both layout is built, so the difference at the end counts only what
    // returning to Learn makes.
    const int made = flipCardsMade;
    home->selectEntry(1);
    home->selectEntry(0);
    // The page is asked for again because the visit to another entry replaced the embedded page.
    // Mode and open menu are read from the home's state, which outlasts it.
    LearnPage* page = learnPageOf(home);
    EXPECT_EQ(home->learnState()._learnMode, 2);
    EXPECT_TRUE(page->bothMenu()->isVisible());
    EXPECT_EQ(flipCardsMade, made + 1);
}

TEST_F(LearningHomeTest, TheWritePadFollowsTheCardsAndMovesThemInBothMode) {
    HomeDashboardWidget* home = openHome({1100, 700}, fakes());
    LearnPage* page = learnPageOf(home);
    // Fires the callback directly, as the cards would on moving to another character. The page has
    // to store it, since no pad exists yet in mode 0.
    flipOf(page)->options.onCharacterChanged(zi("山"));
    ASSERT_TRUE(home->learnState()._selectedZi.has_value());
    click(page->modeButton(1));
    // A pad made later starts on the character the cards showed.
    EXPECT_EQ(padOf(page)->options.selectedZi->zi(), QStringLiteral("山"));
    click(page->modeButton(2));
    FakeFlipCards* flip = flipOf(page);
    FakeWritePad* pad = padOf(page);
    // A change of card only selects the character on the pad, whereas a tap both selects it and
    // loads it, which is why the tap alone is checked in the log.
    flip->options.onCharacterChanged(zi("水"));
    EXPECT_EQ(pad->shown, QStringLiteral("水"));
    flip->options.onCharacterTapped(zi("火"));
    EXPECT_EQ(pad->shown, QStringLiteral("火"));
    EXPECT_EQ(calls.count(QStringLiteral("load 火")), 1);
    // In Both mode the pad has no list of its own to step through; its next and previous requests
    // are passed to the cards.
    pad->options.onNextCharacter();
    pad->options.onPreviousCharacter();
    EXPECT_EQ(calls.count(QStringLiteral("goToNextCard")), 1);
    EXPECT_EQ(calls.count(QStringLiteral("goToPreviousCard")), 1);
}

TEST_F(LearningHomeTest, PinyinAndGuideStayTogether) {
    HomeDashboardWidget* home = openHome({1100, 700}, fakes());
    LearnPage* page = learnPageOf(home);
    click(page->modeButton(2));
    FakeFlipCards* flip = flipOf(page);
    FakeWritePad* pad = padOf(page);
    ASSERT_TRUE(flip->pinyin);
    LearnRoundButton* pinyin = page->bothButton(QStringLiteral("pinyin"));
    EXPECT_EQ(pinyin->iconName(), QStringLiteral("visibility"));
    // One tap changes both controls, and the icon follows the pinyin state. The second tap shows
    // that they come back together and do not drift apart.
    click(pinyin);
    EXPECT_FALSE(flip->pinyin);
    EXPECT_FALSE(pad->guide);
    EXPECT_EQ(pinyin->iconName(), QStringLiteral("visibility_off"));
    click(pinyin);
    EXPECT_TRUE(flip->pinyin);
    EXPECT_TRUE(pad->guide);
    EXPECT_EQ(pinyin->iconName(), QStringLiteral("visibility"));
}

TEST_F(LearningHomeTest, EveryMenuActionRunsAndClosesTheMenu) {
    HomeDashboardWidget* home = openHome({1100, 700}, fakes());
    LearnPage* page = learnPageOf(home);
    click(page->modeButton(2));
    struct Case {
        const char* button;
        const char* call;
    };
    // Pairs each menu button with the call it must make on one of the fakes: the first four go to
    // the cards, the last two to the pad.
    for (const Case& c : {Case{"refresh", "refreshCards"}, Case{"favorites", "toggleFavorites"},
                          Case{"ciZi", "toggleCiZiMode"}, Case{"flipAnimation", "toggleFlipAnimation"},
                          Case{"clear", "clearStrokes"}, Case{"learningAnimation", "toggleLearningAnimation"}}) {
        // The lookup gives null for these buttons while the menu is closed, so they have to be
        // fetched again after each opening.
        EXPECT_EQ(page->bothButton(QString::fromLatin1(c.button)), nullptr) << "shown while the menu is closed";
        click(page->bothButton(QStringLiteral("menu")));
        ASSERT_TRUE(page->bothMenu()->isVisible());
        EXPECT_EQ(page->bothButton(QStringLiteral("menu"))->iconName(), QStringLiteral("close"));
        click(page->bothButton(QString::fromLatin1(c.button)));
        EXPECT_EQ(calls.count(QString::fromLatin1(c.call)), 1) << c.button;
        EXPECT_FALSE(page->bothMenu()->isVisible()) << c.button;
        EXPECT_FALSE(home->learnState()._showBothMenu) << c.button;
    }
    // The looks follow the controls' flags.
    click(page->bothButton(QStringLiteral("menu")));
    // The loop ran each toggle once, so the favourites flag and both animation flags are now true,
    // and the icons have to show it.
    EXPECT_EQ(page->bothButton(QStringLiteral("favorites"))->iconName(), QStringLiteral("star"));
    EXPECT_EQ(page->bothButton(QStringLiteral("flipAnimation"))->iconName(), QStringLiteral("stop"));
    EXPECT_EQ(page->bothButton(QStringLiteral("learningAnimation"))->iconName(), QStringLiteral("stop"));
}

TEST_F(LearningHomeTest, TheVideoButtonWaitsOutAVideoAction) {
    HomeDashboardWidget* home = openHome({1100, 700}, fakes());
    LearnPage* page = learnPageOf(home);
    click(page->modeButton(2));
    click(page->bothButton(QStringLiteral("menu")));
    ASSERT_NE(page->bothButton(QStringLiteral("video")), nullptr);
    // Nothing while a video action is under way.
    FakeFlipCards* flip = flipOf(page);
    // The flag is set by hand, as the fake never starts an action itself. The tap must then leave
    // the menu open and the whole log unchanged, not merely avoid one particular call.
    flip->processing = true;
    const qsizetype before = calls.log.size();
    page->tapVideo();
    EXPECT_TRUE(page->bothMenu()->isVisible());
    EXPECT_EQ(calls.log.size(), before);
    flip->processing = false;
    // With processing over and a recording running, the same tap cancels the recording and closes
    // the menu.
    flip->recording = true;
    page->tapVideo();
    EXPECT_FALSE(page->bothMenu()->isVisible());
    EXPECT_EQ(calls.count(QStringLiteral("cancelVideoRecording")), 1);
}

TEST_F(LearningHomeTest, AControlNotBuiltIsSkipped) {
    LearningHomeServices l = fakes();
    // Without a factory the page puts a placeholder where the cards would be. It offers none of
    // the card controls, so each action aimed at the cards has nothing to call.
    l.makeFlipCards = {};
    HomeDashboardWidget* home = openHome({1100, 700}, l);
    LearnPage* page = learnPageOf(home);
    click(page->modeButton(2));
    EXPECT_NE(qobject_cast<PlaceholderPage*>(page->flipCards()), nullptr);
    FakeWritePad* pad = padOf(page);
    ASSERT_NE(pad, nullptr);
    click(page->bothButton(QStringLiteral("pinyin")));
    // The cards' pinyin cannot be read: the guide goes.
    EXPECT_FALSE(pad->guide);
    EXPECT_EQ(page->bothButton(QStringLiteral("pinyin"))->iconName(), QStringLiteral("visibility_off"));
    // The menu still closes after each of these actions, although there are no cards to carry them
    // out.
    for (const char* b : {"refresh", "favorites", "ciZi", "flipAnimation"}) {
        click(page->bothButton(QStringLiteral("menu")));
        click(page->bothButton(QString::fromLatin1(b)));
        EXPECT_FALSE(page->bothMenu()->isVisible()) << b;
    }
    // The pad's request has no cards to reach and must return without effect.
    pad->options.onNextCharacter();
    EXPECT_EQ(calls.count(QStringLiteral("goToNextCard")), 0);
}

}  // namespace
