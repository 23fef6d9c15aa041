#pragma once
// Asks a discard question in a small window-modal box whose keeping answer
// is the default (Return and Escape keep the work). Callers ask only when
// there is something to lose.

#include "app/loomwork/util/discard_question.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace quillon {

// Opens the question over the context's window; true when the user chose to
// discard, false when they kept the work or the box went away.
QCoro::Task<bool> askToDiscard(QWidget* context, DiscardQuestion question);

}  // namespace quillon
