#pragma once
// Awaiting the end of an object: `UntilDestroyed gone(page); co_await gone;`
// resumes once the object is gone, on a queued call of the application
// (never inside the object's destructor), or at once when it is gone
// already. Waiting on the object's own destroyed signal through a queued
// connection would never resume: a call queued to an object that is being
// destroyed is dropped with it.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <coroutine>

namespace quillon {

class UntilDestroyed {
public:
    explicit UntilDestroyed(QObject* object) : object_(object) {}

    bool await_ready() const { return object_.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) {
        QObject::connect(
            object_.data(), &QObject::destroyed, QCoreApplication::instance(),
            [handle] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const {}

private:
    QPointer<QObject> object_;
};

}  // namespace quillon
