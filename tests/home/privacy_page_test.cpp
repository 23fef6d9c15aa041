#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/html_view/loomwork_web_view.h"
#include "app/app_state/app_state_notifier.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/routes/app_routes.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/privacy/privacy_page_widget.h"
#include "tests/home/home_shell.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::HomeShell;

namespace {

std::map<QString, std::pair<QString, HomeShell::Builder>> gateRoutes() {
    auto home = [](QWidget* parent) {
        auto* l = new QLabel(QStringLiteral("home"), parent);
        l->setObjectName(QStringLiteral("home"));
        return static_cast<QWidget*>(l);
    };
    // The app state of the moment: a test may start the program over.
    auto privacy = [](QWidget* parent) -> QWidget* {
        return new PrivacyPageWidget(LWAppState::instance(), config::DeploymentSettings::instance(), parent);
    };
    return {
        {QStringLiteral("_initialize"), {QStringLiteral("/"), privacy}},
        {QStringLiteral("PrivacyPage"), {QStringLiteral("/privacyPage"), privacy}},
        {QStringLiteral("Dashboard"), {QStringLiteral("/dashboard"), home}},
    };
}

class PrivacyGateTest : public ::testing::Test {
protected:
    quillon::test::FreshStore fresh;
    // Runs the work already queued (a redirect, a page change), without waiting for time to pass.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QString topName(HomeShell& shell) { return shell.topPage() ? shell.topPage()->objectName() : QString(); }
    bool topBecomes(HomeShell& shell, const QString& name) {
        return quillon::test::waitUntil([&] { return topName(shell) == name; });
    }
    static PrivacyPageWidget* gateOf(HomeShell& shell) {
        PrivacyPageWidget* page = nullptr;
        quillon::test::waitUntil([&] { return (page = qobject_cast<PrivacyPageWidget*>(shell.topPage())) != nullptr; });
        return page;
    }
};

TEST_F(PrivacyGateTest, FirstStartStaysUntilAcknowledgedThenForwardsForGood) {
    LWAppState::instance().setSoftwareName(QStringLiteral("Quillon"));
    HomeShell shell(gateRoutes());
    shell.resize(800, 600);
    shell.show();
    auto* page = gateOf(shell);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return page->statementView()->width() == 800 - 32; }));
    EXPECT_EQ(page->forwardCount(), 0);
    // The statement carries the display name set at start-up, not the field's default.
    EXPECT_TRUE(page->statementHtml().contains(QStringLiteral("Quillon")));
    EXPECT_FALSE(page->statementHtml().contains(QStringLiteral("___App___")));
    EXPECT_EQ(page->headerTitle(), QStringLiteral(" Privacy Statement"));
    EXPECT_EQ(page->acknowledgeButton()->labelText(), QStringLiteral("Acknowledge"));
    // The statement view: the card's inside wide, inside the space left.
    EXPECT_EQ(page->statementView()->width(), 800 - 32);
    EXPECT_LE(page->statementView()->geometry().bottom(), page->acknowledgeButton()->geometry().top());

    QTest::mouseClick(page->acknowledgeButton(), Qt::LeftButton);
    EXPECT_TRUE(topBecomes(shell, QStringLiteral("home")));
    EXPECT_TRUE(LWAppState::instance().isPrivacyAccepted());
    EXPECT_EQ(fresh.store()->getBool(QStringLiteral("lw_isPrivacyAccepted")), true);
    EXPECT_EQ(shell.router->navigator()->depth(), 1);  // no way back by popping
}

TEST_F(PrivacyGateTest, LaterStartsAndEveryGateLocationForwardToTheHome) {
    LWAppState::instance().setIsPrivacyAccepted(true);
    fresh.restart();
    ASSERT_TRUE(LWAppState::instance().isPrivacyAccepted());
    HomeShell shell(gateRoutes());
    shell.show();
    EXPECT_TRUE(topBecomes(shell, QStringLiteral("home")));
    for (const char* location : {"/", "/privacyPage", "/no/such/place"}) {
        shell.router->go(QString::fromLatin1(location));
        settle();
        EXPECT_EQ(topName(shell), QStringLiteral("home")) << location;
    }
}

