#pragma once
// The clock the video question services read: it names the downloaded
// video's temporary file and dates cache entries. Taken through the
// constructors, so tests set the time.

#include <QtGlobal>

namespace quillon {

class VideoQuestionClock {
public:
    virtual ~VideoQuestionClock() = default;
    // Milliseconds since the epoch.
    virtual qint64 nowMillis() const = 0;
};

}  // namespace quillon
