/*
 * Turns an Envelope into the text that one relay publishes to another, and back. encodeEnvelope
 * describes the items in a JSON header line and appends their texts behind it; decodeEnvelope
 * walks the items in the same order and cuts each text off the front of what is left. Only that
 * order and the sizes tie a text to its item. Both directions share one table of kind names and
 * one rule for which kinds carry text, so they cannot drift apart. A single bad item makes the
 * decoder refuse the whole envelope.
 */
#include "relay/protocol/cluster_envelope.h"

#include <array>
#include <utility>

#include "relay/protocol/frame_reader.h"
#include "relay/protocol/frame_writer.h"

namespace quillon::relay {

namespace {

// These names go over the wire, so relays that share a Redis must agree on them. A new kind needs
// an entry here: without one it is encoded with no "kind", which the decoder refuses.
constexpr std::array<std::pair<EnvelopeKind, std::string_view>, 5> kKinds = {{
    {EnvelopeKind::frame, "frame"},
    {EnvelopeKind::leave, "leave"},
    {EnvelopeKind::reply, "reply"},
    {EnvelopeKind::close, "close"},
    {EnvelopeKind::allow, "allow"},
}};

constexpr std::size_t kMaxInstanceIdBytes = 256;

bool carriesText(EnvelopeKind kind) { return kind == EnvelopeKind::frame || kind == EnvelopeKind::reply; }

DecodedEnvelope failed(std::string why) {
    DecodedEnvelope out;
    out.error = std::move(why);
    return out;
}

}  // namespace

DecodedEnvelope decodeEnvelope(std::string_view text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return failed("no header line");
    DecodedFrame header = decodeFrame(text.substr(0, end));
    if (!header.object) return failed("header: " + header.error);
    std::string_view rest = text.substr(end + 1);

    FrameReader r(*header.object);
    const auto from = r.text("from", Need::required);
    // Must come before *from is read, which holds a value only when the key was there and was
    // text.
    if (!r.ok()) return failed(r.error());
    if (from->empty() || from->size() > kMaxInstanceIdBytes) return failed("\"from\" is not an instance id");
    const auto list = header.object->find("items");
    if (list == header.object->end() || !list->is_array()) return failed("\"items\" must be a list");
    if (list->size() > kMaxEnvelopeItems) return failed("too many items");

    Envelope e;
    e.from = *from;
    for (const Json& value : *list) {
        if (!value.is_object()) return failed("an item is not an object");
        FrameReader item(value);
        const auto kind = item.text("kind", Need::required);
        const auto size = item.integer("size");
        const auto address = item.text("address");
        const auto reason = item.text("reason");
        const auto bytes = item.integer("bytes");
        if (!item.ok()) return failed(item.error());
        EnvelopeItem out;
        bool known = false;
        for (const auto& [k, name] : kKinds) {
            if (*kind == name) {
                out.kind = k;
                known = true;
            }
        }
        if (!known) return failed("unknown item kind");
        const auto links = value.find("links");
        if (links == value.end() || !links->is_array() || links->empty()) return failed("\"links\" must be a list");
        // Only a reply may fan out, to as many as 4096 links; the other kinds name exactly one.
        if (links->size() > (out.kind == EnvelopeKind::reply ? kMaxEnvelopeLinks : 1)) return failed("too many links");
        for (const Json& link : *links) {
            // Link ids start at 1, so 0 is refused along with negative numbers and fractions.
            if (!link.is_number_unsigned() || link.get<std::uint64_t>() == 0) return failed("a link is not a number");
            out.links.push_back(link.get<std::uint64_t>());
        }
        if (carriesText(out.kind)) {
            // The sign is checked before the cast, which would turn -1 into a huge number. With
            // "abcde" left and sizes 2 and 3, the items get "ab" and "cde" and nothing remains.
            if (!size || *size < 0 || std::uint64_t(*size) > rest.size()) return failed("\"size\" does not fit");
            out.text.assign(rest.substr(0, std::size_t(*size)));
            rest.remove_prefix(std::size_t(*size));
        }
        if (out.kind == EnvelopeKind::allow && (!bytes || *bytes <= 0)) return failed("\"bytes\" must be positive");
        out.address = address.value_or("");
        out.reason = reason.value_or("");
        out.bytes = bytes.value_or(0);
        e.items.push_back(std::move(out));
    }
    // The sizes must use up the texts exactly; a remainder means that header and texts do not
    // belong together.
    if (!rest.empty()) return failed("texts after the last item");
    DecodedEnvelope decoded;
    decoded.envelope = std::move(e);
    return decoded;
}

// Checks no limits: the caller must keep to kMaxEnvelopeItems and kMaxEnvelopeLinks, or the
// receiver drops everything in the envelope.
std::string encodeEnvelope(const Envelope& e) {
    Json header = Json::object();
    header["from"] = e.from;
    Json items = Json::array();
    std::string texts;
    for (const EnvelopeItem& item : e.items) {
        Json out = Json::object();
        for (const auto& [k, name] : kKinds) {
            if (k == item.kind) out["kind"] = name;
        }
        out["links"] = item.links;
        if (carriesText(item.kind)) {
            out["size"] = item.text.size();
            texts += item.text;
        }
        if (item.kind == EnvelopeKind::frame) out["address"] = item.address;
        if (item.kind == EnvelopeKind::close) out["reason"] = item.reason;
        if (item.kind == EnvelopeKind::allow) out["bytes"] = item.bytes;
        items.push_back(std::move(out));
    }
    header["items"] = std::move(items);
    // The decoder splits at the first newline, so the header may hold none; JSON escapes those
    // inside strings. The texts may contain newlines, as they are cut by size.
    return encodeFrame(header) + "\n" + texts;
}

}  // namespace quillon::relay
