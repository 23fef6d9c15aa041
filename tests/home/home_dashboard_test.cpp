/*
 * Tests the home page with its sidebar: opening and closing, choosing entries, keeping typed work,
 * label fit, content width, language and theme colours. The tests build a real page in a HomeShell
 * through the fixture's makeHome, then send events to the sidebar and read its width, the selected
 * index and the embedded page. The sidebar's animation runs on a hand-stepped clock, so a test
 * must advance it before reading a settled width. Page builders and the two hooks are static on
 * HomeDashboardWidget and shared by all homes; a builder has to be set before the home is made,
 * and the fixture clears them afterwards.
 */
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "app/pages/dashboard/home_sidebar.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/settings/setting_control.h"
#include "app/pages/shells/settings_widget.h"
#include "app/custom_code/widgets/comp_control/comp_control.h"
#include "app/pages/quill/composition/composition_widget.h"
#include "app/pages/quill/oral/oral_widget.h"
#include "tests/home/home_shell.h"
#include "tests/support/test_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::HomeShell;

namespace {

// Each test keeps its shell as a local, so the home is destroyed before TearDown and before the
// clock and settings it uses.
class HomeDashboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hooks capture this fixture and count their calls. Being static, they would outlive
        // it, which is why TearDown replaces them with empty ones.
        HomeDashboardWidget::setUpdateCheck([this](QWidget*) { ++updateChecks; });
        HomeDashboardWidget::setStopStatusPolling([this] { ++pollStops; });
    }
    void TearDown() override {
        for (int i = 0; i < 4; ++i) HomeDashboardWidget::setPageBuilder(i, {});
        HomeDashboardWidget::setUpdateCheck({});
        HomeDashboardWidget::setStopStatusPolling({});
    }
    // The shell owns the page and with it the returned home. The wait for exposure means that the
    // sizes a test reads come from a shown window.
    HomeDashboardWidget* makeHome(HomeShell& shell, QSize size) {
        HomeServices services{SettingsServices{LWAppState::instance(), deployment}};
        services.frames = &frames;
        auto* page = new DashboardPageWidget(services, &shell);
        shell.layout()->addWidget(page);
        shell.resize(size);
        shell.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell));
        return page->home();
    }
    // A tap on entry i, its events handled.
    static void tap(HomeSidebar* bar, int i) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->entryRect(i).center().toPoint());
        QCoreApplication::processEvents();
    }
    // Delivers the event straight to the widget without moving the real pointer. The position is
    // arbitrary, just inside the widget's corner.
    void enter(QWidget* w) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
    }
    void leave(QWidget* w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
    quillon::test::FreshStore fresh;
    config::DeploymentSettings deployment;
    // The sidebar's motions move only when the test steps this clock.
    ManualFrameClock frames;
    int updateChecks = 0;
    int pollStops = 0;
};

TEST_F(HomeDashboardTest, FirstHomeHasOralSelectedAndRunsTheUpdateCheckOnce) {
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1000, 700});
    EXPECT_EQ(home->selectedNavIndex(), 0);
    EXPECT_NE(dynamic_cast<OralWidget*>(home->embeddedPage()), nullptr);
    EXPECT_EQ(updateChecks, 1);
    const auto items = home->getWebNavItems(false);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].label, QStringLiteral("Oral"));
    EXPECT_EQ(items[2].imageAsset, QStringLiteral("assets/images/oralexam.png"));
    EXPECT_FALSE(items[3].imageAsset.has_value());
    EXPECT_EQ(items[3].color, QColor(226, 240, 203));
    // Deleting the page runs its destructor at once, while the fixture's hook is still set, so the
    // stop call can be counted on the next line.
    delete shell.layout()->itemAt(0)->widget();
    EXPECT_EQ(pollStops, 1);
}

