/*
 * Turns a dialog's finished or destroyed signal, whichever comes first, into a single done signal
 * that a coroutine can await.
 */
#include "app/loomwork/controls/dialog_waiter.h"

#include <QCoro/QCoroSignal>

namespace quillon {

DialogWaiter::DialogWaiter(QDialog* dialog) {
    if (!dialog) {
        done_ = true;
        return;
    }
    connect(dialog, &QDialog::finished, this, [this](int r) { finish(r); });
    connect(dialog, &QObject::destroyed, this, [this] { finish(QDialog::Rejected); });
}

void DialogWaiter::finish(int result) {
    // A dialog deleted on close sends destroyed after finished; the first result must stand.
    if (done_) return;
    done_ = true;
    result_ = result;
    emit done();
}

QCoro::Task<int> waitForDialog(QDialog* dialog) {
    DialogWaiter waiter(dialog);
    // A null dialog is done from the constructor on, so no signal would come to end the wait.
    if (!waiter.isDone()) co_await qCoro(&waiter, &DialogWaiter::done);
    co_return waiter.result();
}

}  // namespace quillon

#include "moc_dialog_waiter.cpp"
