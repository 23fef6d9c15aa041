#pragma once
// The waits of the playback service (the 700 ms slot of a syllable in a
// sequence) go through this interface, so tests step time instead of sleeping.

#include <QCoro/QCoroTask>

#include <chrono>

namespace quillon {

class PlaybackTimer {
public:
    virtual ~PlaybackTimer() = default;
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
};

}  // namespace quillon