TEST_F(HomeDashboardTest, PointerOpensAndClosesTheSidebarByWindowSize) {
    struct Case {
        QSize window;
        int open;
    };
    for (const Case& c : {Case{{1000, 700}, 184}, Case{{900, 500}, 168}}) {
        HomeShell shell;
        HomeDashboardWidget* home = makeHome(shell, c.window);
        HomeSidebar* bar = home->sidebar();
        EXPECT_EQ(bar->width(), 36);
        enter(bar);
        EXPECT_EQ(bar->targetWidth(), c.open);
        frames.step(100);
        // Half-way through the 200 ms the ease-out has covered seven eighths of the way.
        EXPECT_EQ(bar->width(), qRound(36 + 0.875 * (c.open - 36)));
        frames.step(100);
        EXPECT_EQ(bar->width(), c.open);
        EXPECT_EQ(home->contentArea()->x(), c.open);
        leave(bar);
        frames.advance(200);
        EXPECT_EQ(bar->width(), 36);
        EXPECT_EQ(frames.subscriberCount(), 0);  // no frames asked for once at rest
    }
}

// A click at the menu icon's place opens the menu and chooses nothing: on
// the closed strip (a touch), as the pointer arrives and the menu opens
// under it, and once the menu is open.
TEST_F(HomeDashboardTest, AClickAtTheMenuIconOpensTheMenuOnly) {
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1280, 800});
    HomeSidebar* bar = home->sidebar();
    QWidget* before = home->embeddedPage();
    // Press and release go to the bar as direct events at a chosen point, with no enter event
    // added, so a click can also be played as a touch.
    const auto click = [bar](QPointF p) {
        QMouseEvent press(QEvent::MouseButtonPress, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), Qt::LeftButton, {}, {});
        QApplication::sendEvent(bar, &press);
        QApplication::sendEvent(bar, &release);
        QCoreApplication::processEvents();
    };
    const QPointF icon = bar->menuIconRect().center();
    // -1 stands for no pointer at all, 0 for a click in the same moment as the enter, 80 for one
    // during the 200 ms opening and 400 for one after it.
    for (const int openedForMs : {-1, 0, 80, 400}) {
        leave(bar);
        // 250 ms is longer than the 200 ms motion, so each pass starts from the closed strip,
        // whatever the pass before left.
        frames.advance(250);
        ASSERT_EQ(bar->width(), 36);
        if (openedForMs < 0) {
            click(icon);  // a touch: no pointer over the strip first
        } else {
            QEnterEvent e(icon, icon, bar->mapToGlobal(icon));
            QApplication::sendEvent(bar, &e);
            frames.advance(openedForMs);
            click(icon);
        }
        EXPECT_TRUE(bar->isExpanded()) << openedForMs;
        EXPECT_EQ(home->selectedNavIndex(), 0) << openedForMs;
        EXPECT_EQ(home->embeddedPage(), before) << openedForMs;
    }
    // A press aimed at the closed strip where Settings will lie chooses
    // nothing while the menu opens; on the open menu it chooses Settings.
    leave(bar);
    frames.advance(250);
    // x = 18 is the middle of the 36 px strip; the height comes from entry 3, whose rectangle can
    // be read while the strip is closed.
    const QPointF settings(18, bar->entryRect(3).center().y());
    click(settings);
    EXPECT_EQ(home->selectedNavIndex(), 0);
    // No enter event was sent, so it is the press above that has to open the menu during this
    // advance. The next click then falls on an open entry.
    frames.advance(250);
    click(bar->entryRect(3).center());
    EXPECT_EQ(home->selectedNavIndex(), 3);
}

