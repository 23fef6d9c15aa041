/*
 * Suspends the awaiting coroutine for the duration without blocking its thread.
 */
#include "app/custom_code/actions/ai/real_retry_timer.h"

#include <QCoro/QCoroTimer>

namespace quillon {

QCoro::Task<> RealRetryTimer::pause(std::chrono::milliseconds duration) { co_await QCoro::sleepFor(duration); }

}  // namespace quillon
