/*
 * Attaches a leave question to a widget and finds the one that speaks for a page. install deletes
 * a check that is the owner's direct child before adding the new one.
 */
#include "app/loomwork/nav/leave_check.h"

#include <QWidget>

#include <limits>

namespace quillon {

LeaveCheck::LeaveCheck(QWidget* owner, Ask ask) : QObject(owner), ask_(std::move(ask)) {
    setObjectName(QStringLiteral("leaveCheck"));
}

LeaveCheck* LeaveCheck::install(QWidget* owner, Ask ask) {
    if (!owner) return nullptr;
    delete owner->findChild<LeaveCheck*>(QString(), Qt::FindDirectChildrenOnly);
    return new LeaveCheck(owner, std::move(ask));
}

LeaveCheck* LeaveCheck::of(QWidget* page) {
    if (!page) return nullptr;
    LeaveCheck* best = nullptr;
    int bestDepth = std::numeric_limits<int>::max();
    for (LeaveCheck* check : page->findChildren<LeaveCheck*>()) {
        if (!check->ask_) continue;
        int depth = 0;
        // Counts the widgets between check and page: a check on the page itself has depth 0, one
        // on a control directly inside it depth 1. On a tie the first found stays.
        for (const QObject* o = check->parent(); o && o != page; o = o->parent()) ++depth;
        if (depth < bestDepth) {
            best = check;
            bestDepth = depth;
        }
    }
    return best;
}

}  // namespace quillon

#include "moc_leave_check.cpp"
