#!/usr/bin/env python3
"""Fails on a test that waits for time instead of for an outcome: a sleep
written as a wait for something that never comes (waitUntil with a predicate
that returns false), Qt Test's qWait or qSleep, a thread's sleep, or the
helpers' pauseFor. A slow fault passes such a wait, and a loaded machine fails
it. Step an injected clock instead, or wait for the outcome and check that it
holds once the event loop has turned (test::turnEventLoop). The files below
keep a wall-time wait for a reason they name.

usage: check_test_waits.py TESTS_FOLDER | --fixture FILE
  (exit status 1 on a finding; --fixture checks that the findings on FILE
  are exactly the lines it marks "expect: sleep")
"""

import os
import re

import cpp_scan

ALLOWED = {
    # The waiting helpers themselves, and the watchdog's wait for gdb.
    "support/test_helpers.h",
    "support/test_helpers.cpp",
    "support/test_watchdog.cpp",
    # A writer thread that stalls on purpose, and a poll of a pipe without an event loop.
    "fftools/stalled_input_test.cpp",
    # Kills a child process at points spread over one game's measured time.
    "progress/progress_crash_test.cpp",
    # The relay's own real-time bounds (its handshake limit, the CPU that 2000 idle sockets cost).
    "relay/relay_socket_bounds_test.cpp",
    # Lets the screens' page transitions run before the next screen is taken.
    "screens/gallery_quiz_views.cpp",
}

SLEEP = re.compile(
    r"\bwaitUntil\s*\(\s*\[[^\]]*\]\s*(?:\(\s*\))?\s*(?:->\s*bool\s*)?\{\s*return\s+false\s*;\s*\}"
    r"|\bqWait\s*\(|\bqSleep\s*\(|\bsleep_for\s*\(|\bmsleep\s*\(|\busleep\s*\(|\bpauseFor\s*\(")


def main(root=None, fixture=None):
    if fixture:
        files = [(fixture, fixture)]
    else:
        files = [(p, os.path.relpath(p, root).replace(os.sep, "/")) for p in cpp_scan.sources([root])]
    found, count = set(), 0
    for path, rel in files:
        if rel in ALLOWED:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = cpp_scan.blank(f.read())
        for m in SLEEP.finditer(text):
            line = cpp_scan.line_of(text, m.start())
            found.add((line, "sleep"))
            count += 1
            if not fixture:
                print("%s:%d: a wait for time (%s); step the test's clock or wait for the outcome"
                      % (rel, line, m.group(0).split("(")[0].strip()))
    if fixture:
        return cpp_scan.fixture_verdict(fixture, found)
    if count:
        print("%d wait%s for time in the tests" % (count, "" if count == 1 else "s"))
    return 1 if count else 0


if __name__ == "__main__":
    cpp_scan.run_over_folder(main, __doc__)
