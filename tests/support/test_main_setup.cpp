#include "tests/support/test_main_setup.h"

#include "tests/support/test_watchdog.h"

#include <QStandardPaths>
#include <QtGlobal>

namespace quillon::test {

__attribute__((weak)) bool programPlaysMedia() { return false; }

void prepareTestProcess() {
    QStandardPaths::setTestModeEnabled(true);
    if (programPlaysMedia())
        qunsetenv("QUILLON_SILENT_MEDIA");
    else
        qputenv("QUILLON_SILENT_MEDIA", "1");
}

void watchTestProgram() {
    // A test program's whole run may take 600 s (CTest's limit); no single
    // test of ours takes more than a minute, nor a playback test 20 s.
    armTestWatchdog(programPlaysMedia() ? 90 : 300);
}

}  // namespace quillon::test
