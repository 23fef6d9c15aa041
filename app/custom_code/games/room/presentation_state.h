#pragma once
// The state of the presentation paired with a room.

#include <QString>
#include <QStringList>

namespace quillon {

struct PresentationState {
    QString name;
    qint64 slideNumber = 0;
    qint64 totalSlides = 0;
    bool slideshowRunning = false;
    QStringList activityTypes;
    QStringList gameTypes;
    bool operator==(const PresentationState&) const = default;
};

}  // namespace quillon
