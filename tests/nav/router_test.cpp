/*
 * Drives the app's router through real widgets and checks which route, page and location result
 * from going, pushing, popping and replacing by path or by name. The fixture builds a router for
 * each test and gives its navigator a host widget, which opens the first page; a test then
 * navigates and reads the top of the stack. App state, notifier and route observer are reached
 * through global accessors, so what a test subscribes there it must also remove. The parameter
 * tests need no router: they fill a route state by hand, complete its futures and look at the
 * values a page builder would get.
 */
#include "app/app_state/app_state_notifier.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/loomwork/controls/delayed_calls.h"
#include "app/loomwork/controls/qt_delay_scheduler.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/routes/app_routes.h"
#include "app/pages/placeholder/placeholder_page.h"

#include <QCoro/QCoroTask>
#include <QLabel>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// Member order matters, since members are destroyed in reverse: the router goes first, then its
// host widget, then the context and the delayed calls that the context points to.
class RouterTest : public ::testing::Test {
protected:
    DelayedCalls delayed{std::make_shared<QtDelayScheduler>()};
    // The context keeps a plain pointer to the delayed calls, so that member is declared above it
    // and outlives it.
    AppContext context = [this] {
        AppContext c{LWAppState::instance(), config::DeploymentSettings::instance()};
        c.delayedCalls = &delayed;
        return c;
    }();
    void SetUp() override {
        router = createRouter(AppStateNotifier::instance(), context);
        shell.resize(640, 480);
        // Hands over the host widget; later calls pass no parent and get the navigator made here.
        router->navigator(&shell);
    }
    // The page the navigator shows on top.
    QWidget* top() const {
        auto* r = router->navigator()->top();
        return r ? r->page : nullptr;
    }
    QString topRoute() const { return router->navigator()->top() ? router->navigator()->top()->name : QString(); }
    // A page not built yet answers with its name; a built one with its class.
    QString topPage() const {
        if (auto* p = qobject_cast<PlaceholderPage*>(top())) return p->pageName();
        // Only the part after the last "::" is kept, so a class inside a namespace compares by its
        // bare name.
        return top() ? QString::fromLatin1(top()->metaObject()->className()).section(QStringLiteral("::"), -1)
                     : QString();
    }
    QWidget shell;
    std::unique_ptr<LWRouter> router;
};

// Fixed positions pin the order of the table, so inserting a route in the middle fails here even
// when the count is adjusted. The loop also holds the table flat: no nested routes and no
// asynchronous parameters.
TEST_F(RouterTest, TheTableHoldsTwentyFourRoutesInOrder) {
    const auto routes = appRoutes(context);
    ASSERT_EQ(routes.size(), 24u);
    EXPECT_EQ(routes.front().name, QStringLiteral("_initialize"));
    EXPECT_EQ(routes[5].name, QStringLiteral("ZiView"));
    EXPECT_EQ(routes[5].path, QStringLiteral("/ziView"));
    EXPECT_EQ(routes[15].path, QStringLiteral("/flip"));
    EXPECT_EQ(routes.back().name, QStringLiteral("OralAnswerTest"));
    for (const LWRoute& r : routes) EXPECT_TRUE(r.asyncParams.isEmpty() && r.routes.empty()) << r.name.toStdString();
}

// Two routes show the same page class: the start location opens PrivacyPage, while "/" opens
// _initialize. That is why the route name is checked besides the page.
TEST_F(RouterTest, ColdStartOpensThePrivacyPage) {
    EXPECT_EQ(router->location(), QStringLiteral("/privacyPage"));
    EXPECT_EQ(topPage(), QStringLiteral("PrivacyPageWidget"));
    EXPECT_EQ(topRoute(), QStringLiteral("PrivacyPage"));
    EXPECT_EQ(router->navigator()->depth(), 1);
    EXPECT_EQ(appNavigatorKey().currentState(), router->navigator());
    router->go("/");
    EXPECT_EQ(topRoute(), QStringLiteral("_initialize"));
    EXPECT_EQ(topPage(), QStringLiteral("PrivacyPageWidget"));
}

