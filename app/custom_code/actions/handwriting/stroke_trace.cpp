/*
 * Sends trace lines to Qt's debug output, with noquote preventing added quotes and escapes.
 */
#include "app/custom_code/actions/handwriting/stroke_trace.h"

#include <QDebug>

namespace quillon {

StrokeTrace StrokeTrace::toDebugLog() {
    return StrokeTrace([](const QString& text) { qDebug().noquote() << text; });
}

}  // namespace quillon
