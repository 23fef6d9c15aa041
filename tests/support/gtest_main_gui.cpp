/*
 * Runs the tests under a QApplication, for programs that use widgets.
 */
#include "tests/support/test_main_setup.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A platform that is already set wins, so the tests can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    quillon::test::prepareTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    quillon::test::watchTestProgram();
    return RUN_ALL_TESTS();
}