TEST_F(RouterTest, AnotherPlatformDefaultRouteIsOpenedInstead) {
    auto other = createRouter(AppStateNotifier::instance(), context, RouterOptions{QStringLiteral("/settings"), {}});
    QWidget host;
    other->navigator(&host);
    EXPECT_EQ(other->location(), QStringLiteral("/settings"));
}

// A trailing slash is ignored as well as letter case. An unknown path shows the error page but
// keeps the location asked for, whereas an unknown name throws.
TEST_F(RouterTest, PathsIgnoreLetterCaseNamesDoNot) {
    router->go("/Settings");
    EXPECT_EQ(topPage(), QStringLiteral("SettingsWidget"));
    router->go("/ZIVIEW/");
    EXPECT_EQ(topPage(), QStringLiteral("ZiViewWidget"));
    router->go("/no/such/page");
    EXPECT_EQ(topPage(), QStringLiteral("PrivacyPageWidget"));  // the error page
    EXPECT_EQ(router->location(), QStringLiteral("/no/such/page"));

    router->goNamed("Settings");
    // Depth and page are noted before the failing calls to show that a throw leaves the stack
    // untouched.
    const int depth = router->navigator()->depth();
    QWidget* shown = router->navigator()->top()->page;
    EXPECT_THROW(router->goNamed("settings"), std::invalid_argument);
    EXPECT_THROW(router->pushNamed("Nowhere"), std::invalid_argument);
    EXPECT_EQ(router->navigator()->depth(), depth);
    EXPECT_EQ(router->navigator()->top()->page, shown);
    EXPECT_EQ(router->namedLocation("Card"), QStringLiteral("/flip"));
}

// The start page and two pushes make a depth of 3; going home replaces the whole stack, so the
// depth is 1 and nothing is left to go back to.
TEST_F(RouterTest, GoHomeLeavesTheDashboardAlone) {
    router->pushNamed("Settings");
    router->pushNamed("toolbox");
    ASSERT_EQ(router->navigator()->depth(), 3);
    QCoro::waitFor(goHomePage(top()));
    EXPECT_EQ(router->navigator()->depth(), 1);
    EXPECT_EQ(topPage(), QStringLiteral("DashboardPageWidget"));
    EXPECT_EQ(router->location(), QStringLiteral("/dashboard"));
}

// At depth 2 the helper pops. At depth 1 there is nothing to pop to, so it goes to "/" and the top
// route becomes _initialize. A widget outside a router cannot be resolved and throws.
TEST_F(RouterTest, SafePopPopsOrGoesToTheRoot) {
    router->pushNamed("Settings");
    EXPECT_EQ(router->location(), QStringLiteral("/settings"));  // follows pushes
    safePop(top());
    EXPECT_EQ(router->navigator()->depth(), 1);
    EXPECT_EQ(topRoute(), QStringLiteral("PrivacyPage"));
    safePop(top());
    EXPECT_EQ(router->navigator()->depth(), 1);
    EXPECT_EQ(topRoute(), QStringLiteral("_initialize"));
    QWidget orphan;
    EXPECT_THROW(safePop(&orphan), std::logic_error);
}

class Watcher : public RouteAware {
public:
    void didPush() override { events << "push"; }
    void didPushNext() override { events << "pushNext"; }
    void didPopNext() override { events << "popNext"; }
    void didPop() override { events << "pop"; }
    QStringList events;
};

// Subscribing reports "push" at once for the page already shown. Covering it gives "pushNext" and
// uncovering it "popNext"; "pop" is absent because the watched page itself stays.
TEST_F(RouterTest, TheRouteObserverTellsOfCoveringAndUncovering) {
    Watcher w;
    routeObserver().subscribe(&w, router->navigator(), top());
    router->pushNamed("Settings");
    router->pop();
    EXPECT_EQ(w.events, (QStringList{"push", "pushNext", "popNext"}));
    // The observer was given the address of a local object, so it has to be unsubscribed before
    // the test returns.
    routeObserver().unsubscribe(&w);
    EXPECT_EQ(routeObserver().subscriberCount(), 0);
}

