#pragma once
// The text in which the relay keeps rooms and quizzes: a whole store file,
// or one room's entry in Redis. It is JSON:
//   {"format": "quillon-relay-store", "version": 1, "relay": "relay-1",
//    "items": [{"kind": "room", "code": "123456", "snapshot": {...}}, ...]}
// "relay" names the relay that wrote it (empty in a relay's own file).
// Snapshots nest a room's game state a few levels below the frame that
// brought it, so the text is read under the nesting cap plus those levels.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "relay/server/relay_store.h"

namespace quillon::relay {

struct StoreText {
    std::string relay;
    std::vector<StoredItem> items;
};

// (kind, code) -> the snapshot's compact JSON text.
using StoreSnapshots = std::map<std::pair<std::string, std::string>, std::string>;

// The text's items, or why it is not a store text (*error).
std::optional<StoreText> decodeStoreText(std::string_view text, std::string* error);
std::string encodeStoreText(std::string_view relay, const StoreSnapshots& items);

}  // namespace quillon::relay
