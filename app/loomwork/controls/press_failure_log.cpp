/*
 * Awaits a press and turns whatever it throws into a log line, so nothing is rethrown.
 */
#include "app/loomwork/controls/press_failure_log.h"

#include "app/loomwork/util/debug_log.h"

#include <exception>

namespace quillon {

// Both arguments are taken by value because the coroutine can outlive the caller's statement.
QCoro::Task<void> logPressFailure(QCoro::Task<void> press, QString control) {
    try {
        co_await std::move(press);
    } catch (const std::exception& e) {
        debugLog(QStringLiteral("[%1] press handler failed: %2").arg(control, QString::fromUtf8(e.what())));
    } catch (...) {
        debugLog(QStringLiteral("[%1] press handler failed").arg(control));
    }
}

}  // namespace quillon
