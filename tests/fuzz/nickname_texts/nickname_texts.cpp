// Nicknames and other texts as peers send them to the relay: any bytes, also
// ones the frame decoder would not pass. The checks must never fail on them,
// a trimmed text is a part of the text, and a name's key does not change
// when white space is added around it.

#include <string>

#include "relay/server/text_checks.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quillon::relay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = quillon::fuzz::text(data, size);
    (void)codePoints(text);
    (void)hasControl(text);
    (void)hasInvisible(text);
    const std::string_view inner = trimmed(text);
    FUZZ_CHECK(inner.data() >= text.data() && inner.data() + inner.size() <= text.data() + text.size());
    FUZZ_CHECK(trimmed(inner) == inner);
    const std::string key = nameKey(text);
    FUZZ_CHECK(nameKey(" \u3000" + std::string(text) + "\u00a0") == key);
    FUZZ_CHECK(sameName(text, inner));
    (void)nicknameProblem(inner, 32);
    return 0;
}
