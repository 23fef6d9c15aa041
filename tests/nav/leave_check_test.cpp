// The system's back action asks the top page's leave check before it pops:
// a no keeps the page, a yes or no check at all pops it, the outermost check
// of a page speaks for it, and a second back while one is asking does nothing.

#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace quillon;

namespace {

// An answer given later, as a pupil answers a question.
class Answer : public QObject {
    Q_OBJECT
public:
    void give(bool leave) { Q_EMIT given(leave); }
Q_SIGNALS:
    void given(bool leave);
};

QCoro::Task<bool> waitFor(Answer* answer) {
    QCoro::Task<bool> given = qCoro(answer, &Answer::given);
    const bool leave = co_await std::move(given);
    co_return leave;
}

// The join form and the pupil room screen put themselves in each other's
// place: the page below stays, the replaced page goes, observers hear a pop
// and then a push onto the page below.
TEST(Navigator, ReplacingTheTopKeepsThePagesBelow) {
    struct Heard : NavigatorObserver {
        QStringList log;
        void didPush(const LWRouteInfo& r, const LWRouteInfo* p) override {
            log << QStringLiteral("push %1 over %2").arg(r.name, p ? p->name : QStringLiteral("-"));
        }
        void didPop(const LWRouteInfo& r, const LWRouteInfo* p) override {
            log << QStringLiteral("pop %1 to %2").arg(r.name, p ? p->name : QStringLiteral("-"));
        }
    } heard;
    LWNavigator navigator;
    navigator.addObserver(&heard);
    navigator.push(QStringLiteral("home"), new QWidget);
    QPointer<QWidget> form = new QWidget;
    navigator.push(QStringLiteral("form"), form);
    auto* screen = new QWidget;
    navigator.replaceTop(QStringLiteral("screen"), screen);
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.top()->name, QStringLiteral("screen"));
    EXPECT_EQ(navigator.routes().front().name, QStringLiteral("home"));
    EXPECT_EQ(navigator.currentWidget(), screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(heard.log, (QStringList{QStringLiteral("push home over -"), QStringLiteral("push form over home"),
                                      QStringLiteral("pop form to home"), QStringLiteral("push screen over home")}));
    navigator.removeObserver(&heard);
}

TEST(LeaveCheck, TheTopPagesCheckDecidesWhetherBackPops) {
    struct Case {
        const char* name;
        std::optional<bool> answer;  // none: the page has no check
        bool pops;
    } cases[] = {{"no check", std::nullopt, true}, {"says no", false, false}, {"says yes", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LWNavigator navigator;
        navigator.push(QStringLiteral("below"), new QWidget);
        auto* page = new QWidget;
        int asked = 0;
        if (c.answer) {
            const bool answer = *c.answer;
            LeaveCheck::install(new QWidget(page), [&asked, answer]() -> QCoro::Task<bool> {
                ++asked;
                co_return answer;
            });
        }
        navigator.push(QStringLiteral("top"), page);
        EXPECT_EQ(QCoro::waitFor(navigator.popAfterLeaveCheck()), c.pops);
        EXPECT_EQ(navigator.depth(), c.pops ? 1 : 2);
        EXPECT_EQ(asked, c.answer ? 1 : 0);
        // The only page left is never popped, and its check is not asked.
        if (c.pops) {
            EXPECT_FALSE(QCoro::waitFor(navigator.popAfterLeaveCheck()));
        }
    }
}

TEST(LeaveCheck, TheOutermostCheckSpeaksAndABackWhileAskingDoesNothing) {
    LWNavigator navigator;
    navigator.push(QStringLiteral("below"), new QWidget);
    auto* page = new QWidget;
    auto* inner = new QWidget(new QWidget(page));
    Answer answer;
    int innerAsked = 0;
    LeaveCheck::install(inner, [&innerAsked]() -> QCoro::Task<bool> {
        ++innerAsked;
        co_return true;
    });
    LeaveCheck::install(page, [&answer] { return waitFor(&answer); });
    navigator.push(QStringLiteral("top"), page);

    QCoro::Task<bool> first = navigator.popAfterLeaveCheck();
    EXPECT_TRUE(navigator.isAskingToLeave());
    EXPECT_FALSE(QCoro::waitFor(navigator.popAfterLeaveCheck()));  // still asking: nothing
    answer.give(false);
    EXPECT_FALSE(QCoro::waitFor(std::move(first)));
    EXPECT_EQ(navigator.depth(), 2);

    QCoro::Task<bool> second = navigator.popAfterLeaveCheck();
    answer.give(true);
    EXPECT_TRUE(QCoro::waitFor(std::move(second)));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(innerAsked, 0);
}

// A page that goes while its question is open is not followed by a pop of
// the page that is now on top.
TEST(LeaveCheck, APageGoneWhileAskingPopsNothingElse) {
    LWNavigator navigator;
    navigator.push(QStringLiteral("first"), new QWidget);
    navigator.push(QStringLiteral("second"), new QWidget);
    auto* page = new QWidget;
    Answer answer;
    LeaveCheck::install(page, [&answer] { return waitFor(&answer); });
    navigator.push(QStringLiteral("top"), page);
    QCoro::Task<bool> asking = navigator.popAfterLeaveCheck();
    navigator.pop();
    answer.give(true);
    EXPECT_FALSE(QCoro::waitFor(std::move(asking)));
    EXPECT_EQ(navigator.depth(), 2);
}

}  // namespace

#include "leave_check_test.moc"