// Typed work stays with its entry: a composition with its title and topic,
// another entry visited, and the composition back as it was.
TEST_F(HomeDashboardTest, EachEntryKeepsItsPageWithWhatWasTyped) {
    // Set before the home exists, because entry 0's page is built together with the home. A line
    // edit is easy to type into and can be recognised again by its pointer.
    HomeDashboardWidget::setPageBuilder(0, [](QWidget* parent) { return new QLineEdit(parent); });
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1000, 700});
    HomeSidebar* bar = home->sidebar();
    enter(bar);
    frames.advance(200);
    ASSERT_EQ(bar->width(), 184);
    auto* oral = qobject_cast<QLineEdit*>(home->embeddedPage());
    ASSERT_NE(oral, nullptr);
    QTest::keyClicks(oral, "ni hao");
    tap(bar, 0);  // the same entry: the page stays
    EXPECT_EQ(home->embeddedPage(), oral);
    tap(bar, 1);
    EXPECT_EQ(home->selectedNavIndex(), 1);
    auto* composition = dynamic_cast<CompositionWidget*>(home->embeddedPage());
    ASSERT_NE(composition, nullptr);
    CompControl* comp = composition->findChild<CompControl*>();
    ASSERT_NE(comp, nullptr);
    QTest::keyClicks(comp->titleField(), "My family");
    QTest::keyClicks(comp->keyContentField(), "Who is at home");
    QTest::keyClicks(comp->compositionField(), "My family has four people.");
    EXPECT_FALSE(oral->isVisible());
    // Visiting the remaining two entries and then returning shows that leaving a page only hides
    // it: the same pointers and texts come back, not rebuilt pages.
    tap(bar, 2);
    tap(bar, 3);
    tap(bar, 0);
    EXPECT_EQ(home->embeddedPage(), oral);
    EXPECT_EQ(oral->text(), QStringLiteral("ni hao"));
    tap(bar, 1);
    ASSERT_EQ(home->embeddedPage(), composition);
    EXPECT_TRUE(composition->isVisible());
    EXPECT_EQ(comp->titleField()->text(), QStringLiteral("My family"));
    EXPECT_EQ(comp->keyContentField()->toPlainText(), QStringLiteral("Who is at home"));
    EXPECT_EQ(comp->compositionField()->toPlainText(), QStringLiteral("My family has four people."));
    EXPECT_FALSE(oral->isVisible());
}

TEST_F(HomeDashboardTest, OpeningTheSidebarOverSettingsKeepsTheSettingsScreen) {
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1000, 700});
    home->selectEntry(3);
    auto* page = qobject_cast<SettingsWidget*>(home->embeddedPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return page->control() != nullptr; }));
    EXPECT_EQ(page->backButton(), nullptr);  // embedded: no back button of its own
    // A QPointer turns null if the screen is deleted. A screen rebuilt during the resizes would
    // therefore not compare equal, even if it were given the same address.
    QPointer<QWidget> screen = page->control();
    ASSERT_TRUE(qobject_cast<SettingControl*>(screen.data()));
    HomeSidebar* bar = home->sidebar();
    enter(bar);
    frames.advance(200);
    ASSERT_EQ(bar->width(), 184);
    // The content area narrowed while the sidebar opened; the screen took each new size and stayed.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return screen->width() == 1000 - 184; }));
    EXPECT_EQ(page->control(), screen.data());
    leave(bar);
    frames.advance(200);
    ASSERT_EQ(bar->width(), 36);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return screen->width() == 1000 - 36; }));
    EXPECT_EQ(page->control(), screen.data());
}

TEST_F(HomeDashboardTest, APressedEntryIsTintedWithItsColour) {
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1000, 700});
    HomeSidebar* bar = home->sidebar();
    enter(bar);
    frames.advance(350);  // open, and the contents faded in
    ASSERT_EQ(bar->width(), 184);
    const QRectF r = bar->entryRect(1);  // Composition, (181, 234, 215)
    const QPoint at(int(r.right() - 20), int(r.top() + 6));
    const QColor before = bar->grab().toImage().pixelColor(at);
    QTest::mousePress(bar, Qt::LeftButton, {}, r.center().toPoint());
    const QColor held = bar->grab().toImage().pixelColor(at);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, r.center().toPoint());
    // Red is the telling channel: the entry's red of 181 is lower than that of the pale sidebar,
    // so the tint pulls it down.
    EXPECT_LT(held.red(), before.red());  // towards the entry's green
    EXPECT_EQ(home->selectedNavIndex(), 1);
}

