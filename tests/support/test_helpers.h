#pragma once
// Small helpers shared by all tests.

#include <QString>

#include <functional>

namespace quillon::test {

// Processes events until the predicate holds or the time runs out; answers the predicate.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);

// The source tree (for fixtures) and the program folder of the build.
QString sourceDir();
QString binDir();

}  // namespace quillon::test
