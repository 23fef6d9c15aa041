/*
 * Splits versions into three numbers and compares them from left to right, with the build number
 * as the tie-break.
 */
#include "app/services/update_check/version_compare.h"

#include <QStringList>

namespace quillon {

std::array<long long, 3> versionParts(const QString& version) {
    std::array<long long, 3> parts{0, 0, 0};
    const QStringList pieces = version.split(QLatin1Char('.'));
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const long long v = pieces[i].toLongLong(&ok);
        // "1.2.3-beta" gives 1, 2, 0, because "3-beta" fails to convert as a whole.
        parts[size_t(i)] = ok ? v : 0;
    }
    return parts;
}

bool isNewerVersion(const QString& currentVersion, long long currentBuild, const QString& latestVersion,
                    long long latestBuild) {
    const auto current = versionParts(currentVersion);
    const auto latest = versionParts(latestVersion);
    // 1.10.0 beats 1.9.5: the second parts differ, and 10 > 9.
    for (size_t i = 0; i < 3; ++i)
        if (current[i] != latest[i]) return latest[i] > current[i];
    return currentBuild < latestBuild;
}

}  // namespace quillon
