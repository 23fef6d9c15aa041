/*
 * Supplies the version and build number compiled in through macros, with zero fallbacks when the
 * build defines none.
 */
#include "app/services/update_check/package_info.h"

#ifndef QUILLON_APP_VERSION
#define QUILLON_APP_VERSION "0.0.0"
#endif
#ifndef QUILLON_APP_BUILD_NUMBER
#define QUILLON_APP_BUILD_NUMBER "0"
#endif

namespace quillon {

// " 42 " gives 42; "12b", empty or overflowing text gives 0.
long long PackageInfo::buildNumberValue() const {
    bool ok = false;
    const long long v = buildNumber.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

PackageInfo PackageInfo::current() {
    return {QStringLiteral(QUILLON_APP_VERSION), QStringLiteral(QUILLON_APP_BUILD_NUMBER)};
}

}  // namespace quillon
