/*
 * Writes stored snapshots as one JSON text and reads such a text back. The encoder joins the text
 * by hand around snapshots that are already JSON, while the decoder parses the whole of it and
 * checks the outer fields before the items. Decoding is all or nothing: the first thing wrong ends
 * it with a reason and no items.
 */
#include "relay/server/store_text.h"

#include "common/json/json_nesting.h"
#include "relay/protocol/frame_writer.h"
#include "relay/server/snapshot_bounds.h"

namespace quillon::relay {

namespace {

constexpr std::string_view kStoreFormat = "quillon-relay-store";
// Compared for equality when reading, so raising it makes the relay refuse texts written under the
// old number.
constexpr int kStoreVersion = 1;
// The text's own levels (the text, its list, an item) above each snapshot, and a few to spare.
constexpr int kStoreLevels = 8;
constexpr std::size_t kMaxKindBytes = 16;
constexpr std::size_t kMaxRelayIdBytes = 200;

}  // namespace

// *error is written only on failure, and is written through without a test, so it must not be
// null.
std::optional<StoreText> decodeStoreText(std::string_view text, std::string* error) {
    std::string why;
    const Json file = parseJsonCappedOrDiscarded<Json>(text, &why, kJsonNestingCap + kStoreLevels);
    if (file.is_discarded()) {
        *error = "it is not JSON (" + why + ")";
        return std::nullopt;
    }
    // is_object() comes first because value() throws on anything else. A missing field reads as
    // null, which equals neither the format nor the version, so it is refused like a wrong one.
    if (!file.is_object() || file.value("format", Json()) != kStoreFormat) {
        *error = "it is not a relay store";
        return std::nullopt;
    }
    if (file.value("version", Json()) != kStoreVersion) {
        *error = "it has a version this relay cannot read";
        return std::nullopt;
    }
    const auto items = file.find("items");
    if (items == file.end() || !items->is_array()) {
        *error = "it has no list of items";
        return std::nullopt;
    }
    const auto relay = file.find("relay");
    // "relay" may be absent, which leaves out.relay empty.
    if (relay != file.end() && (!relay->is_string() || relay->get_ref<const std::string&>().size() > kMaxRelayIdBytes)) {
        *error = "its relay is not a relay's name";
        return std::nullopt;
    }
    StoreText out;
    if (relay != file.end()) out.relay = relay->get<std::string>();
    for (const Json& item : *items) {
        const auto kind = item.is_object() ? item.find("kind") : Json::const_iterator();
        const auto code = item.is_object() ? item.find("code") : Json::const_iterator();
        const auto snapshot = item.is_object() ? item.find("snapshot") : Json::const_iterator();
        // For an item that is no object the three iterators belong to no container, so is_object()
        // must stay the first test: it keeps them from being compared or read.
        if (!item.is_object() || kind == item.end() || !kind->is_string() || code == item.end() ||
            !code->is_string() || snapshot == item.end() || !snapshot->is_object()) {
            *error = "an item is not a kind, a code and a snapshot";
            return std::nullopt;
        }
        const auto& k = kind->get_ref<const std::string&>();
        const auto& c = code->get_ref<const std::string&>();
        // Sizes are in bytes and the bounds are inclusive: a kind of 16 bytes passes, one of 17
        // refuses the whole text.
        if (k.empty() || k.size() > kMaxKindBytes || c.empty() || c.size() > kMaxStoredCodeBytes) {
            *error = "an item's kind or code is not valid";
            return std::nullopt;
        }
        out.items.push_back({k, c, *snapshot});
    }
    return out;
}

std::string encodeStoreText(std::string_view relay, const StoreSnapshots& items) {
    std::string out = "{\"format\":\"" + std::string(kStoreFormat) + "\",\"version\":" + std::to_string(kStoreVersion);
    if (!relay.empty()) out += ",\"relay\":" + encodeFrame(Json(std::string(relay)));
    out += ",\"items\":[";
    bool first = true;
    // The map's order makes the text depend only on its contents: items come sorted by kind, then
    // code.
    for (const auto& [key, snapshot] : items) {
        if (!first) out += ',';
        first = false;
        // The snapshot goes in unquoted and unchecked, so it must already be the text of a JSON
        // object, or decodeStoreText() will refuse the result.
        out += "\n{\"kind\":" + encodeFrame(Json(key.first)) + ",\"code\":" + encodeFrame(Json(key.second)) +
               ",\"snapshot\":" + snapshot + '}';
    }
    out += "]}\n";
    return out;
}

}  // namespace quillon::relay
