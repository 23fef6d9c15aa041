#pragma once
// A content clock whose time moves only when advance() is called, so tests
// check the waits and time limits without waiting for them.

#include "app/backend/content/content_clock.h"

#include <QList>
#include <QPointer>

namespace quillon::test {

class ManualContentClock : public ContentClock {
public:
    QDateTime nowUtc() const override { return start_.addMSecs(elapsed_.count()); }
    std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;

    // Moves time forward and fires, in due order, every live timer that falls due.
    void advance(std::chrono::milliseconds step);
    std::chrono::milliseconds elapsed() const { return elapsed_; }
    int pendingCount() const;

private:
    struct Entry {
        std::chrono::milliseconds due;
        QPointer<QObject> handle;
        std::function<void()> onTimeout;
    };
    QList<Entry> entries_;
    QDateTime start_ = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    std::chrono::milliseconds elapsed_{0};
};

}  // namespace quillon::test
