#pragma once
// The app's frame clock: a 16 ms timer on the UI thread that runs only while
// someone listens.

#include "app/custom_code/games/frame/frame_clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <map>

namespace quillon {

class SystemFrameClock : public FrameClock {
public:
    SystemFrameClock();
    long long nowMs() const override { return elapsed_.elapsed(); }
    Id subscribe(Tick tick) override;
    void unsubscribe(Id id) override;

private:
    void tick();
    QTimer timer_;
    QElapsedTimer elapsed_;
    std::map<Id, Tick> ticks_;
    Id nextId_ = 1;
};

}  // namespace quillon
