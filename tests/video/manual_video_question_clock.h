#pragma once
// A video question clock that stands still until a test moves it.

#include "app/custom_code/actions/video/video_question_clock.h"

namespace quillon::test {

class ManualVideoQuestionClock : public VideoQuestionClock {
public:
    qint64 nowMillis() const override { return now_; }
    void set(qint64 millis) { now_ = millis; }

private:
    qint64 now_ = 1767225600000;  // 2026-01-01T00:00:00Z
};

}  // namespace quillon::test