TEST_F(HomeDashboardTest, OnAShortWindowTheEntryListScrollsToSettings) {
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1000, 380});
    HomeSidebar* bar = home->sidebar();
    enter(bar);
    frames.advance(200);
    ASSERT_EQ(bar->width(), 168);
    ASSERT_GT(bar->maxListScroll(), 0);
    // Settings lies below the list's end, under the footer: a tap there selects nothing.
    EXPECT_GT(bar->entryRect(3).center().y(), bar->height() - 48);
    tap(bar, 3);
    EXPECT_EQ(home->selectedNavIndex(), 0);
    const QPointF at(80, 200);
    // An angle delta of -600 is five wheel notches of 120 downwards, with no pixel delta. The list
    // stops at its maximum rather than running past it.
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -600), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(bar->listScroll(), bar->maxListScroll());
    // entryRect follows the scroll, so the same call now gives a place above the footer and the
    // tap below reaches the entry.
    EXPECT_LT(bar->entryRect(3).bottom(), bar->height() - 44);
    bar->grab().save(test::picturePath("home_short_scrolled.png"));
    tap(bar, 3);
    EXPECT_EQ(home->selectedNavIndex(), 3);
    // A tall window has nothing to scroll.
    HomeShell tall;
    EXPECT_EQ(makeHome(tall, {1000, 800})->sidebar()->maxListScroll(), 0);
}

// Every entry's label is read whole at both open widths, in both languages,
// selected (bold, with its mark) or not; the tooltip stands above the entry.
TEST_F(HomeDashboardTest, EntryLabelsFitTheOpenSidebarAndTheTooltipLeavesThemFree) {
    for (const char* language : {"en", "zh_Hans"})
        for (const QSize window : {QSize(1280, 800), QSize(560, 900)}) {
            HomeShell shell;
            LWLocalizations::markScope(&shell, createLocale(QString::fromLatin1(language)));
            HomeDashboardWidget* home = makeHome(shell, window);
            HomeSidebar* bar = home->sidebar();
            bar->setExpanded(true);
            frames.advance(200);
            ASSERT_EQ(bar->width(), bar->targetWidth());
            for (int i = 0; i < bar->items().size(); ++i)
                for (const bool selected : {false, true}) {
                    double width = 0;
                    // The call returns the font for the label and, through the pointer, the width
                    // the label may take. Fitting must not be bought with a font under 10 px.
                    const QFont f = bar->entryLabelFont(i, selected, &width);
                    EXPECT_GE(f.pixelSize(), 10);
                    EXPECT_LE(QFontMetricsF(f).horizontalAdvance(bar->items()[i].label), width)
                        << language << " " << bar->items()[i].label.toStdString() << " at " << bar->width();
                }
            const QRectF entry = bar->entryRect(1);
            QHelpEvent help(QEvent::ToolTip, entry.center().toPoint(), bar->mapToGlobal(entry.center().toPoint()));
            QApplication::sendEvent(bar, &help);
            QWidget* tip = nullptr;
            ASSERT_TRUE(quillon::test::waitUntil([&] {
                // QTipLabel is Qt's internal tooltip class without a public header, so it is found
                // by class name among the top-level widgets. The tip may show a little later than
                // the event, hence the wait.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
                return tip != nullptr;
            }));
            EXPECT_LE(tip->geometry().bottom(), bar->mapToGlobal(entry.topLeft().toPoint()).y()) << language;
            // The search above takes any visible tooltip, so this one is dismissed before the next
            // window is tried.
            QToolTip::hideText();
        }
}

TEST_F(HomeDashboardTest, TheContentIsAtMost1200WideAndCentredOnATablet) {
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1600, 900});
    const QRect page = home->embeddedPage()->geometry();
    // The closed strip takes 36, leaving 1564. With 1200 for the page, the margin on the left is
    // (1564 - 1200) / 2 = 182.
    const int area = 1600 - 36;
    EXPECT_EQ(page.width(), 1200);
    EXPECT_EQ(page.x(), (area - 1200) / 2);
    // A window under 600 on its short side: the full width.
    HomeShell small;
    HomeDashboardWidget* phone = makeHome(small, {1400, 500});
    // 1364 is more than 1200 too, so the limit depends on the window's short side, 500 here, and
    // not on the width alone.
    EXPECT_EQ(phone->embeddedPage()->width(), 1400 - 36);
}

