#pragma once
// One line to the debug log, written as given (no quoting).

#include <QString>

namespace quillon {

void debugLog(const QString& line);

}  // namespace quillon
