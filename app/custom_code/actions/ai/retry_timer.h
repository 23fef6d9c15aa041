#pragma once
// The pause between attempts of an AI call goes through this interface, so
// tests count and skip the pauses instead of sleeping.

#include <QCoro/QCoroTask>

#include <chrono>

namespace quillon {

class RetryTimer {
public:
    virtual ~RetryTimer() = default;
    virtual QCoro::Task<> pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace quillon
