#pragma once
// One pupil of a room state, with the mascot, avatar and score the relay lists for them.

#include <QString>

#include <optional>

namespace quillon {

struct ClassroomStudent {
    QString name;
    QString packId = QStringLiteral("panda");
    std::optional<QString> avatarJson;
    qint64 score = 0;
    bool operator==(const ClassroomStudent&) const = default;
};

}  // namespace quillon
