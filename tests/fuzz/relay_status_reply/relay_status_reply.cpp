// The relay's answer to the classroom status poll: active only when it is an
// object whose "active" is true.

#include "app/custom_code/games/room/classroom_session_service.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<bool> active = quillon::readRelayStatusReply(body);
    FUZZ_CHECK(!active || !*active || body.contains("active"));
    return 0;
}
