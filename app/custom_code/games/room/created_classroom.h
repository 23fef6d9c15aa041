#pragma once
// What the relay gave a lead for a new room. The tokens are secrets: they
// are stored and echoed, never logged or shown except the display PIN.

#include <QString>

namespace quillon {

struct CreatedClassroom {
    QString classroomCode;
    QString displayToken;  // empty when the relay gave none
    QString hostToken;
};

}  // namespace quillon
