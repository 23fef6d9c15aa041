#pragma once
// Small helpers shared by all tests.

#include <QString>

#include <cstdint>
#include <functional>

namespace quillon::test {

// Processes events until the predicate holds or the time runs out (times
// QUILLON_TEST_WAIT_SCALE, for builds that run slower); answers the predicate.
// The default only guards against a hang: a wait ends as soon as its outcome
// is there, and a machine loaded by a parallel suite may take seconds to
// start a relay room. A wait that expects nothing to happen names its time.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 20000);

// Processes events for the given time, whatever QUILLON_TEST_WAIT_SCALE says:
// a pause that lets short animations run their course, not a wait for an
// outcome, so a slower build gains nothing by making it longer.
void pauseFor(int ms);

// The handshake time-out of a relay a test starts. A device meets the
// relay's 5 s; a test process on a machine loaded by a parallel suite, whose
// thread may be busy drawing, does not always, and its socket is then cut
// before it opens.
inline constexpr std::int64_t kTestRelayHandshakeMs = 60'000;
inline constexpr int kTestRelayHandshakeSeconds = 60;

// Turns the event loop a few times without waiting for time: what was posted
// (layouts, deferred deletes, queued calls, zero-time timers) runs, and what
// that posts in turn. For a check that something stays true once the loop
// has turned, and for pictures of a window whose new parts show on the next
// turn.
void turnEventLoop(int turns = 3);

// The source tree (for fixtures) and the program folder of the build.
QString sourceDir();
QString binDir();

// Where a test keeps a picture it renders for people to look at: a file of the
// given name (subfolders allowed) in the pictures folder under the build,
// made as needed. Never beside the test binaries.
QString picturePath(const QString& name);

}  // namespace quillon::test
