#pragma once
// The root navigator: a stack of pages, the top one shown. The router puts
// its pages here, and code outside the router may push plain named pages
// (the classroom screen) and pop them. Popped pages are deleted.
//
// Observers hear of every push and pop (with the route below); NavigatorKey
// reaches the navigator from anywhere. The system's back action goes through
// popAfterLeaveCheck, which lets the top page's leave check (leave_check.h)
// keep it.

#include "app/loomwork/nav/lw_route.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

#include <functional>
#include <vector>

namespace quillon {

class LWNavigator;

// One entry of the stack, as observers see it.
struct LWRouteInfo {
    int id = 0;
    QString name;      // the route name; empty for an unnamed page
    QString location;  // the router location; empty for a page pushed outside the router
    QWidget* page = nullptr;
};

class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(const LWRouteInfo& route, const LWRouteInfo* previous) = 0;
    virtual void didPop(const LWRouteInfo& route, const LWRouteInfo* previous) = 0;
};

class LWNavigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit LWNavigator(QWidget* parent = nullptr);
    ~LWNavigator() override;

    // Wraps each page in a frame before it goes on the stack (identity when unset).
    void setPageWrapper(std::function<QWidget*(QWidget* page)> wrapper) { wrapper_ = std::move(wrapper); }
    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

    // Pushes a page under a route name; the navigator owns it. Answers the route id.
    int push(const QString& name, QWidget* page, const QString& location = {});
    // Pops the top page unless it is the only one; answers whether it popped.
    bool pop();
    bool canPop() const { return entries_.size() > 1; }
    // The system's back action: pops the top page once its leave check (if
    // any) agrees, and only while that page is still the top one. A second
    // call while a check is still asking does nothing. Answers whether it popped.
    QCoro::Task<bool> popAfterLeaveCheck();
    bool isAskingToLeave() const { return askingToLeave_; }
    // Pops while the predicate is false for the top route and the top is not the first route.
    void popUntil(const std::function<bool(const LWRouteInfo& top)>& predicate);
    // Puts a page in place of the top one (which is deleted), as one change of
    // the stack: observers hear of the pop and then of the push. On an empty
    // stack it pushes. Answers the new route's id.
    int replaceTop(const QString& name, QWidget* page, const QString& location = {});
    // Replaces the whole stack with one page.
    int replaceAll(const QString& name, QWidget* page, const QString& location = {});

    std::vector<LWRouteInfo> routes() const;
    const LWRouteInfo* top() const { return entries_.empty() ? nullptr : &entries_.back().info; }
    int depth() const { return static_cast<int>(entries_.size()); }
    // The route holding the widget (the page or anything inside it); none when it is not on the stack.
    const LWRouteInfo* routeOf(const QWidget* widget) const;

Q_SIGNALS:
    void stackChanged();

private:
    struct Entry {
        LWRouteInfo info;
        QWidget* frame = nullptr;
    };
    QWidget* frameFor(QWidget* page);
    void popTop();
    std::vector<Entry> entries_;
    std::vector<NavigatorObserver*> observers_;
    std::function<QWidget*(QWidget*)> wrapper_;
    int nextId_ = 1;
    bool askingToLeave_ = false;
};

// Reaches the root navigator from outside the view tree.
class NavigatorKey {
public:
    LWNavigator* currentState() const { return navigator_.data(); }
    void attach(LWNavigator* navigator) { navigator_ = navigator; }

private:
    QPointer<LWNavigator> navigator_;
};

}  // namespace quillon
