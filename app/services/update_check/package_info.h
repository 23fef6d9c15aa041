#pragma once
// The running app's package information: its version text and build number.

#include <QString>

namespace quillon {

struct PackageInfo {
    QString version;
    QString buildNumber;

    // The build number as a whole number; 0 when it is not one.
    long long buildNumberValue() const;

    // This build's version and build number (set when the app is built).
    static PackageInfo current();
};

}  // namespace quillon
