#pragma once
// ContentClock on the system clock and QTimer: the one the app uses.

#include "app/backend/content/content_clock.h"

namespace quillon {

class SystemContentClock : public ContentClock {
public:
    QDateTime nowUtc() const override;
    std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
};

}  // namespace quillon
