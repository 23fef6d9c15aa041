#pragma once
// Drives every Qt animation (QVariantAnimation, QPropertyAnimation) from a
// clock the test steps, while it lives: no animation moves unless the test
// says how much time passed, so widths and colours part-way through an
// animation are checked at an exact moment rather than after some real time.

#include <QAbstractAnimation>
#include <QCoreApplication>

namespace quillon::test {

class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    // Moves the animation clock on by ms, updates every running animation and
    // lets the widgets take their new sizes.
    void step(int ms) {
        // Animations started since the last step join the clock on a queued call: let it run first.
        QCoreApplication::processEvents();
        now_ += ms;
        advance();
        QCoreApplication::processEvents();
    }
    qint64 elapsed() const override { return now_ - startedAt_; }

protected:
    void start() override {
        startedAt_ = now_;
        QAnimationDriver::start();
    }

private:
    qint64 now_ = 0;
    qint64 startedAt_ = 0;
};

}  // namespace quillon::test