TEST_F(PrivacyGateTest, ChineseButtonHasALabelAndStillAcknowledges) {
    HomeShell shell(gateRoutes());
    shell.setLocale(QStringLiteral("zh_Hans"));
    shell.router->go(QStringLiteral("/privacyPage"));
    shell.show();
    auto* page = gateOf(shell);
    ASSERT_NE(page, nullptr);
    const auto label = page->acknowledgeButton()->labelText();
    ASSERT_TRUE(label.has_value());
    EXPECT_FALSE(label->isEmpty());
    EXPECT_EQ(page->acknowledgeButton()->form(), LWButtonWidget::Form::iconAndLabel);
    // The title and the statement are in Chinese too.
    EXPECT_EQ(page->headerTitle(), QStringLiteral("隐私声明"));
    EXPECT_TRUE(page->statementHtml().contains(QStringLiteral("隐私政策")));
    EXPECT_FALSE(page->statementHtml().contains(QStringLiteral("Privacy Policy")));
    page->grab().save(test::picturePath("privacy_zh.png"));
    QCoro::waitFor(page->acknowledgeButton()->press());
    EXPECT_TRUE(topBecomes(shell, QStringLiteral("home")));
}

// The window keeps the size it is given: a change of language (a taller
// header) never pushes it larger, and it can always be made smaller, the
// statement following the page's room.
TEST_F(PrivacyGateTest, TheWindowKeepsItsSizeThroughALanguageChangeAndShrinks) {
    HomeShell shell(gateRoutes());
    shell.resize(1280, 800);
    shell.show();
    auto* page = gateOf(shell);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return page->statementView()->width() == 1280 - 32; }));
    shell.setLocale(QStringLiteral("zh_Hans"));
    ASSERT_TRUE(quillon::test::waitUntil([&] { return page->headerTitle() == QStringLiteral("隐私声明"); }));
    settle();
    EXPECT_EQ(shell.size(), QSize(1280, 800));
    for (const QSize size : {QSize(700, 500), QSize(560, 900), QSize(1280, 800)}) {
        shell.resize(size);
        settle();
        EXPECT_EQ(shell.size(), size);
        EXPECT_EQ(page->statementView()->width(), size.width() - 32) << size.width();
        EXPECT_LE(page->statementView()->geometry().bottom(), page->acknowledgeButton()->geometry().top())
            << size.width();
    }
}

}  // namespace

// The app's own route table: a new user meets the gate, acknowledges it and
// lands on the sidebar home; a later start goes straight there.
TEST_F(PrivacyGateTest, TheAppRoutesLeadFromTheGateToTheHome) {
    auto shownPage = [](LWRouter& router) {
        return router.navigator()->top() ? router.navigator()->top()->page : nullptr;
    };
    // The app root makes the context once the app state is there; so does each start here.
    const auto context = [] { return AppContext{LWAppState::instance(), config::DeploymentSettings::instance()}; };
    {
        const AppContext started = context();
        auto router = createRouter(AppStateNotifier::instance(), started);
        QWidget host;
        host.resize(1000, 700);
        router->navigator(&host);
        host.show();
        PrivacyPageWidget* gate = nullptr;
        ASSERT_TRUE(quillon::test::waitUntil(
            [&] { return (gate = qobject_cast<PrivacyPageWidget*>(shownPage(*router))) != nullptr; }));
        QTest::mouseClick(gate->acknowledgeButton(), Qt::LeftButton);
        ASSERT_TRUE(
            quillon::test::waitUntil([&] { return qobject_cast<DashboardPageWidget*>(shownPage(*router)); }, 2000));
        EXPECT_EQ(router->location(), QStringLiteral("/dashboard"));
    }
    fresh.restart();
    const AppContext restarted = context();
    auto router = createRouter(AppStateNotifier::instance(), restarted);
    QWidget host;
    router->navigator(&host);
    host.show();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return qobject_cast<DashboardPageWidget*>(shownPage(*router)); }, 2000));
}
