/*
 * Sends each line to Qt's debug stream without added quotes.
 */
#include "app/loomwork/util/debug_log.h"

#include <QDebug>

namespace quillon {

void debugLog(const QString& line) { qDebug().noquote() << line; }

}  // namespace quillon
