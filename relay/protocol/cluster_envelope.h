#pragma once
// What relays send each other over Redis pub/sub: envelopes that carry
// client frames along links between the relay that holds a client's socket
// (the link's near end) and the relay where its room or quiz lives (its
// owner). Each relay listens on a channel of its own; an envelope names the
// relay that sent it and, item by item, the links it concerns, which the
// near end numbers.
//
// Item kinds towards the owner: `frame` (a client frame, with the client's
// address) and `leave` (the socket closed or went elsewhere). Towards the
// near end: `reply` (a frame for the sockets of its links: one item serves
// every link a room's fan-out reaches), `close` (the owner closed the
// member, with a reason) and `allow` (the socket may now send frames this
// large).
//
// One envelope holds everything one relay had for another in one pass of
// its event loop, in order. Its form: a JSON header line, then the frames'
// texts, byte for byte, one after the other:
//
//   {"from":"relay-2","items":[{"kind":"reply","links":[4,9],"size":27},{"kind":"leave","links":[3]}]}\n
//   {"type":"pong","ok":true}...

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::relay {

enum class EnvelopeKind { frame, leave, reply, close, allow };

struct EnvelopeItem {
    EnvelopeKind kind = EnvelopeKind::frame;
    std::vector<std::uint64_t> links;  // one, but for a reply
    std::string text;                  // frame, reply: the client frame's JSON text
    std::string address;               // frame: the client's address
    std::string reason;                // close
    std::int64_t bytes = 0;            // allow
};

struct Envelope {
    std::string from;  // the sending relay's instance id
    std::vector<EnvelopeItem> items;
};

struct DecodedEnvelope {
    std::optional<Envelope> envelope;
    std::string error;
};

// Most links one reply item may name, and most items in one envelope.
inline constexpr std::size_t kMaxEnvelopeLinks = 4096;
inline constexpr std::size_t kMaxEnvelopeItems = 100'000;

// Reads one envelope; anything else (no header line, a header that is not
// JSON, missing or mistyped keys, an unknown kind, an empty sender, texts
// that do not add up to what follows the header) comes back as an error.
DecodedEnvelope decodeEnvelope(std::string_view text);
std::string encodeEnvelope(const Envelope& envelope);

}  // namespace quillon::relay
