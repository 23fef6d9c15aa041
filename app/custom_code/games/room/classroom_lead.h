#pragma once
// The room's lead as a room state lists it; its nickname is never empty.

#include <QString>

#include <optional>

namespace quillon {

struct ClassroomLead {
    QString nickname;
    QString packId = QStringLiteral("panda");
    std::optional<QString> avatarJson;
    qint64 score = 0;
    bool operator==(const ClassroomLead&) const = default;
};

}  // namespace quillon
