// Linked into the test programs whose tests are about playback
// (quillon_add_test's PLAYS_MEDIA): they play through Qt Multimedia.
#include "tests/support/test_main_setup.h"

namespace quillon::test {

bool programPlaysMedia() { return true; }

}  // namespace quillon::test
