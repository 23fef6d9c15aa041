#pragma once
// The uncaught-error filter and the hook that errors nobody caught reach.
// Errors of the custom platform view are swallowed; every other error goes
// to the default report (a critical log line).

#include <QString>

#include <exception>
#include <functional>

namespace quillon {

// True ("handled") when the error or its stack trace mentions the custom platform view.
bool uncaughtErrorFilter(const QString& error, const QString& stackTrace);

class PlatformErrorHook {
public:
    using Filter = std::function<bool(const QString& error, const QString& stackTrace)>;
    static void install(Filter filter);
    static void uninstall();
    static bool isInstalled();
    // Runs the filter; when it does not handle the error, reports it the default way.
    // Answers whether the filter handled it.
    static bool report(const QString& error, const QString& stackTrace = {});
    static bool report(std::exception_ptr error);
};

}  // namespace quillon