TEST(RouterParams, AllParamsLetTheExtraMapWin) {
    LWRouterState s;
    s.pathParameters.insert("a", "path");
    s.queryParameters.insert("a", "query");
    s.queryParameters.insert("b", "query");
    s.extra = QVariantMap{{"a", "extra"}};
    const QVariantMap all = s.allParams();
    EXPECT_EQ(all.value("a").toString(), QStringLiteral("extra"));
    EXPECT_EQ(all.value("b").toString(), QStringLiteral("query"));
    s.extra = QStringLiteral("not a map");
    EXPECT_TRUE(s.extraMap().isEmpty());
}

// A resolver turns the text of a query parameter into the value the page gets, and nullopt means
// it failed. "21" becomes 42, "bad" makes completion return false, and a state without "id" starts
// no future even though a resolver is registered.
TEST(RouterParams, AsyncParamsCompleteBeforeTheirPage) {
    LWRoute r;
    r.name = "p";
    r.path = "/p";
    r.asyncParams.insert("id", [](QString v) -> QCoro::Task<std::optional<QVariant>> {
        if (v == "bad") co_return std::nullopt;
        co_return QVariant(v.toInt() * 2);
    });
    QVariant seen;
    r.builder = [&seen](QWidget* parent, const LWParameters& params) {
        seen = params.futureParamValues.value("id");
        return new QLabel(parent);
    };
    auto withId = [](const char* id) {
        LWRouterState s;
        s.queryParameters.insert("id", id);
        return s;
    };
    LWParameters good(withId("21"), r.asyncParams);
    EXPECT_TRUE(good.hasFutures());
    EXPECT_TRUE(QCoro::waitFor(good.completeFutures()));
    EXPECT_EQ(good.futureParamValues.value("id").toInt(), 42);
    LWParameters bad(withId("bad"), r.asyncParams);
    EXPECT_FALSE(QCoro::waitFor(bad.completeFutures()));
    LWParameters none(LWRouterState{}, r.asyncParams);
    EXPECT_FALSE(none.hasFutures());

    QWidget parent;
    LWRouterState state;
    state.queryParameters.insert("id", "5");
    // Building through the route completes the futures before the builder runs, so the builder
    // already sees 10 for the "5" in the query.
    const LWPage page = r.toRoute().pageBuilder(&parent, state);
    ASSERT_NE(page.child, nullptr);
    EXPECT_EQ(seen.toInt(), 10);
}

TEST(RouterParams, WithoutNullsAndDeserializeParam) {
    // The entry without a value is dropped and the other two keep their order.
    const auto out =
        NavParamExtensions::withoutNulls({{"a", QStringLiteral("1")}, {"b", std::nullopt}, {"c", QStringLiteral("3")}});
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].first, QStringLiteral("a"));
    EXPECT_EQ(out[1].first, QStringLiteral("c"));
    EXPECT_EQ(deserializeParam(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_FALSE(deserializeParam(std::nullopt).has_value());
}

TEST_F(RouterTest, BuiltPagesAreShownAtTheirRoutes) {
    const std::pair<const char*, const char*> cases[] = {
        {"/dashboard", "DashboardPageWidget"},   {"/Oral2", "Oral2Widget"},
        {"/Composition2", "Composition2Widget"}, {"/OralAnswerTest2", "OralAnswerTest2Widget"},
        {"/settings", "SettingsWidget"},         {"/book", "PageShell"},
    };
    for (const auto& [path, page] : cases) {
        router->go(QString::fromLatin1(path));
        EXPECT_EQ(topPage(), QString::fromLatin1(page)) << path;
    }
}

}  // namespace
