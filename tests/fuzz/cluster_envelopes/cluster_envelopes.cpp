// Envelopes as a relay reads them from its Redis channel. Decoding never
// throws and gives either an envelope or an error; an envelope that decodes
// encodes and decodes back to the same fields.

#include "relay/protocol/cluster_envelope.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quillon::relay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DecodedEnvelope decoded = decodeEnvelope(quillon::fuzz::text(data, size));
    FUZZ_CHECK(decoded.envelope.has_value() != !decoded.error.empty());
    if (!decoded.envelope) return 0;
    const Envelope& e = *decoded.envelope;
    FUZZ_CHECK(!e.from.empty() && e.link > 0);
    const DecodedEnvelope again = decodeEnvelope(encodeEnvelope(e));
    FUZZ_CHECK(again.envelope.has_value());
    const Envelope& b = *again.envelope;
    FUZZ_CHECK(b.from == e.from && b.link == e.link && b.kind == e.kind);
    if (e.kind == EnvelopeKind::frame || e.kind == EnvelopeKind::reply) FUZZ_CHECK(b.text == e.text);
    if (e.kind == EnvelopeKind::frame) FUZZ_CHECK(b.address == e.address);
    if (e.kind == EnvelopeKind::close) FUZZ_CHECK(b.reason == e.reason);
    if (e.kind == EnvelopeKind::allow) FUZZ_CHECK(b.bytes == e.bytes);
    return 0;
}
