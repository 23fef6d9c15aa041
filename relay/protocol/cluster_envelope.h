#pragma once
// What relays send each other over Redis pub/sub: envelopes that carry one
// client frame along a link between the relay that holds the client's
// socket (the link's near end) and the relay where the room or quiz lives
// (its owner). Each relay listens on a channel of its own; an envelope names
// the relay that sent it and the link, which the near end numbers.
//
// Towards the owner: `frame` (a client frame, with the client's address) and
// `leave` (the socket closed or went elsewhere). Towards the near end:
// `reply` (a frame for the socket), `close` (the owner closed the member,
// with a reason) and `allow` (the socket may now send frames this large).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::relay {

enum class EnvelopeKind { frame, leave, reply, close, allow };

struct Envelope {
    std::string from;  // the sending relay's instance id
    std::uint64_t link = 0;
    EnvelopeKind kind = EnvelopeKind::frame;
    std::string text;     // frame, reply: the client frame's JSON text
    std::string address;  // frame: the client's address
    std::string reason;   // close
    std::int64_t bytes = 0;  // allow
};

struct DecodedEnvelope {
    std::optional<Envelope> envelope;
    std::string error;
};

// Reads one envelope; anything else (not JSON, missing or mistyped keys, an
// unknown kind, an empty sender) comes back as an error text.
DecodedEnvelope decodeEnvelope(std::string_view text);
std::string encodeEnvelope(const Envelope& envelope);

}  // namespace quillon::relay
