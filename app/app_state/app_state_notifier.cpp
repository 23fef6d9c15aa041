/*
 * Makes the single notifier on first use and keeps it.
 */
#include "app/app_state/app_state_notifier.h"

namespace quillon {

AppStateNotifier& AppStateNotifier::instance() {
    static AppStateNotifier notifier;
    return notifier;
}

}  // namespace quillon
