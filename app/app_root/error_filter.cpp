/*
 * Sends uncaught errors through one process-wide filter and writes those it doesn't handle to the
 * critical log. An exception is first reduced to its message text, without a stack trace, and then
 * takes the same path as a text report.
 */
#include "app/app_root/error_filter.h"

#include <QDebug>

namespace quillon {

namespace {
PlatformErrorHook::Filter& installed() {
    static PlatformErrorHook::Filter f;
    return f;
}
}  // namespace

bool uncaughtErrorFilter(const QString& error, const QString& stackTrace) {
    auto mentions = [](const QString& s) {
        return s.contains(QLatin1String("_CustomPlatformViewState")) ||
               s.contains(QLatin1String("custom_platform_view"));
    };
    return mentions(error) || mentions(stackTrace);
}

void PlatformErrorHook::install(Filter filter) { installed() = std::move(filter); }
void PlatformErrorHook::uninstall() { installed() = nullptr; }
bool PlatformErrorHook::isInstalled() { return static_cast<bool>(installed()); }

bool PlatformErrorHook::report(const QString& error, const QString& stackTrace) {
    // The filter is tested before the call because invoking an empty std::function throws
    // std::bad_function_call.
    if (installed() && installed()(error, stackTrace)) return true;
    qCritical().noquote() << "Uncaught error:" << error;
    if (!stackTrace.isEmpty()) qCritical().noquote() << stackTrace;
    return false;
}

bool PlatformErrorHook::report(std::exception_ptr error) {
    try {
        // Rethrowing a null exception_ptr is undefined, so null skips the rethrow and ends in
        // false with nothing logged.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return report(QString::fromUtf8(e.what()));
    } catch (...) {
        return report(QStringLiteral("unknown error"));
    }
    return false;
}

}  // namespace quillon