TEST_F(HomeDashboardTest, LanguageChangesTheLabelsButNotTheTitle) {
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1000, 700});
    // The home is already open when the language changes, so the new labels have to reach an
    // existing sidebar. The title takes no locale and remains the same.
    shell.setLocale(QStringLiteral("zh_Hans"));
    LWAppState::instance().update();
    const auto items = home->sidebar()->items();
    EXPECT_EQ(items[0].label, QStringLiteral("口语练习"));
    EXPECT_EQ(items[3].label, QStringLiteral("设置"));
    EXPECT_EQ(HomeDashboardWidget::title(), QStringLiteral("Quillon"));
}

TEST_F(HomeDashboardTest, RendersBothThemesWithTheSidebarColours) {
    for (bool dark : {false, true}) {
        HomeShell shell;
        if (dark) shell.setThemeMode(ThemeMode::dark);
        HomeDashboardWidget* home = makeHome(shell, {1000, 700});
        leave(home->sidebar());  // an offscreen window may get the pointer when shown
        frames.advance(250);
        QImage closed = home->grab().toImage();
        closed.save(test::picturePath(dark ? "home_dark_closed.png" : "home_light_closed.png"));
        // Closed strip: the saturated blue gradient; the bottom ends at (2, 136, 209) / (1, 87, 155).
        const QColor bottom = closed.pixelColor(2, 699);
        // The sampled pixel is in the last row of the 700 px window and inside the 36 px strip. A
        // tolerance of 6 per channel allows for the gradient not quite reaching its end colour
        // there.
        const QColor want = dark ? QColor(1, 87, 155) : QColor(2, 136, 209);
        EXPECT_NEAR(bottom.red(), want.red(), 6);
        EXPECT_NEAR(bottom.green(), want.green(), 6);
        EXPECT_NEAR(bottom.blue(), want.blue(), 6);
        enter(home->sidebar());
        frames.advance(350);  // open, and the contents faded in
        ASSERT_EQ(home->sidebar()->width(), 184);
        QImage open = home->grab().toImage();
        open.save(test::picturePath(dark ? "home_dark_open.png" : "home_light_open.png"));
        const QColor top = open.pixelColor(2, 1);
        const QColor wantTop = dark ? QColor(26, 35, 126) : QColor(227, 242, 253);
        EXPECT_NEAR(top.red(), wantTop.red(), 6);
        EXPECT_NEAR(top.blue(), wantTop.blue(), 6);
        // The selected Oral entry is tinted with its colour (255, 218, 185) over the pale sidebar.
        const QRectF r = home->sidebar()->entryRect(0);
        const QColor sel = open.pixelColor(int(r.right() - 30), int(r.center().y()));
        // Untinted, the light sidebar has less red than blue, 227 against 253 at its top; the
        // entry's 255 against 185 turns this round. The check is made for the light theme only.
        if (!dark) {
            EXPECT_GT(sel.red(), sel.blue());
        }
    }
}

TEST_F(HomeDashboardTest, BackgroundAndThemeChangesReachTheHome) {
    // A plain background in the light theme: the content area shows it around a transparent page.
    HomeDashboardWidget::setPageBuilder(0, [](QWidget* parent) { return new QWidget(parent); });
    HomeShell shell;
    HomeDashboardWidget* home = makeHome(shell, {1000, 700});
    LWAppState::instance().setBackgroundMode(BackgroundMode::plain);
    LWAppState::instance().update();
    const QColor light = home->contentArea()->grab().toImage().pixelColor(10, 10);
    shell.setThemeMode(ThemeMode::dark);
    QColor dark;
    // The new theme may need some event handling to reach the area, so it is grabbed again until
    // it is darker than before. The last colour is kept outside the lambda for the failure
    // message.
    EXPECT_TRUE(quillon::test::waitUntil([&] {
        dark = home->contentArea()->grab().toImage().pixelColor(10, 10);
        return dark.lightness() < light.lightness();
    })) << "the content area stayed "
        << dark.name().toStdString();
}

}  // namespace
