#include "relay/protocol/cluster_envelope.h"

#include <array>
#include <utility>

#include "relay/protocol/frame_reader.h"
#include "relay/protocol/frame_writer.h"

namespace quillon::relay {

namespace {

constexpr std::array<std::pair<EnvelopeKind, std::string_view>, 5> kKinds = {{
    {EnvelopeKind::frame, "frame"},
    {EnvelopeKind::leave, "leave"},
    {EnvelopeKind::reply, "reply"},
    {EnvelopeKind::close, "close"},
    {EnvelopeKind::allow, "allow"},
}};

constexpr std::size_t kMaxInstanceIdBytes = 256;

}  // namespace

DecodedEnvelope decodeEnvelope(std::string_view text) {
    DecodedEnvelope out;
    DecodedFrame decoded = decodeFrame(text);
    if (!decoded.object) {
        out.error = decoded.error;
        return out;
    }
    FrameReader r(*decoded.object);
    const auto from = r.text("from", Need::required);
    const auto link = r.integer("link", Need::required);
    const auto kind = r.text("kind", Need::required);
    const auto body = r.text("text");
    const auto address = r.text("address");
    const auto reason = r.text("reason");
    const auto bytes = r.integer("bytes");
    if (!r.ok()) {
        out.error = r.error();
        return out;
    }
    if (from->empty() || from->size() > kMaxInstanceIdBytes) {
        out.error = "\"from\" is not an instance id";
        return out;
    }
    if (*link <= 0) {
        out.error = "\"link\" must be a positive number";
        return out;
    }
    Envelope e;
    bool known = false;
    for (const auto& [value, name] : kKinds) {
        if (*kind == name) {
            e.kind = value;
            known = true;
        }
    }
    if (!known) {
        out.error = "unknown envelope kind";
        return out;
    }
    if ((e.kind == EnvelopeKind::frame || e.kind == EnvelopeKind::reply) && !body) {
        out.error = "Missing \"text\"";
        return out;
    }
    if (e.kind == EnvelopeKind::allow && (!bytes || *bytes <= 0)) {
        out.error = "\"bytes\" must be a positive number";
        return out;
    }
    e.from = *from;
    e.link = std::uint64_t(*link);
    e.text = body.value_or("");
    e.address = address.value_or("");
    e.reason = reason.value_or("");
    e.bytes = bytes.value_or(0);
    out.envelope = std::move(e);
    return out;
}

std::string encodeEnvelope(const Envelope& e) {
    Json out = Json::object();
    out["from"] = e.from;
    out["link"] = e.link;
    for (const auto& [value, name] : kKinds) {
        if (value == e.kind) out["kind"] = name;
    }
    if (e.kind == EnvelopeKind::frame || e.kind == EnvelopeKind::reply) out["text"] = e.text;
    if (e.kind == EnvelopeKind::frame) out["address"] = e.address;
    if (e.kind == EnvelopeKind::close) out["reason"] = e.reason;
    if (e.kind == EnvelopeKind::allow) out["bytes"] = e.bytes;
    return encodeFrame(out);
}

}  // namespace quillon::relay
