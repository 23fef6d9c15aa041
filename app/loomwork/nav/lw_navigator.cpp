/*
 * Keeps a stack of pages in step with the widgets of a QStackedWidget and tells observers of each
 * push and pop. The public operations are built from push and popTop; popTop leaves stackChanged
 * to its callers, so an operation that pops several pages emits it once, at its end.
 * popAfterLeaveCheck may wait for an answer between choosing the page and popping it, so it checks
 * the state again afterwards.
 */
#include "app/loomwork/nav/lw_navigator.h"

#include "app/loomwork/nav/leave_check.h"

#include <algorithm>
#include <exception>

namespace quillon {

LWNavigator::LWNavigator(QWidget* parent) : QStackedWidget(parent) { setObjectName(QStringLiteral("LWNavigator")); }

LWNavigator::~LWNavigator() = default;

void LWNavigator::addObserver(NavigatorObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void LWNavigator::removeObserver(NavigatorObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

QWidget* LWNavigator::frameFor(QWidget* page) {
    QWidget* frame = wrapper_ ? wrapper_(page) : page;
    return frame ? frame : page;
}

int LWNavigator::push(const QString& name, QWidget* page, const QString& location) {
    if (!page) page = new QWidget();
    Entry e;
    e.info = LWRouteInfo{nextId_++, name, location, page};
    e.frame = frameFor(page);
    addWidget(e.frame);
    setCurrentWidget(e.frame);
    const LWRouteInfo* previous = entries_.empty() ? nullptr : &entries_.back().info;
    // A copy, because previous points into entries_ and the push_back below may move its elements.
    const LWRouteInfo before = previous ? *previous : LWRouteInfo{};
    const bool hadPrevious = previous != nullptr;
    entries_.push_back(e);
    const LWRouteInfo pushed = e.info;
    // Goes through a copy of the list, so an observer may add or remove observers while it is
    // being told.
    for (NavigatorObserver* o : std::vector<NavigatorObserver*>(observers_))
        o->didPush(pushed, hadPrevious ? &before : nullptr);
    Q_EMIT stackChanged();
    return pushed.id;
}

// Requires a non-empty stack.
void LWNavigator::popTop() {
    Entry e = entries_.back();
    entries_.pop_back();
    removeWidget(e.frame);
    if (!entries_.empty()) setCurrentWidget(entries_.back().frame);
    const LWRouteInfo now = entries_.empty() ? LWRouteInfo{} : entries_.back().info;
    for (NavigatorObserver* o : std::vector<NavigatorObserver*>(observers_))
        o->didPop(e.info, entries_.empty() ? nullptr : &now);
    // Deferred and placed after the observers, so they still see a live page, and a page may pop
    // itself from its own handler.
    e.frame->deleteLater();
}

bool LWNavigator::pop() {
    if (!canPop()) return false;
    popTop();
    Q_EMIT stackChanged();
    return true;
}

QCoro::Task<bool> LWNavigator::popAfterLeaveCheck() {
    // A second back action while a question is open is refused rather than asked again.
    if (!canPop() || askingToLeave_) co_return false;
    QPointer<LWNavigator> self(this);
    const int id = entries_.back().info.id;
    if (LeaveCheck* check = LeaveCheck::of(entries_.back().frame)) {
        // A copy: the check may go with its page while the question is open.
        const LeaveCheck::Ask ask = check->asker();
        askingToLeave_ = true;
        bool leave = false;
        try {
            QCoro::Task<bool> asking = ask();
            leave = co_await std::move(asking);
        } catch (const std::exception&) {
            leave = false;  // a question that fails keeps the page
        }
        // The navigator may have been destroyed during the wait, so no member may be touched
        // before this test.
        if (!self) co_return false;
        askingToLeave_ = false;
        if (!leave) co_return false;
    }
    // The stack may have changed meanwhile: if page 5 was asked about and page 6 has been pushed
    // since, the ids differ and nothing is popped.
    if (!canPop() || entries_.back().info.id != id) co_return false;
    popTop();
    Q_EMIT stackChanged();
    co_return true;
}

void LWNavigator::popUntil(const std::function<bool(const LWRouteInfo&)>& predicate) {
    bool changed = false;
    // The bottom page stays even when the predicate accepts none.
    while (entries_.size() > 1 && !predicate(entries_.back().info)) {
        popTop();
        changed = true;
    }
    if (changed) Q_EMIT stackChanged();
}

int LWNavigator::replaceTop(const QString& name, QWidget* page, const QString& location) {
    // Observers see a pop and then a push, while stackChanged comes once, from push. On an empty
    // stack this is a plain push.
    if (!entries_.empty()) popTop();
    return push(name, page, location);
}

int LWNavigator::replaceAll(const QString& name, QWidget* page, const QString& location) {
    while (!entries_.empty()) popTop();
    return push(name, page, location);
}

std::vector<LWRouteInfo> LWNavigator::routes() const {
    std::vector<LWRouteInfo> out;
    for (const Entry& e : entries_) out.push_back(e.info);
    return out;
}

// Climbs from the widget to the nearest page or frame on the stack. The pointer leads into
// entries_, so it must not be kept across a push or pop.
const LWRouteInfo* LWNavigator::routeOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        for (const Entry& e : entries_)
            if (e.frame == w || e.info.page == w) return &e.info;
    return nullptr;
}

}  // namespace quillon

#include "moc_lw_navigator.cpp"
