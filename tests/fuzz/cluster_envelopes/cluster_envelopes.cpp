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
    FUZZ_CHECK(!e.from.empty());
    const DecodedEnvelope again = decodeEnvelope(encodeEnvelope(e));
    FUZZ_CHECK(again.envelope.has_value());
    const Envelope& b = *again.envelope;
    FUZZ_CHECK(b.from == e.from && b.items.size() == e.items.size());
    for (std::size_t i = 0; i < e.items.size(); ++i) {
        const EnvelopeItem& x = e.items[i];
        const EnvelopeItem& y = b.items[i];
        FUZZ_CHECK(!x.links.empty() && x.links == y.links && x.kind == y.kind);
        for (std::uint64_t link : x.links) FUZZ_CHECK(link > 0);
        if (x.kind == EnvelopeKind::frame || x.kind == EnvelopeKind::reply) FUZZ_CHECK(y.text == x.text);
        if (x.kind == EnvelopeKind::frame) FUZZ_CHECK(y.address == x.address);
        if (x.kind == EnvelopeKind::close) FUZZ_CHECK(y.reason == x.reason);
        if (x.kind == EnvelopeKind::allow) FUZZ_CHECK(y.bytes == x.bytes && y.bytes > 0);
    }
    return 0;
}
