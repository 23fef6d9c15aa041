#pragma once
// What every test executable does before it makes its application object.

#include <QStandardPaths>

namespace quillon::test {

// Standard folders (documents, data, cache, ...) are the test folders, so no
// test writes into the user's real ones.
inline void prepareTestProcess() { QStandardPaths::setTestModeEnabled(true); }

}  // namespace quillon::test
