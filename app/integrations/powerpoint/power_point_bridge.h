#pragma once
// The presentation bridge: on this platform there is no presentation add-in
// to talk to, so its initialisation completes at once and does nothing.

#include <QCoro/QCoroTask>

#include <memory>

namespace quillon {

class PowerPointBridge {
public:
    virtual ~PowerPointBridge() = default;
    virtual QCoro::Task<void> initialize() = 0;
};

class NoPowerPointBridge : public PowerPointBridge {
public:
    QCoro::Task<void> initialize() override { co_return; }
};

std::unique_ptr<PowerPointBridge> createPowerPointBridge();

}  // namespace quillon
