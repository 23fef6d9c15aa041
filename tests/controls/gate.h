#pragma once
// A test's hand on an asynchronous handler: the handler awaits wait() and the
// test releases it with open() (or fail()).

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

#include <stdexcept>

namespace quillon::test {

class Gate : public QObject {
    Q_OBJECT
public:
    QCoro::Task<void> wait() {
        ++waiting;
        if (!opened_) co_await qCoro(this, &Gate::released);
        if (failing_) throw std::runtime_error("handler failed");
    }
    void open() {
        opened_ = true;
        emit released();
    }
    void fail() {
        failing_ = true;
        open();
    }
    int waiting = 0;

signals:
    void released();

private:
    bool opened_ = false;
    bool failing_ = false;
};

}  // namespace quillon::test
