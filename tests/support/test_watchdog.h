#pragma once
// A watchdog for a test program: when one test, or the program's start or
// end, runs longer than its limit, it prints which and the stack of every
// thread (through gdb where it is installed, else each thread's own
// backtrace), reports the test failed and ends the program with status 3. A
// hang then costs a minute or two and says where it is, well before CTest's
// time-out would end the program without a word.
//
// The limit is multiplied by QUILLON_TEST_WAIT_SCALE, as the tests' waits;
// QUILLON_TEST_WATCHDOG_SECONDS sets it instead (0: no watchdog, for a run
// under a debugger).

namespace quillon::test {

void armTestWatchdog(int secondsPerTest);

}  // namespace quillon::test
