/*
 * Suspends the awaiting coroutine for the duration while the event loop runs on.
 */
#include "app/custom_code/actions/playback/real_playback_timer.h"

#include <QCoro/QCoroTimer>

namespace quillon {

QCoro::Task<> RealPlaybackTimer::sleep(std::chrono::milliseconds duration) { co_await QCoro::sleepFor(duration); }

}  // namespace quillon
