#pragma once
// Comparing a running version and build with the latest ones of a manifest.

#include <QString>

#include <array>

namespace quillon {

// The first three dotted parts as whole numbers: a part that is not a whole
// number counts as 0, missing parts as 0, parts after the third are ignored.
std::array<long long, 3> versionParts(const QString& version);

// True when the latest version is newer than the running one: the first
// differing part of the three decides (as numbers, not as text); with equal
// parts, a higher latest build number does.
bool isNewerVersion(const QString& currentVersion, long long currentBuild, const QString& latestVersion,
                    long long latestBuild);

}  // namespace quillon
