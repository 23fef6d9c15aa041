#pragma once
// What every test executable does before it makes its application object.

namespace quillon::test {

// Whether the program's tests are about playback: false, unless the program
// links plays_media.cpp (quillon_add_test's PLAYS_MEDIA), whose answer wins.
bool programPlaysMedia();

// Standard folders (documents, data, cache, ...) are the test folders, so no
// test writes into the user's real ones. Media play through the silent
// players (app/media_devices/silent_media.h) unless the program is about
// playback, so that no other test starts a media pipeline.
void prepareTestProcess();

// After GoogleTest has read its arguments: the watchdog (test_watchdog.h),
// tighter for the programs about playback, whose back-end may hang.
void watchTestProgram();

}  // namespace quillon::test
