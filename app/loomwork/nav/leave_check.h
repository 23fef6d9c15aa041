#pragma once
// A page's say in whether the system's back action (Escape, the back key,
// the mouse's back button) may leave it. A check belongs to a widget on the
// page (the page itself or a control inside it) and lives as long as that
// widget. The navigator asks the outermost check of its top page before it
// pops that page, and pops only on a yes (see LWNavigator::popAfterLeaveCheck);
// a page without a check leaves at once. Buttons a page draws itself keep
// their own rules.

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class QWidget;

namespace quillon {

class LeaveCheck : public QObject {
    Q_OBJECT
public:
    // Answers whether the page may be left now; it may ask the pupil first.
    using Ask = std::function<QCoro::Task<bool>()>;

    // Gives owner a check (replacing one it had); the check is owner's child.
    static LeaveCheck* install(QWidget* owner, Ask ask);
    // The outermost check on page (the one nearest to it), or none.
    static LeaveCheck* of(QWidget* page);

    const Ask& asker() const { return ask_; }

private:
    LeaveCheck(QWidget* owner, Ask ask);
    Ask ask_;
};

}  // namespace quillon
