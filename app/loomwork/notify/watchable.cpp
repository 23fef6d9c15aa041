#include "app/loomwork/notify/watchable.h"

#include <algorithm>

namespace quillon {

Watchable::ListenerId Watchable::addListener(Listener listener) {
    const ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Watchable::removeListener(ListenerId id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Slot& s) { return s.id == id; }),
                     listeners_.end());
}

void Watchable::announceChange() {
    // Ids taken first, so that a listener may add or remove listeners.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const Slot& s : listeners_) ids.push_back(s.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Slot& s) { return s.id == id; });
        if (it == listeners_.end()) continue;
        Listener fn = it->fn;  // a copy: the listener may remove itself
        fn();
    }
}

}  // namespace quillon
