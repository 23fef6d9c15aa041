#pragma once
// The video question clock of the running program: the system's time.

#include "app/custom_code/actions/video/video_question_clock.h"

#include <QDateTime>

namespace quillon {

class SystemVideoQuestionClock : public VideoQuestionClock {
public:
    qint64 nowMillis() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

}  // namespace quillon
