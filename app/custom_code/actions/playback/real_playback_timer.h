#pragma once
// The playback service's timer in the running app: waits on the UI thread's
// event loop (a single-shot timer), never blocking it.

#include "app/custom_code/actions/playback/playback_timer.h"

namespace quillon {

class RealPlaybackTimer : public PlaybackTimer {
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
};

}  // namespace quillon
