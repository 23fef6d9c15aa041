/*
 * Runs the tests under a QCoreApplication, for programs that need no windows.
 */
#include "tests/support/test_main_setup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    quillon::test::prepareTestProcess();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    quillon::test::watchTestProgram();
    return RUN_ALL_TESTS();
}
