#pragma once
// The retry pause of the running app: a single-shot timer on the UI thread's
// event loop, so the screen stays responsive while an AI call waits to retry.

#include "app/custom_code/actions/ai/retry_timer.h"

namespace quillon {

class RealRetryTimer : public RetryTimer {
public:
    QCoro::Task<> pause(std::chrono::milliseconds duration) override;
};

}  // namespace quillon
