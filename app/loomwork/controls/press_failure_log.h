#pragma once
// A press from the mouse or keyboard has nobody awaiting it: its failure is
// logged here (naming the control) instead of being lost.

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillon {

QCoro::Task<void> logPressFailure(QCoro::Task<void> press, QString control);

}  // namespace quillon
