/*
 * Moves snapshots between the services and the store, in both directions. A service takes part
 * only when its codeKind is not empty; that kind, together with the code, is the key of a stored
 * item. Saving goes by the codes each service reports as unsaved, and put() decides for each
 * whether it is stored or removed.
 */
#include "relay/server/relay_persistence.h"

#include "relay/protocol/frame_writer.h"
#include "relay/server/relay_log.h"

namespace quillon::relay {

RelayPersistence::RelayPersistence(RelayStore& store, std::vector<RelayService*> services, RelayClock& clock)
    : store_(store), services_(std::move(services)) {
    // The clock offers no way to take a callback back, so this object must live as long as the
    // clock ticks.
    clock.onTick([this] { save(); });
}

std::size_t RelayPersistence::restore() {
    std::size_t restored = 0, refused = 0;
    for (const StoredItem& item : store_.load()) {
        RelayService* owner = nullptr;
        for (RelayService* service : services_) {
            if (!service->codeKind().empty() && service->codeKind() == item.kind) owner = service;
        }
        // This text is what gets logged when no service matches the item's kind.
        std::string why = "no part of this relay keeps a " + item.kind;
        if (owner && owner->restore(item.snapshot, &why)) {
            ++restored;
            put(*owner, item.code);
            continue;
        }
        ++refused;
        logRelayEvent("store: a stored " + item.kind + " was left out: " + why);
    }
    if (refused > 0) store_.setAside();
    if (restored > 0 || refused > 0) {
        logRelayEvent("store: restored " + std::to_string(restored) + " of the " + std::to_string(restored + refused) +
                      " stored rooms and quizzes");
    }
    // What came back goes into the store again as it is now; what was left out does not.
    store_.write(false);
    return restored;
}

void RelayPersistence::put(RelayService& service, const std::string& code) {
    const std::string kind(service.codeKind());
    const Json snapshot = service.snapshot(code);
    // A null snapshot means the service no longer has the code, so the stored item goes too.
    if (snapshot.is_null()) {
        store_.remove(kind, code);
    } else {
        store_.put(kind, code, encodeFrame(snapshot));
    }
}

void RelayPersistence::save() {
    for (RelayService* service : services_) {
        if (service->codeKind().empty()) continue;
        for (const std::string& code : service->takeUnsaved()) put(*service, code);
    }
    store_.write(false);
}

void RelayPersistence::saveAll() {
    for (RelayService* service : services_) {
        if (service->codeKind().empty()) continue;
        for (const std::string& code : service->takeUnsaved()) put(*service, code);  // the closed ones go
        for (const std::string& code : service->codes()) put(*service, code);
    }
    // Unlike the false on a tick, true makes the call wait until the store has written.
    store_.write(true);
}

}  // namespace quillon::relay
