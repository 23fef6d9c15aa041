// A relay's store text (its file, or a room's entry in Redis) as the relay
// reads it back at start or when it takes a room over. Decoding never
// throws and gives items or a reason; each item either comes back as a room
// or a quiz or is refused with a reason; what came back gives a snapshot
// that restores, in a fresh relay, to the very same snapshot.

#include <string>

#include "relay/server/store_text.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quillon::relay;

namespace {

// The rooms and quizzes of one relay, at a fixed time.
struct StoreFuzzRelay {
    StoreFuzzRelay() { clock.advance(5'000'000); }
    RelayService* part(const std::string& kind) {
        if (kind == "room") return &rooms;
        if (kind == "quiz") return &quizzes;
        return nullptr;
    }
    RelaySettings settings;
    ManualRelayClock clock;
    SecretSource secrets;
    JoinRateLimiter limiter{20, 10'000};
    RoomService rooms{settings, clock, secrets, limiter};
    QuizService quizzes{settings, clock, secrets, limiter};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto stored = decodeStoreText(quillon::fuzz::text(data, size), &error);
    FUZZ_CHECK(stored.has_value() == error.empty());
    if (!stored) return 0;
    StoreFuzzRelay relay;
    for (const StoredItem& item : stored->items) {
        FUZZ_CHECK(!item.kind.empty() && !item.code.empty() && item.snapshot.is_object());
        RelayService* part = relay.part(item.kind);
        if (!part) continue;
        std::string why;
        if (!part->restore(item.snapshot, &why)) {
            FUZZ_CHECK(!why.empty());
            continue;
        }
        const std::string code = item.snapshot.at("code").get<std::string>();
        FUZZ_CHECK(part->holdsCode(code));
        const Json first = part->snapshot(code);
        FUZZ_CHECK(first.is_object());
        StoreFuzzRelay again;
        RelayService* other = again.part(item.kind);
        std::string whyNot;
        FUZZ_CHECK(other->restore(first, &whyNot));
        FUZZ_CHECK(other->snapshot(code) == first);
    }
    return 0;
}
