// Room frames as the relay reads them from a client. A frame that decodes
// must encode and decode back to the same object, and the typed lookups the
// room handlers make must never throw.

#include "relay/protocol/frame_reader.h"
#include "relay/protocol/frame_writer.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quillon::relay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodedFrame decoded = decodeFrame(quillon::fuzz::text(data, size));
    FUZZ_CHECK(decoded.object.has_value() != !decoded.error.empty());
    if (!decoded.object) return 0;
    const Json& frame = *decoded.object;
    FrameReader reader(frame);
    for (const char* key : {"action", "classroom_code", "host_token", "seat_token", "display_token", "nickname",
                            "avatar_json", "game_type", "sync_mode", "event", "to"})
        (void)reader.text(key);
    (void)reader.text("type", Need::required);
    (void)reader.integer("delta");
    (void)reader.integer("round_index");
    (void)reader.boolean("is_correct");
    for (const char* key : {"data", "state", "config", "command"}) {
        if (const Json* inner = reader.object(key)) {
            FrameReader nested(*inner);
            (void)nested.text("type", Need::required);
            (void)nested.integer("points");
        }
    }
    FUZZ_CHECK(reader.ok() != !reader.error().empty());

    const DecodedFrame back = decodeFrame(encodeFrame(frame));
    FUZZ_CHECK(back.object.has_value());
    FUZZ_CHECK(encodeFrame(*back.object) == encodeFrame(frame));
    return 0;
}
