#pragma once
// Switching a character record's stroke animation.

#include "app/backend/schema/structs/zi_data_struct.h"

#include <qcoro/qcorotask.h>

namespace quillon {

// Negates isAnimationEnabled (absent counts as false) in the shared record,
// so every holder of it sees the change.
QCoro::Task<void> toggleZiAnimationAction(ZiDataStruct zi);

}  // namespace quillon
