#pragma once
// Awaiting a dialog without blocking: completes with the dialog's result when
// it finishes, or with Rejected when it is destroyed first. The waiter lives
// in the awaiting coroutine, never in the dialog, so a dialog deleted on
// close cannot strand the awaiter.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QObject>

namespace quillon {

class DialogWaiter : public QObject {
    Q_OBJECT
public:
    explicit DialogWaiter(QDialog* dialog);
    bool isDone() const { return done_; }
    int result() const { return result_; }

signals:
    void done();

private:
    void finish(int result);
    bool done_ = false;
    int result_ = QDialog::Rejected;
};

// Waits for the (already open) dialog to finish; answers its result.
QCoro::Task<int> waitForDialog(QDialog* dialog);

}  // namespace quillon
