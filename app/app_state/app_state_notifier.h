#pragma once
// The router's refresh source: a change notifier with no fields, one instance.
// Nothing in the app notifies it, so the router never refreshes by itself.

#include "app/loomwork/notify/watchable.h"

namespace quillon {

class AppStateNotifier : public Watchable {
public:
    static AppStateNotifier& instance();

private:
    AppStateNotifier() = default;
};

}  // namespace quillon
